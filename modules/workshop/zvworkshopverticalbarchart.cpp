/*
 * Paints pairs of vertical bars over a value axis from a list of rows handed in by setData, which
 * keeps the list and asks for a repaint. The work happens in paintEvent: it finds the largest
 * first count, lets axisFor turn that into an axis, and lays out grid, labels, group names and
 * bars from the widget's current size. No layout is kept between paints, so a resize or new data
 * needs no further step. With no rows the grid and axis lines are still drawn.
 */
#include "zvworkshopverticalbarchart.h"

#include <QFontMetricsF>
#include <QPainter>

#include "workshopaxislabels.h"

namespace zvworkshop {

ZVWorkshopVerticalBarchart::ZVWorkshopVerticalBarchart(QWidget* parent)
    : QWidget(parent)
{
}

void ZVWorkshopVerticalBarchart::setData(const QVariantList& rows)
{
    m_rows = rows;
    update();
}

// Values up to 10 get one unit of head room, larger ones a tenth of the first power of ten, from
// 100 up, that reaches them: 250 gives p 1000, max 350 and step 58. max is at least 1 in each
// case, so paintEvent can divide by it.
ZVWorkshopVerticalBarchart::Axis ZVWorkshopVerticalBarchart::axisFor(qint64 maxValue, int rowCount)
{
    if (rowCount <= 0)
        return {1, 0};
    const qint64 maxV = qMax<qint64>(0, maxValue);
    if (maxV <= 10) {
        const qint64 axisMax = maxV + 1;
        return {axisMax, axisMax / 6};
    }
    qint64 p = 100;
    while (maxV > p)
        p *= 10;
    const qint64 axisMax = maxV + p / 10;
    return {axisMax, axisMax / 6};
}

void ZVWorkshopVerticalBarchart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int W = width();
    const int H = height();
    const QFont f0 = p.font();
    QFont f15 = f0;
    f15.setPointSize(15);
    const QFontMetricsF fm0(f0);
    const QFontMetricsF fm15(f15);
    const double lh15 = fm15.height();

    const QString unit = tr("单位：件");
    p.setPen(Qt::white);
    p.drawText(QRect(20, 10, int(fm0.horizontalAdvance(unit)), int(fm0.height())), Qt::AlignCenter, unit);

    const int top = int(fm0.height() + 20);
    const int rowH = int(lh15);
    qint64 maxV = 0;
    for (const QVariant& v : m_rows)
        maxV = qMax<qint64>(maxV, v.toList().value(1).toInt());
    const Axis axis = axisFor(maxV, m_rows.size());

    // The axis line sits 25 pixels above the group names, which are drawn from H - rowH - 20.
    const int base = H - rowH - 45;
    // A chart shorter than its labels and margins (a laptop screen) has no
    // room for bars; a negative step would draw them upside down below the
    // axis, over the group names.
    const double gridStep = qMax(0.0, ((base - top) - lh15 / 2) / 6);
    const double labelW = fm15.horizontalAdvance(QString::number(axis.max));
    const double x0 = labelW + 25;

    const QPen labelPen(QColor(3, 150, 175), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen gridPen(QColor(53, 194, 255, 60), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    // The labels are drawn in the painter's own font, so its height goes into the stride; fm15
    // sizes their boxes.
    const int labelStride = axislabels::stride(gridStep, fm0.height(), 6);
    for (int i = 0; i < 6; ++i) {
        const QString text = QString::number(axis.max - i * axis.step);
        const int tw = int(fm15.horizontalAdvance(text));
        p.setPen(labelPen);
        if (i % labelStride == 0)
            p.drawText(QRect(int(labelW + 20 - tw), int(top + i * gridStep), tw, rowH), Qt::AlignCenter, text);
        p.setPen(gridPen);
        const double y = top + i * gridStep + lh15 / 2;
        p.drawLine(QPointF(x0, y), QPointF(W - 40, y));
    }
    p.setPen(QPen(QColor(53, 194, 255), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.drawLine(QPointF(x0, top + lh15 / 2), QPointF(x0, base));
    p.drawLine(QPointF(x0, base), QPointF(W - 30, base));

    const int n = m_rows.size();
    // Must come before the division by n below.
    if (n == 0)
        return;
    const double slotW = (W - 50 - labelW) / n;
    // save and restore keep the 15-point font to the group names; the counts over the bars use the
    // painter's own font again.
    p.save();
    p.setFont(f15);
    p.setPen(Qt::white);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < n; ++i)
        p.drawText(QRectF(x0 + i * slotW, H - rowH - 20, slotW, rowH), Qt::AlignCenter,
                   m_rows.at(i).toList().value(0).toString());
    p.restore();

    const QColor bar(134, 117, 231);
    QColor translucent = bar;
    translucent.setAlpha(127);
    // Six grid steps stand for axis.max: with a step of 30 pixels and a max of 350, a count of 175
    // becomes 90 pixels high.
    const double scale = gridStep * 6 / double(axis.max);
    p.setPen(Qt::white);
    for (int i = 0; i < n; ++i) {
        const QVariantList row = m_rows.at(i).toList();
        const int first = row.value(1).toInt();
        const int second = row.value(2).toInt();
        const double X = x0 + i * slotW;
        // A slot is split into a sixth of margin, two bars of a third and a sixth of margin.
        const double barW = slotW / 3;
        const double h1 = first * scale;
        const double h2 = second * scale;
        p.fillRect(QRectF(X + slotW / 6, base - h1, barW, h1), translucent);
        p.fillRect(QRectF(X + slotW / 2, base - h2, barW, h2), bar);
        p.drawText(QRectF(X + slotW / 6, base - h1 - lh15, qMax(24.0, barW), lh15), Qt::AlignCenter,
                   QString::number(first));
        p.drawText(QRectF(X + slotW / 2, base - h2 - lh15, qMax(24.0, barW), lh15), Qt::AlignCenter,
                   QString::number(second));
    }
}

} // namespace zvworkshop
