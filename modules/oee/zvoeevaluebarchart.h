// Under the machine tree: per level-1 group the availability, performance
// and quality bars on a 0..100 % scale, and a line through the groups' OEE.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include "oeefigures.h"

class QPainter;

namespace zvoee {

class ZVOEEValueBarChart : public QWidget
{
    Q_OBJECT

public:
    struct Group {
        QString name;
        OeeSums sums;
    };

    explicit ZVOEEValueBarChart(QWidget* parent = nullptr);
    ~ZVOEEValueBarChart() override;

    void setData(const QList<QVariant>& rows, double quality);
    void setLegendFontSize(double size);
    void setTitleFontSize(double size);
    int legendFontSize() const { return m_legendFontSize; }
    int titleFontSize() const { return m_titleFontSize; }

    const QList<Group>& groups() const { return m_groups; }
    double quality() const { return m_quality; }
    // The figures of group i as painted.
    OeeFigures groupFigures(int i) const;
    // Builds the groups: a group's processing time also sums rows that did
    // not run; its other times only rows that ran.
    static QList<Group> groupsOf(const QList<QVariant>& rows);

    // A group's OEE figure as drawn at a size: written in the figure font
    // above the group's point; `box` is empty where it is left out.
    struct Figure {
        QString text;
        QRectF box;
    };
    QVector<Figure> figures(const QSize& size) const;
    QFont figureFont(const QSize& size) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintLegend(QPainter& painter, QFont font) const;
    // Where the plot and the groups go at a size.
    struct Layout {
        double base, unit, barW, pitch;
        int plotLeft, slot;
    };
    Layout layoutOf(const QSize& size) const;
    static QString figureText(const OeeFigures& f);

    int m_legendFontSize = 9;
    int m_titleFontSize = 12;
    int m_horizontalMargin = 20;
    int m_verticalMargin = 10;
    int m_labelLeft = 20;
    QColor m_qualityColor{183, 81, 242};
    QColor m_performanceColor{254, 100, 90};
    QColor m_availabilityColor{2, 254, 197};
    QColor m_oeeColor{53, 194, 255};
    QList<QVariant> m_rows;
    QList<Group> m_groups;
    double m_quality = 100.0;
};

// Whole points toward zero, as the charts keep their font sizes.
int oeeWholePoints(double size);
// A copy of the font with a point size of at least 1.
QFont oeeFontOfSize(QFont font, double pointSize);
// Scale labels `spacing` apart run into one another when they are taller
// than that (a short chart: a small screen, display scaling, a large font
// size); the charts then draw every n-th, the smallest n at which labels
// `extent` tall do not touch, at most `most` (one label is then left).
int oeeLabelStride(double spacing, double extent, int most);
// Figures whose left edges are `pitch` apart cover one another when the
// widest of them is wider than that: the font `set` then shrinks until
// they fit, not below 6 points (nor above the set size).
QFont oeeFigureFont(const QFont& set, const QStringList& figures, double pitch);
// Whether a figure at `box` keeps clear of the figures already written;
// if it does, it is added to them.
bool oeeFigureFits(QVector<QRectF>& written, const QRectF& box);

} // namespace zvoee
