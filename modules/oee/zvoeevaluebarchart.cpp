/*
 * Sums data rows into named groups and draws for each of them three percentage bars and an OEE
 * point, the points being joined by a line. setData fills m_groups; painting turns those sums into
 * percentages through groupFigures, and m_quality comes in only there. layoutOf is the shared
 * source of positions for a given size: paintEvent and figures both start from it, so the written
 * figures land at the points. paintEvent works from legend to scale to bars, then figures and
 * line, and what is drawn later lies on top.
 */
#include "zvoeevaluebarchart.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "oeerows.h"

namespace zvoee {

// The clamp comes before the cast because converting a double outside the range of int is
// undefined. 9.8 gives 9; NaN and infinity give 0, which oeeFontOfSize later lifts to one point.
int oeeWholePoints(double size)
{
    const double t = std::trunc(size);
    return std::isfinite(t) ? int(qBound(-1000000.0, t, 1000000.0)) : 0;
}

QFont oeeFontOfSize(QFont font, double pointSize)
{
    font.setPointSizeF(std::isfinite(pointSize) ? qMax(1.0, pointSize) : 1.0);
    return font;
}

// With spacing 6 and extent 15 the ratio is 2.5, so the stride is 3 and of four labels the first
// and the last are drawn. A spacing of zero, as layoutOf gives for a very short chart, returns
// `most` before the division.
int oeeLabelStride(double spacing, double extent, int most)
{
    if (most < 1)
        return 1;
    if (!(spacing > 0.0))
        return most;
    // The small subtraction keeps a ratio that is 1 but for rounding from being raised to 2.
    const double need = std::ceil(extent / spacing - 1e-9);
    if (!(need > 1.0))
        return 1;
    // Comparing as double first means a huge ratio is never cast to int.
    return need >= most ? most : int(need);
}

// For a set size of 12, a widest figure of 80 and a pitch of 60 the search starts at 9 points and
// goes down by halves. It ends at the smallest size even if the figures are still too wide there;
// oeeFigureFits then drops the ones that collide.
QFont oeeFigureFont(const QFont& set, const QStringList& figures, double pitch)
{
    const auto widestIn = [&figures](const QFont& font) {
        const QFontMetricsF m(font);
        double widest = 0;
        for (const QString& figure : figures)
            widest = qMax(widest, m.horizontalAdvance(figure));
        return widest;
    };
    const double widest = widestIn(set);
    if (!(widest > pitch) || !(pitch > 0))
        return set;
    // Text does not narrow quite in proportion to its size: step down from
    // the proportional size until the figures fit. Below 6 points a figure
    // can no longer be read; past that the caller leaves figures out.
    const double smallest = qMin(set.pointSizeF(), 6.0);
    QFont font = oeeFontOfSize(set, qMax(smallest, set.pointSizeF() * pitch / widest));
    while (font.pointSizeF() > smallest && widestIn(font) > pitch)
        font = oeeFontOfSize(set, qMax(smallest, font.pointSizeF() - 0.5));
    return font;
}

// Earlier figures win: a box that overlaps one already written is refused and not recorded, so it
// does not block the figures after it.
bool oeeFigureFits(QVector<QRectF>& written, const QRectF& box)
{
    if (std::any_of(written.cbegin(), written.cend(), [&box](const QRectF& other) { return other.intersects(box); }))
        return false;
    written << box;
    return true;
}

ZVOEEValueBarChart::ZVOEEValueBarChart(QWidget* parent)
    : QWidget(parent)
{
}

ZVOEEValueBarChart::~ZVOEEValueBarChart() = default;

// Groups keep the order in which their names first appear in the rows. A group with one row that
// ran and one that did not, each with 480 planned minutes, gets 480 planned minutes but the
// processing seconds of both.
QList<ZVOEEValueBarChart::Group> ZVOEEValueBarChart::groupsOf(const QList<QVariant>& rows)
{
    QList<Group> groups;
    for (const QVariant& v : rows) {
        const OeeDataRow row = OeeDataRow::fromVariant(v);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.name == row.lv1Name; });
        if (it == groups.end()) {
            groups.append(Group{row.lv1Name, {}});
            // Appending may move the list's storage, so the iterator has to be fetched again
            // before it is used below.
            it = groups.end() - 1;
        }
        it->sums.processingSeconds += row.processingSeconds;
        if (row.runningSeconds != 0) {
            it->sums.plannedMinutes += row.plannedMinutes;
            it->sums.plannedStopMinutes += row.plannedStopMinutes;
            it->sums.unplannedStopSeconds += row.unplannedStopSeconds;
        }
    }
    return groups;
}

void ZVOEEValueBarChart::setData(const QList<QVariant>& rows, double quality)
{
    // A list that already shares its storage with m_rows holds the same rows, so only the groups
    // are rebuilt.
    if (!m_rows.isSharedWith(rows))
        m_rows = rows;
    m_quality = quality;
    m_groups = groupsOf(m_rows);
    update();
}

void ZVOEEValueBarChart::setLegendFontSize(double size)
{
    m_legendFontSize = oeeWholePoints(size);
    update();
}

void ZVOEEValueBarChart::setTitleFontSize(double size)
{
    m_titleFontSize = oeeWholePoints(size);
    update();
}

// An index outside the groups gives default figures instead of reading past the list.
OeeFigures ZVOEEValueBarChart::groupFigures(int i) const
{
    return i >= 0 && i < m_groups.size() ? oeeFigures(m_groups.at(i).sums, m_quality) : OeeFigures{};
}

void ZVOEEValueBarChart::paintLegend(QPainter& painter, QFont font) const
{
    // Right-aligned, right to left; in a smaller font where the chart is
    // too narrow for it, so that its first entry is not cut.
    const QString entries[] = {tr("品质通过率"), tr("设备性能效率"), tr("设备可用率"), QStringLiteral("OEE")};
    const auto legendWidth = [&entries](const QFontMetricsF& m) {
        // Four swatches as wide as the text is high, and seven gaps of 5: one between each swatch
        // and its text, three between entries. This must match the steps by which `text` and
        // `swatch` move `right`.
        double w = 4 * (m.height() + 5) + 3 * 5;
        for (const QString& e : entries)
            w += m.horizontalAdvance(e);
        return w;
    };
    const double room = width() - 2 * m_horizontalMargin;
    while (font.pointSizeF() > 1 && legendWidth(QFontMetricsF(font)) > room)
        font.setPointSizeF(qMax(1.0, font.pointSizeF() - 0.5));
    const QFontMetricsF lm(font);
    const double hL = lm.height();
    painter.save();
    painter.setFont(font);
    double right = width() - m_horizontalMargin;
    auto text = [&](const QString& t) {
        const double w = lm.horizontalAdvance(t);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(right - w, m_verticalMargin, w, hL), Qt::AlignCenter, t);
        right -= w + 5;
    };
    auto swatch = [&](const QColor& c) {
        painter.fillRect(QRectF(right - hL, m_verticalMargin, hL, hL), c);
        right -= hL + 5;
    };
    text(entries[0]);
    swatch(m_qualityColor);
    text(entries[1]);
    swatch(m_performanceColor);
    text(entries[2]);
    swatch(m_availabilityColor);
    text(entries[3]);
    // The OEE entry has a small line with a dot in place of a swatch. The dot spans the middle
    // third of the square, so the two line pieces end at its edge.
    const double x = right - hL;
    const double cy = m_verticalMargin + hL / 2;
    painter.setPen(m_oeeColor);
    painter.setBrush(m_oeeColor);
    painter.drawLine(QPointF(x, cy), QPointF(x + hL / 3, cy));
    painter.drawEllipse(QPointF(x + hL / 2, cy), hL / 6, hL / 6);
    painter.drawLine(QPointF(x + 2 * hL / 3, cy), QPointF(x + hL, cy));
    painter.restore();
}

// For a width of 640, plotLeft 60 and three groups, 540 pixels remain: slot is 540 * 2 / 9 = 120,
// barW 30 and pitch 180, so three pitches fill the space. Without groups these three stay zero,
// and the division by n is skipped.
ZVOEEValueBarChart::Layout ZVOEEValueBarChart::layoutOf(const QSize& size) const
{
    const QFontMetricsF lm(oeeFontOfSize(font(), m_legendFontSize));
    const QFontMetricsF tm(oeeFontOfSize(font(), m_titleFontSize));
    Layout l{};
    l.base = size.height() - tm.height() - (4 * m_verticalMargin + 5);
    l.plotLeft = int(m_labelLeft + lm.horizontalAdvance(QStringLiteral("100%")) + 5);
    // No room for bars in a chart this short: none upside down either.
    l.unit = qMax(0.0, (l.base - (1.5 * lm.height() + 20)) / 4);
    const int n = m_groups.size();
    if (n > 0) {
        l.slot = qMax(0, (size.width() - l.plotLeft - 2 * m_horizontalMargin)) * 2 / (3 * n);
        l.barW = l.slot / 4.0;
        l.pitch = 1.5 * l.slot;
    }
    return l;
}

QString ZVOEEValueBarChart::figureText(const OeeFigures& f)
{
    return QString::number(f.oee, 'f', 2) + QLatin1Char('%');
}

QFont ZVOEEValueBarChart::figureFont(const QSize& size) const
{
    QStringList texts;
    for (int i = 0; i < m_groups.size(); ++i)
        texts << figureText(groupFigures(i));
    return oeeFigureFont(oeeFontOfSize(font(), m_titleFontSize), texts, layoutOf(size).pitch);
}

// The result has one entry per group, in group order, even where the box is left empty. Position
// and height are worked out as in paintEvent and have to stay in step with it.
QVector<ZVOEEValueBarChart::Figure> ZVOEEValueBarChart::figures(const QSize& size) const
{
    QVector<Figure> out;
    const Layout l = layoutOf(size);
    const QFontMetricsF m(figureFont(size));
    QVector<QRectF> written;
    for (int i = 0; i < m_groups.size(); ++i) {
        const OeeFigures f = groupFigures(i);
        const double x0 = l.plotLeft + i * l.pitch;
        const double ho = f.oee * l.unit * 4 / 100;
        Figure figure{figureText(f), {}};
        // The dot is centred at 2.5 barW with a radius of a quarter barW, so the text starts at
        // the dot's left edge and sits above it.
        const QRectF box(x0 + 2.25 * l.barW, l.base - ho - l.barW / 2 - m_verticalMargin,
                         m.horizontalAdvance(figure.text), m.height());
        if (oeeFigureFits(written, box))
            figure.box = box;
        out << figure;
    }
    return out;
}

void ZVOEEValueBarChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int W = width();
    const int H = height();
    const QFont legendFont = oeeFontOfSize(font(), m_legendFontSize);
    const QFont titleFont = oeeFontOfSize(font(), m_titleFontSize);
    const QFontMetricsF lm(legendFont);
    const QFontMetricsF tm(titleFont);
    const double hL = lm.height();
    const double hT = tm.height();

    paintLegend(painter, legendFont);

    // Scale.
    const Layout l = layoutOf(size());
    const double base = l.base;
    // Saved so that the scale's font and pens do not carry over to the bars.
    painter.save();
    painter.setFont(legendFont);
    const double w100 = lm.horizontalAdvance(QStringLiteral("100%"));
    const double gridTop = 1.5 * hL + 20;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(QColor(53, 194, 255)), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(QPointF(l.plotLeft, hL + 20), QPointF(l.plotLeft, base));
    painter.drawLine(QPointF(l.plotLeft, base), QPointF(W - 2 * m_horizontalMargin, base));
    const QString labels[4] = {QStringLiteral("100%"), QStringLiteral("75%"), QStringLiteral("50%"), QStringLiteral("25%")};
    const int labelStride = oeeLabelStride(l.unit, hL, 4);
    for (int i = 0; i < 4; ++i) {
        const double lw = lm.horizontalAdvance(labels[i]);
        painter.setPen(QColor(2, 142, 166));
        if (i % labelStride == 0)
            painter.drawText(QRectF(m_labelLeft + w100 - lw, hL + 20 + i * l.unit, lw, hL), Qt::AlignCenter,
                             labels[i]);
        QColor grid(53, 194, 255);
        grid.setAlpha(60);
        painter.setPen(QPen(QBrush(grid), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        const double y = gridTop + i * l.unit;
        painter.drawLine(QPointF(m_labelLeft + w100 + 5, y), QPointF(W - 3 * m_horizontalMargin, y));
    }
    painter.restore();

    // Bars.
    const int n = m_groups.size();
    // Without groups the legend and the empty scale remain.
    if (n == 0)
        return;
    painter.setFont(titleFont);
    const int slot = l.slot;
    const double barW = l.barW;
    const double pitch = l.pitch;
    // A full 100 percent is four units: with a unit of 50, a value of 75 becomes 150 pixels.
    auto heightOf = [&](double v) { return v * l.unit * 4 / 100; };
    QPolygonF line;
    for (int i = 0; i < n; ++i) {
        // In units of barW the bars start at 0.5, 2 and 3.5, and a pitch is 6, which leaves a gap
        // of 2 before the next group's first bar.
        const double x0 = l.plotLeft + i * pitch;
        const OeeFigures f = groupFigures(i);
        const double ha = heightOf(f.availability);
        painter.fillRect(QRectF(x0 + 0.5 * barW, base - ha, barW, ha), m_availabilityColor);
        const double hp = heightOf(f.performance);
        painter.fillRect(QRectF(x0 + 2 * barW, base - hp, barW, hp), m_performanceColor);
        const double hq = heightOf(f.quality);
        painter.fillRect(QRect(int(x0 + 3.5 * barW), int(base - hq), int(barW), int(hq)), m_qualityColor);
        const double ho = heightOf(f.oee);
        const QPointF centre(x0 + 2.5 * barW, base - ho);
        painter.setPen(m_oeeColor);
        painter.setBrush(m_oeeColor);
        painter.drawEllipse(centre, barW / 4, barW / 4);
        line << centre;
        painter.setPen(Qt::white);
        painter.drawText(QRectF(x0, H - hT - 2 * m_verticalMargin, slot, hT), Qt::AlignCenter, m_groups.at(i).name);
    }
    // The figures go over every group's bars: in a narrow chart a figure
    // reaches over the next group, whose bars would otherwise hide its end.
    painter.setFont(this->figureFont(size()));
    // These are written with the white pen left from the last group name.
    for (const Figure& figure : figures(size()))
        if (!figure.box.isEmpty())
            painter.drawText(figure.box, Qt::AlignCenter, figure.text);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(m_oeeColor), 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawPolyline(line);
}

} // namespace zvoee
