/*
 * Draws stop times as two mirrored sets of bars, with a legend, a frame and a figure at each bar.
 * geometryOf turns a widget size into positions, bars builds the rectangles and figures from it,
 * and paintEvent draws the result, so what is measured and what is painted share one calculation.
 * Reasons are addressed by their index among the shown items throughout, which ties legend, bar
 * and colour together. Each half is scaled to its own largest value, so bar lengths compare within
 * a half but not across the band.
 */
#include "zvoeeplanoutstopbarchart.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygon>

#include <cmath>

#include "oeerows.h"
#include "zvoeevaluebarchart.h"

namespace zvoee {

namespace {

// Looks at every time an entry carries, including reasons that are not among the shown items.
// Starting from 0 keeps negative times from setting the scale, and no entries give 0, for which
// barHeight() draws nothing.
double largestOf(const QList<QVariant>& entries)
{
    double largest = 0;
    for (const QVariant& v : entries)
        for (double s : OeePlanOutStopEntry::fromVariant(v).seconds)
            largest = qMax(largest, s);
    return largest;
}

} // namespace

ZVOEEPlanOutStopBarChart::ZVOEEPlanOutStopBarChart(QWidget* parent)
    : QWidget(parent)
    , m_items(defaultItems())
    , m_colors{QColor(227, 156, 64), QColor(164, 64, 223), QColor(55, 196, 255), QColor(72, 230, 194),
          QColor(226, 89, 228), QColor(89, 93, 228), QColor(81, 205, 84), QColor(133, 117, 230),
          QColor(228, 220, 89), QColor(207, 67, 67)}
{
}

ZVOEEPlanOutStopBarChart::~ZVOEEPlanOutStopBarChart() = default;

QStringList ZVOEEPlanOutStopBarChart::defaultItems()
{
    return {tr("设备故障"), tr("抛线"), tr("跳针"), tr("球线"), tr("尺寸"), tr("等待模板"), tr("等待物料"), tr("换线调试"),
        tr("断针"), tr("其它")};
}

void ZVOEEPlanOutStopBarChart::setItems(const QStringList& names)
{
    if (!m_items.isSharedWith(names))
        m_items = names;
    // From here on a language switch leaves the names alone, even if the list given is empty.
    m_itemsGiven = true;
    update();
}

void ZVOEEPlanOutStopBarChart::changeEvent(QEvent* event)
{
    // The host's stop names are data and stay as they came; the built-in
    // ones follow the language.
    if (event->type() == QEvent::LanguageChange && !m_itemsGiven)
        m_items = defaultItems();
    QWidget::changeEvent(event);
}

void ZVOEEPlanOutStopBarChart::setData(const QList<QVariant>& current, const QList<QVariant>& history)
{
    m_current = current;
    if (!m_historyMode)
        m_history = history;
    update();
}

void ZVOEEPlanOutStopBarChart::setQueriedData(const QList<QVariant>& current, const QList<QVariant>& history)
{
    m_current = current;
    m_history = history;
    update();
}

void ZVOEEPlanOutStopBarChart::setPeriod(bool historyMode, const QString& begin, const QString& end)
{
    m_historyMode = historyMode;
    m_periodBegin = begin;
    m_periodEnd = end;
    update();
}

void ZVOEEPlanOutStopBarChart::setLegendFontSize(double size)
{
    m_legendFontSize = size;
    update();
}

void ZVOEEPlanOutStopBarChart::setTitleFontSize(double size)
{
    m_titleFontSize = size;
    update();
}

void ZVOEEPlanOutStopBarChart::setTipsValueFontSize(double size)
{
    m_tipsValueFontSize = size;
    update();
}

QStringList ZVOEEPlanOutStopBarChart::shownItems() const
{
    QStringList shown;
    // Dropping a blank moves the later reasons up by one, so an index into the result is not an
    // index into m_items.
    for (const QString& item : m_items)
        if (item != QLatin1String(" "))
            shown << item;
    return shown;
}

QColor ZVOEEPlanOutStopBarChart::colorOf(int k) const
{
    return m_colors.at(k % m_colors.size());
}

QList<int> ZVOEEPlanOutStopBarChart::legendRows() const
{
    const int n = shownItems().size();
    if (n <= 5)
        return {n};
    // Seven reasons give rows of 3 and 4: the second row takes the odd one.
    return {n / 2, n - n / 2};
}

QString ZVOEEPlanOutStopBarChart::lowerLabel() const
{
    // The arg() call with three texts fills all places in one pass, so a period text that itself
    // holds a place marker is left as it is.
    if (m_historyMode)
        return QStringLiteral("%1 —— %2%3").arg(m_periodBegin, m_periodEnd, tr("（单位：min）"));
    return tr("昨天%1").arg(tr("（单位：min）"));
}

double ZVOEEPlanOutStopBarChart::barHeight(double seconds, double largest, int barSpace)
{
    // A negative time (or one that is no number) has no bar: a bar of
    // negative height would reach through the band into the other period.
    if (!(largest > 0) || !(seconds > 0))
        return 0.0;
    // With 200 pixels of bar space, 300 s against a largest value of 600 s is 5 of 10 minutes, or
    // 50 percent, and gives 100 pixels.
    const double h = (seconds / 60 * 100) / (largest / 60) / 100 * barSpace;
    // An infinite time, or an infinite largest value, ends here as no bar instead of reaching the
    // painter.
    return std::isfinite(h) ? h : 0.0;
}

QString ZVOEEPlanOutStopBarChart::valueText(double seconds)
{
    return QString::number(seconds / 60, 'f', 2);
}

ZVOEEPlanOutStopBarChart::Geometry ZVOEEPlanOutStopBarChart::geometryOf(const QSize& size) const
{
    const QFontMetricsF tm(oeeFontOfSize(font(), oeeWholePoints(m_titleFontSize)));
    Geometry g{};
    g.hT = int(tm.height());
    g.top = m_legendTop + 2 * (m_spacing + g.hT);
    // The halves share the height left after the bottom margin, the legend room and three strips
    // of hT + 6. With hT 20 and a height of 400, top is 60, halfH is (400 - 20 - 60 - 78) / 2 =
    // 121, band is 201 and space is 101.
    g.halfH = (size.height() - m_bottomMargin - g.top - 3 * (g.hT + 6)) / 2;
    g.band = g.top + g.hT + g.halfH;
    g.labelX = m_axisLeft + 10 + m_axisLeft / 2;
    // A chart this short has no room for bars: none upside down either.
    g.space = qMax(0, g.halfH - g.hT);
    // The same place as band, but with the title height not rounded down; the upper figures are
    // set from this one, the bars from band.
    g.bandF = g.top + tm.height() + g.halfH;
    // The group width comes from the current entries, or from the history
    // entries when there are no current ones.
    const int R = shownItems().size();
    const int N = !m_current.isEmpty() ? m_current.size() : m_history.size();
    if (N > 0 && R > 0) {
        // Groups are 20 pixels apart and bars 2. At a width of 550 with 2 entries, groupW is (550
        // - 50 - 60) / 2 = 220, and 10 reasons get bars of (220 - 18) / 10 = 20.2. Without entries
        // or reasons both widths stay 0.
        g.groupW = (size.width() - (2 * m_axisLeft + 10) - 20.0 * (N + 1)) / N;
        g.barW = (g.groupW - 2.0 * (R - 1)) / R;
    }
    return g;
}

QFont ZVOEEPlanOutStopBarChart::figureFont(const QSize& size) const
{
    // The texts of both halves are gathered so that one font serves the whole chart. A reason an
    // entry lacks counts as 0.00, just as bars() writes it.
    const QStringList shown = shownItems();
    QStringList texts;
    for (const QList<QVariant>* entries : {&m_current, &m_history})
        for (const QVariant& v : *entries) {
            const OeePlanOutStopEntry e = OeePlanOutStopEntry::fromVariant(v);
            for (const QString& item : shown)
                texts << valueText(e.seconds.value(item, 0.0));
        }
    // A figure may take a bar's width and the gap to the next bar.
    return oeeFigureFont(oeeFontOfSize(font(), m_tipsValueFontSize), texts, geometryOf(size).barW + 2.0);
}

QVector<ZVOEEPlanOutStopBarChart::Bar> ZVOEEPlanOutStopBarChart::bars(const QSize& size) const
{
    QVector<Bar> out;
    const QStringList shown = shownItems();
    const int R = shown.size();
    const Geometry g = geometryOf(size);
    if (R == 0 || (m_current.isEmpty() && m_history.isEmpty()))
        return out;
    const QFontMetricsF vm(figureFont(size));
    auto addHalf = [&](const QList<QVariant>& entries, bool upper) {
        const double largest = largestOf(entries);
        // Kept per half, so figures above the band never compete for room with those below it.
        QVector<QRectF> written;
        for (int j = 0; j < entries.size(); ++j) {
            const OeePlanOutStopEntry e = OeePlanOutStopEntry::fromVariant(entries.at(j));
            // Uses the same start and the same step of groupW + 20 as the entry labels in
            // paintEvent(); change them together or the labels drift off their groups.
            const double x0 = g.labelX + j * (g.groupW + 20);
            for (int k = 0; k < R; ++k) {
                const double v = e.seconds.value(shown.at(k), 0.0);
                const double h = barHeight(v, largest, g.space);
                Bar bar;
                bar.reason = k;
                // Upper bars end on the top edge of the band, so their top moves with h. Lower
                // bars start just below the strip of hT + 6 pixels and grow down.
                bar.rect = upper ? QRectF(x0 + k * (g.barW + 2), g.band - h, g.barW, h)
                                 : QRectF(x0 + k * (g.barW + 2), g.band + g.hT + 6, g.barW, h);
                bar.figure = valueText(v);
                const double tw = vm.horizontalAdvance(bar.figure);
                const QRectF box = upper ? QRectF(bar.rect.left(), g.bandF - bar.rect.height() - vm.height(), tw, vm.height())
                                         : QRectF(bar.rect.left(), bar.rect.bottom(), tw, vm.height());
                // A figure without room leaves figureBox empty, which paintEvent() takes as the
                // sign to skip the text; the bar itself is kept.
                if (oeeFigureFits(written, box))
                    bar.figureBox = box;
                out << bar;
            }
        }
    };
    addHalf(m_current, true);
    addHalf(m_history, false);
    return out;
}

void ZVOEEPlanOutStopBarChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int W = width();
    const int H = height();
    const QFont legendFont = oeeFontOfSize(font(), oeeWholePoints(m_legendFontSize));
    const QFont titleFont = oeeFontOfSize(font(), oeeWholePoints(m_titleFontSize));
    const QFontMetricsF lm(legendFont);
    const QFontMetricsF tm(titleFont);
    const int hL = int(lm.height());
    const Geometry g = geometryOf(size());
    const int hT = g.hT;
    const int top = g.top;
    const int band = g.band;
    const QStringList shown = shownItems();

    // Legend.
    painter.save();
    painter.setFont(legendFont);
    painter.setPen(Qt::white);
    const QList<int> rows = legendRows();
    double maxW = 0;
    for (const QString& item : m_items)
        maxW = qMax(maxW, lm.horizontalAdvance(item));
    // The places of the widest row must fit between the axis and the right
    // margin: past that a reason's name is shortened, or one long name
    // would carry every key of the legend out of the chart.
    int places = rows.size() == 1 ? 5 : 0;
    for (int inRow : rows)
        places = qMax(places, inRow);
    // A place holds a colour square, two spacings and the name. With a width of 520, five places
    // and hL 15, that leaves 480 / 5 - 15 - 10 = 71 pixels for a name.
    const double room = (W - m_rightMargin - m_axisLeft) / double(qMax(places, 1)) - hL - 2 * m_spacing;
    maxW = qMin(maxW, qMax(room, 0.0));
    const double itemW = maxW + hL + 2 * m_spacing;
    int k = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const int inRow = rows.at(r);
        // A single row is laid out as five places even when it has fewer reasons, so it starts
        // where a full row would. Two rows are each set against the right margin on their own.
        double x = W - m_rightMargin - (rows.size() == 1 ? 5 : inRow) * itemW;
        const int y = r == 0 ? m_legendTop : m_legendTop + hL + m_legendTop;
        for (int i = 0; i < inRow; ++i, ++k) {
            painter.fillRect(QRectF(x, y, hL, hL), colorOf(k));
            painter.drawText(QRectF(x + m_spacing + hL, y, maxW, hL), Qt::AlignCenter,
                             lm.elidedText(shown.at(k), Qt::ElideRight, maxW));
            x += itemW;
        }
    }
    painter.restore();

    // Frame.
    painter.save();
    painter.setPen(Qt::white);
    painter.setFont(titleFont);
    const int axisX = m_axisLeft + 5;
    const int bottom = H - m_bottomMargin;
    painter.drawLine(axisX, top, axisX, bottom);
    painter.drawPolyline(QPolygon({QPoint(m_axisLeft, top + 5), QPoint(m_axisLeft + 5, top), QPoint(m_axisLeft + 10, top + 5)}));
    painter.drawPolyline(QPolygon({QPoint(m_axisLeft, bottom - 5), QPoint(m_axisLeft + 5, bottom),
        QPoint(m_axisLeft + 10, bottom - 5)}));
    // A QRect made from two corners includes both, hence the - 1: the strip is exactly hT + 6 high
    // and ends where the lower bars begin.
    painter.fillRect(QRect(QPoint(m_axisLeft + 6, band), QPoint(W - m_rightMargin, band + hT + 6 - 1)), m_bandColor);
    const int labelX = g.labelX;
    const QString upper = tr("今天（单位：min）");
    painter.drawText(QRect(labelX, top, int(tm.horizontalAdvance(upper)), hT), Qt::AlignCenter, upper);
    const QString lower = lowerLabel();
    painter.drawText(QRect(labelX, H - m_bottomMargin - hT, int(tm.horizontalAdvance(lower)), hT), Qt::AlignCenter, lower);
    painter.restore();

    // Bars, each entry's label under today's group, and the figures.
    const int N = !m_current.isEmpty() ? m_current.size() : m_history.size();
    // Legend and frame are already drawn, so a chart without data still shows its axis and
    // captions.
    if (N == 0 || shown.isEmpty())
        return;
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    for (int j = 0; j < m_current.size(); ++j) {
        const double x0 = labelX + j * (g.groupW + 20);
        painter.drawText(QRect(int(x0), band + 3, int(g.groupW), hT), Qt::AlignCenter,
                         OeePlanOutStopEntry::fromVariant(m_current.at(j)).label);
    }
    const QVector<Bar> all = bars(size());
    // All bars are filled before any figure is written, so no bar can paint over the figure of
    // another.
    for (const Bar& bar : all)
        painter.fillRect(bar.rect, colorOf(bar.reason));
    painter.setFont(figureFont(size()));
    for (const Bar& bar : all)
        if (!bar.figureBox.isEmpty())
            painter.drawText(bar.figureBox, Qt::AlignCenter, bar.figure);
}

} // namespace zvoee
