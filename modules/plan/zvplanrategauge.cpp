/*
 * Paints a dial for a rate worked out in setPlanData, which also asks for the repaint. paintEvent
 * moves the origin to the centre and scales to a 200-unit square, and the draw methods work in
 * those units and restore the painter behind them. Two ways of measuring angles meet here: arcs,
 * numbers and needleAngle count counter-clockwise from 3 o'clock, while needle and ticks are drawn
 * pointing down and rotated clockwise.
 */
#include "zvplanrategauge.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "planrows.h"

namespace zvplan {

ZVPlanRateGauge::ZVPlanRateGauge(QWidget* parent)
    : QWidget(parent)
{
}

void ZVPlanRateGauge::setPlanData(double planned, double produced)
{
    plannedTotal = planned;
    producedTotal = produced;
    // With nothing planned, the produced count is dropped too, so the counts read "0 / 0" and no
    // division by zero takes place. Otherwise 50 of 200 gives 25, and a rate above 100 is kept as
    // it is.
    if (planned == 0) {
        producedTotal = 0;
        rateValue = 0;
    } else {
        rateValue = produced * 100 / planned;
    }
    update();
}

QString ZVPlanRateGauge::rateText() const
{
    return percentDigits(rateValue) + QLatin1Char('%');
}

QString ZVPlanRateGauge::countText() const
{
    return QStringLiteral("%1 / %2").arg(producedTotal, 0, 'g', 6).arg(plannedTotal, 0, 'g', 6);
}

double ZVPlanRateGauge::needleAngle() const
{
    const double span = 360 - startAngle - endAngle;
    const double v = std::max(minValue, std::min(rateValue, maxValue));
    // With 30 degrees left out on either side of the bottom, rate 0 gives 240, 50 gives 90
    // (straight up) and 100 gives -60.
    return (270 - startAngle) - span * (v - minValue) / (maxValue - minValue);
}

void ZVPlanRateGauge::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    const int side = std::min(w, h);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.translate(w / 2, h / 2);
    painter.scale(side / 200.0, side / 200.0);
    drawColorPie(painter);
    drawPointer(painter);
    drawScale(painter);
    drawScaleNum(painter);
    drawValue(painter);
}

void ZVPlanRateGauge::drawColorPie(QPainter& p)
{
    p.save();
    p.setPen(Qt::NoPen);
    const QRectF outer(-90, -90, 180, 180);
    const QRectF inner(-75, -75, 150, 150);
    const double span = 360 - startAngle - endAngle;
    const double s0 = 270 - startAngle;
    struct Segment {
        double start;
        double sweep;
        QColor color;
    };
    // A positive sweep runs counter-clockwise, so each segment starts at its high end on the
    // scale: red spans 240 down to 90 degrees, yellow 90 to -30 and green -30 to -60, which is 0
    // to 50, 50 to 90 and 90 to 100.
    const Segment segments[] = {
        {s0 - span * 0.5, span * 0.5, rangeLowColor},
        {s0 - span * 0.9, span * 0.4, rangeMidColor},
        {s0 - span, span * 0.1, rangeHighColor},
    };
    for (const Segment& s : segments) {
        QPainterPath o;
        o.moveTo(0, 0);
        o.arcTo(outer, s.start, s.sweep);
        o.lineTo(0, 0);
        QPainterPath i;
        i.moveTo(0, 0);
        i.arcTo(inner, s.start, s.sweep);
        i.lineTo(0, 0);
        p.setBrush(s.color);
        p.drawPath(o.subtracted(i));
    }
    p.restore();
}

void ZVPlanRateGauge::drawPointer(QPainter& p)
{
    p.save();
    p.setPen(Qt::NoPen);
    QLinearGradient g(-37, -37, 0, 0);
    g.setColorAt(0, QColor(0, 255, 255, 0));
    g.setColorAt(1, QColor(0, 255, 255));
    p.setBrush(g);
    const double span = 360 - startAngle - endAngle;
    p.rotate(startAngle);
    // The needle points down when unrotated, so a rate of 50 turns it by 30 + 150 = 180 degrees,
    // straight up. Above 100 it stops at the end of the scale, while rateText still uses the full
    // rate.
    p.rotate(span / (maxValue - minValue) * (std::min(rateValue, maxValue) - minValue));
    const QPointF needle[] = {{0, -10}, {-10, 0}, {0, 70}, {10, 0}};
    p.drawPolygon(needle, 4, Qt::OddEvenFill);
    p.restore();
}

void ZVPlanRateGauge::drawScale(QPainter& p)
{
    p.save();
    p.rotate(startAngle);
    const int steps = scaleMajor * scaleMinor;
    const double step = double(360 - startAngle - endAngle) / steps;
    QPen pen(textColor);
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i <= steps; ++i) {
        if (i % scaleMinor == 0) {
            pen.setWidthF(1.5);
            p.setPen(pen);
            p.drawLine(QPointF(0, 78), QPointF(0, 88));
        } else {
            pen.setWidthF(0.5);
            p.setPen(pen);
            p.drawLine(QPointF(0, 83), QPointF(0, 88));
        }
        p.rotate(step);
    }
    p.restore();
}

void ZVPlanRateGauge::drawScaleNum(QPainter& p)
{
    p.save();
    p.setPen(textColor);
    const double span = 360 - startAngle - endAngle;
    const QFontMetrics fm(font());
    for (int i = 0; i <= scaleMajor; ++i) {
        // Placed by sine and cosine instead of rotation, so the numbers stay upright; y is negated
        // because it grows downwards.
        const double a = ((270 - startAngle) - i * span / scaleMajor) * M_PI / 180.0;
        const double value = minValue + i * (maxValue - minValue) / scaleMajor;
        const QString text = QString::number(value, 'f', 0);
        const int tw = fm.horizontalAdvance(text);
        const int th = fm.height();
        const int asc = fm.ascent();
        const int x = int(60 * std::cos(a) - tw / 2.0 - int(asc / 2));
        const int y = int(-60 * std::sin(a) + th / 4.0);
        p.drawText(x, y, text);
    }
    p.restore();
}

void ZVPlanRateGauge::drawValue(QPainter& p)
{
    p.save();
    p.setPen(textColor);
    QFont f;
    f.setPixelSize(18);
    p.setFont(f);
    p.drawText(QRectF(-100, -25, 200, 200), Qt::AlignCenter, rateText());
    // This box sits 18 units below the first, the pixel size of the font, so the lines do not
    // overlap.
    p.drawText(QRectF(-100, -7, 200, 200), Qt::AlignCenter, countText());
    p.restore();
}

} // namespace zvplan
