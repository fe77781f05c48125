// ZVHistogramPieWidget: the per-machine or per-file achievement chart of
// the plan window, drawn as bars or as a pie with corner-stacked labels.
// The geometry is in plain functions so it can be checked without pixels.
#ifndef ZVHISTOGRAMPIEWIDGET_H
#define ZVHISTOGRAMPIEWIDGET_H

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QPair>
#include <QPolygon>
#include <QRegion>
#include <QStaticText>
#include <QVector>
#include <QWidget>

namespace zvplan {

struct HistogramItem {
    QString text;
    double percent = 0.0;
    QColor color;
};

// One pie slice: start and span in degrees, and its label's quadrant (0
// upper left, 1 lower left, 2 lower right, 3 upper right; -1 no label).
struct PieSlice {
    double start = 0.0;
    double span = 0.0;
    int quadrant = -1;
};

class ZVHistogramPieWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZVHistogramPieWidget(QWidget* parent = nullptr);

    bool pieStyle = true;

    void setItems(const QMap<QString, QPair<int, int>>& data);
    void clearItems();
    const QVector<HistogramItem>& items() const { return chartItems; }

    static const QList<QColor>& palette48();
    static QVector<PieSlice> pieSlices(const QVector<HistogramItem>& items);
    // A slice's label: the item's text and its share with two decimals.
    static QString pieLabel(const HistogramItem& item);
    // A leader's corners: on the pie's rim, out level to its stack's
    // column, along the column to the label's row, into the label's end.
    static constexpr int kLeaderPoints = 4;
    // The square the pie's slices fill at the widget's size, the
    // rectangles of its labels in drawing order and each label's leader
    // (from the pie's rim to the label's end), as a paint lays them out.
    QRect pieGeometry(QVector<QRect>* labels = nullptr, QVector<QPolygon>* leaders = nullptr);

    // A bar, and its name below it and its percentage above it (empty
    // when left out), at the widget's size as a paint lays them out; tick:
    // the line from a percentage lifted off its bar down to the bar.
    struct BarPlace {
        QRect bar;
        QRect name;
        QRect percent;
        QRect tick;
        QString nameText; // shortened when wider than the widget
        QString percentText;
    };
    QVector<BarPlace> barGeometry();

    // How pie paints onto a readable target were done (see PieCache):
    // copied unchanged, drawn again only where the pie changed, or drawn.
    struct PieCacheStats {
        int kept = 0;
        int patched = 0;
        int drawn = 0;
    };
    PieCacheStats pieCacheStats() const { return pieCache.stats; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintBars(QPainter& p);
    QVector<BarPlace> barLayout(const QFontMetrics& fm);
    // One drawing step of the pie, in drawing order: a slice (start and
    // span in sixteenths of a degree), a leader, a leader's dot, a label;
    // rect is a label's, also for its leader and dot.
    struct PieStep {
        enum Kind : quint8 { Slice, Label, Leader, Dot };
        Kind kind = Slice;
        QColor color;
        int start = 0;
        int span = 0;
        QRect rect;
        QString text;
        QPoint line[kLeaderPoints];
        bool operator==(const PieStep& o) const;
        bool operator!=(const PieStep& o) const { return !(*this == o); }
    };
    struct PieFrame {
        QRect pie; // the square the slices fill
        QVector<PieStep> steps;
    };

    void paintPie(QPainter& p);
    PieFrame pieFrame(const QFontMetrics& fm);
    // The slices are drawn before all else; the rest over them.
    enum StepLayer { AllSteps, SliceSteps, LabelSteps };
    void drawSteps(QPainter& p, const PieFrame& frame, const QRect& only, StepLayer layer) const;
    bool patchPie(const PieFrame& frame);
    int textWidth(const QFontMetrics& fm, const QString& text);

    QVector<HistogramItem> chartItems;
    QList<QColor> paletteColors;
    // Label widths by text for the font they were measured in: a push
    // changes one entry's label, yet measuring all of them (text shaping)
    // was most of a repaint. Entries not used by a paint are dropped.
    QHash<QString, int> widthCache;
    QHash<QString, int> widthCacheNext;
    QFont widthCacheFont;
    // The pie's label layouts by text, kept and dropped the same way.
    void drawLabel(QPainter& p, const QRect& rect, const QString& text) const;
    mutable QHash<QString, QStaticText> labelTexts;
    mutable QHash<QString, QStaticText> labelTextsNext;

    // The pie as last painted, with the pixels that were under it, kept in
    // images of the widget's size: drawing there is cheaper than on a whole
    // window (the cost of an antialiased slice grows with the device's size,
    // not with the pixels it covers). A repaint over the same pixels under
    // it starts from these: an unchanged pie is copied back, and one that
    // changed (a push moves a few slice edges, one label and some leaders)
    // is drawn again only around what changed, in the widget rows there.
    // Drawing a step depends on the pixels under it and on the steps before
    // it alone, so the result is exactly what drawing the whole pie gives.
    // A target that cannot be read back is drawn on directly.
    struct PieCache {
        PieFrame frame;  // what the kept pixels show
        QSize size;
        QFont font;
        QRegion valid;   // widget coordinates painted into the images below
        QImage under;    // the target's pixels before the pie was drawn
        QImage slices;   // the same pixels with the slices drawn
        QImage painted;  // and with the rest drawn
        PieCacheStats stats;
    } pieCache;
};

} // namespace zvplan

#endif
