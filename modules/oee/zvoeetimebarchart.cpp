/*
 * Sums running, planned stop and unplanned stop time per lv1Name and draws one stacked bar for
 * each name. setData builds the groups and finds the largest number of rows under one name; that
 * number times 24 hours is the full height of the scale. paintEvent then works in order: legend,
 * scale labels, grid and bars, where the bars depend on the label width and the unit found for the
 * scale. Times arrive in mixed units and are turned into hours only when drawn.
 */
#include "zvoeetimebarchart.h"

#include <QFontMetricsF>
#include <QMap>
#include <QPainter>

#include "oeerows.h"
#include "zvoeevaluebarchart.h"

namespace zvoee {

ZVOEETimeBarChart::ZVOEETimeBarChart(QWidget* parent)
    : QWidget(parent)
{
}

ZVOEETimeBarChart::~ZVOEETimeBarChart() = default;

void ZVOEETimeBarChart::setData(const QList<QVariant>& rows)
{
    if (!m_rows.isSharedWith(rows))
        m_rows = rows;
    m_groups.clear();
    QMap<QString, int> counts;
    for (const QVariant& v : m_rows) {
        const OeeDataRow row = OeeDataRow::fromVariant(v);
        // Counts every row, including those that did not run, because the scale stands for 24
        // hours per row.
        ++counts[row.lv1Name];
        // Searching the list keeps the groups in the order their names first appear; the map of
        // counts would give them sorted by name.
        auto it = std::find_if(m_groups.begin(), m_groups.end(), [&](const Group& g) { return g.name == row.lv1Name; });
        // A row without running time adds no stop times either. Rows of 3600 s and 0 s under one
        // name give a bar of the first row's times only, against a scale of 48 hours.
        const bool ran = row.runningSeconds != 0;
        if (it == m_groups.end()) {
            m_groups.append(Group{row.lv1Name, row.runningSeconds, ran ? row.plannedStopMinutes : 0.0,
                ran ? row.unplannedStopSeconds : 0.0});
            continue;
        }
        it->runningSeconds += row.runningSeconds;
        if (ran) {
            it->plannedStopMinutes += row.plannedStopMinutes;
            it->unplannedStopSeconds += row.unplannedStopSeconds;
        }
    }
    int largest = 0;
    for (int c : counts)
        largest = qMax(largest, c);
    // Without rows the previous scale stays: a 0 here would make the total 0, and heightOf in
    // paintEvent() divides by it.
    if (largest > 0)
        m_maxMachines = largest;
    update();
}

void ZVOEETimeBarChart::setLegendFontSize(double size)
{
    m_legendFontSize = size;
    update();
}

void ZVOEETimeBarChart::setTitleFontSize(double size)
{
    m_titleFontSize = size;
    update();
}

void ZVOEETimeBarChart::setPeriod(bool historyMode, const QString& begin, const QString& end)
{
    m_historyMode = historyMode;
    m_periodBegin = begin;
    m_periodEnd = end;
    update();
}

QString ZVOEETimeBarChart::periodText() const
{
    return QStringLiteral("%1 —— %2").arg(m_periodBegin, m_periodEnd);
}

QStringList ZVOEETimeBarChart::scaleLabels() const
{
    const int total = 24 * m_maxMachines;
    // Divides without remainder, as 24 is a multiple of 6. Two machines give 48h, 40h and so on
    // down to 8h; the base line, which is zero, gets no label.
    const int step = total / 6;
    QStringList labels;
    for (int i = 0; i < 6; ++i)
        labels << QStringLiteral("%1h").arg(total - i * step);
    return labels;
}

void ZVOEETimeBarChart::paintEvent(QPaintEvent*)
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
    const int hT = int(tm.height());

    // Legend.
    painter.setFont(legendFont);
    painter.setPen(Qt::white);
    if (m_historyMode) {
        const QString period = periodText();
        const int pw = int(lm.horizontalAdvance(period));
        painter.drawText(QRect(W / 2 - pw / 2, m_verticalMargin + hL, pw, hL), Qt::AlignCenter, period);
    }
    // The legend is built from right to left: each call draws against this edge and moves it left.
    // A text therefore comes before its swatch, and the first entry ends up rightmost.
    int right = W - m_horizontalMargin;
    auto text = [&](const QString& t) {
        const int w = int(lm.horizontalAdvance(t));
        painter.drawText(QRect(right - w, m_verticalMargin, w, hL), Qt::AlignCenter, t);
        right -= w + m_legendSpacing;
    };
    auto swatch = [&](const QColor& c) {
        painter.fillRect(QRect(right - hL, m_verticalMargin, hL, hL), c);
        right -= hL + m_legendSpacing;
    };
    text(tr("运行时间"));
    swatch(m_runColor);
    text(tr("计划停机时间"));
    swatch(m_plannedStopColor);
    text(tr("非计划停机时间"));
    swatch(m_unplannedStopColor);

    // Scale.
    const int total = 24 * m_maxMachines;
    const QStringList labels = scaleLabels();
    painter.save();
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    painter.setBrush(Qt::NoBrush);
    // The width is a member that only grows here, so the axis does not jump back to the left when
    // the labels get shorter.
    for (const QString& l : labels)
        m_labelWidth = qMax(m_labelWidth, tm.horizontalAdvance(l));
    const double base = H - hT - (4 * m_verticalMargin + 5);
    // The middle of the first label, whose box starts at hT + 20 and is hT high, so each grid line
    // meets its label at half height.
    const double gridTop = 1.5 * hT + 20;
    // A chart shorter than its legend, labels and margins has no room for
    // bars; a negative unit would draw them upside down over the names.
    m_unit = qMax(0.0, (base - gridTop) / 6);
    const double axisX = m_labelLeft + m_labelWidth + 5;
    const int labelStride = oeeLabelStride(m_unit, hT, 6);
    for (int i = 0; i < 6; ++i) {
        const double lw = tm.horizontalAdvance(labels.at(i));
        painter.setPen(Qt::white);
        // Only labels are thinned out by the stride; the grid lines are all drawn.
        if (i % labelStride == 0)
            painter.drawText(QRectF(m_labelLeft + m_labelWidth - lw, hT + 20 + i * m_unit, lw, hT), Qt::AlignCenter,
                             labels.at(i));
        painter.save();
        QColor grid(53, 194, 255);
        grid.setAlpha(60);
        painter.setPen(QPen(QBrush(grid), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        const double y = gridTop + i * m_unit;
        painter.drawLine(QPointF(axisX, y), QPointF(W - 3 * m_horizontalMargin, y));
        painter.restore();
    }
    painter.setPen(QPen(QBrush(QColor(53, 194, 255)), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(QPointF(axisX, hT + 20), QPointF(axisX, base));
    painter.drawLine(QPointF(axisX, base), QPointF(W - 2 * m_horizontalMargin, base));
    painter.restore();

    // Bars.
    const int n = m_groups.size();
    if (n == 0)
        return;
    painter.save();
    painter.setFont(titleFont);
    // A slot is two thirds of a group's share of the width, and the pitch of 1.5 slots restores
    // the full share. With 600 pixels and 4 groups, slot is 1200 / 12 = 100, the bar 33.3 wide and
    // the pitch 150.
    const int slot = qMax(0, W - m_labelLeft - 2 * m_horizontalMargin) * 2 / (3 * n);
    const double barW = slot / 3.0;
    const double pitch = 1.5 * slot;
    // Six units make up the whole scale. With a unit of 20 pixels and a total of 48, 24 hours
    // become 24 * 120 / 48 = 60 pixels, half the height.
    auto heightOf = [&](double hours) { return hours * m_unit * 6 / total; };
    for (int i = 0; i < n; ++i) {
        const Group& g = m_groups.at(i);
        const double hRun = heightOf(g.runningSeconds / 3600.0);
        const double hPlanned = heightOf(g.plannedStopMinutes / 60.0);
        const double hUnplanned = heightOf(g.unplannedStopSeconds / 3600.0);
        // Starting one bar width into the slot centres the bar over its name, which is written
        // across the whole slot.
        const double x = m_labelLeft + m_labelWidth + barW + i * pitch;
        painter.fillRect(QRectF(x, base - hRun, barW, hRun), m_runColor);
        // Each part starts on top of the ones before it, so the three heights add up to the
        // group's total time.
        painter.fillRect(QRectF(x, base - hRun - hPlanned, barW, hPlanned), m_plannedStopColor);
        painter.fillRect(QRectF(x, base - hRun - hPlanned - hUnplanned, barW, hUnplanned), m_unplannedStopColor);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(m_labelLeft + m_labelWidth + i * pitch, H - hT - 2 * m_verticalMargin, slot, hT),
            Qt::AlignCenter, g.name);
    }
    painter.restore();
}

} // namespace zvoee
