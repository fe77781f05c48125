// ZVHistogramPieWidget: the per-machine or per-file achievement chart of
// the plan window, drawn as bars or as a pie with corner-stacked labels.
// The geometry is in plain functions so it can be checked without pixels.
#ifndef ZVHISTOGRAMPIEWIDGET_H
#define ZVHISTOGRAMPIEWIDGET_H

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMap>
#include <QPair>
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintBars(QPainter& p);
    void paintPie(QPainter& p);
    int textWidth(const QFontMetrics& fm, const QString& text);

    QVector<HistogramItem> chartItems;
    QList<QColor> paletteColors;
    // Label widths by text for the font they were measured in: a push
    // changes one entry's label, yet measuring all of them (text shaping)
    // was most of a repaint. Entries not used by a paint are dropped.
    QHash<QString, int> widthCache;
    QHash<QString, int> widthCacheNext;
    QFont widthCacheFont;
};

} // namespace zvplan

#endif
