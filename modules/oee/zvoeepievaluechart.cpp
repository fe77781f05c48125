#include "zvoeepievaluechart.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zvoee {

namespace {
// Units of the gauge's 200-unit square a figure may take across.
constexpr double kValueRoom = 100.0;
} // namespace

ZVOEEPieValueChart::ZVOEEPieValueChart(QWidget* parent)
    : QWidget(parent)
{
}

ZVOEEPieValueChart::~ZVOEEPieValueChart() = default;

void ZVOEEPieValueChart::setValue(double value)
{
    m_value = value;
    update();
}

void ZVOEEPieValueChart::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void ZVOEEPieValueChart::setBackground(const QPixmap& background)
{
    m_background = background;
    update();
}

void ZVOEEPieValueChart::setArcColor(const QColor& color)
{
    m_arcColor = color;
    update();
}

void ZVOEEPieValueChart::setTitleFontSize(double size)
{
    m_titleFontSize = size;
    update();
}

void ZVOEEPieValueChart::setValueFontSize(double size)
{
    m_valueFontSize = size;
    update();
}

QString ZVOEEPieValueChart::valueText() const
{
    const double shown = m_percentText ? 100 * m_value / (m_maximum - m_minimum) : m_value;
    return QStringLiteral("%1%").arg(shown, 0, 'f', m_precision);
}

int ZVOEEPieValueChart::angleFor(double value)
{
    const double a = std::trunc(value / 100 * 360);
    // Values far beyond a turn make no further difference to the ring.
    return std::isfinite(a) ? int(qBound(-36000.0, a, 36000.0)) : 0;
}

void ZVOEEPieValueChart::paintEvent(QPaintEvent*)
{
    if (m_background.isNull() || m_title.isEmpty() || !m_arcColor.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const int w = width();
    const int h = height() - 40;
    painter.translate(w / 2, h / 2);
    const int s = qMin(w, h);
    painter.scale(s / 200.0, s / 200.0);

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.drawPixmap(QRect(-99, -99, 198, 198), m_background);
    painter.restore();

    const int angle = angleFor(m_value);
    if (angle != 0) {
        painter.setBrush(m_arcColor);
        painter.setPen(m_arcColor);
        QPainterPath ring;
        ring.moveTo(0, 0);
        ring.arcTo(QRectF(-70, -70, 140, 140), 88, 4 - angle);
        QPainterPath inner;
        inner.addEllipse(QRectF(-54, -54, 108, 108));
        painter.drawPath(ring.subtracted(inner));
    }

    painter.save();
    painter.setPen(m_textColor);
    QFont valueFont(QStringLiteral("Microsoft YaHei"));
    valueFont.setWeight(75);
    valueFont.setPointSize(qMax(1, int(m_valueFontSize)));
    // The figure stays inside the ring's inner circle (108 units across);
    // a wide one ("100.0%", "112.5%") takes a smaller size rather than
    // being cut at the box it is centred in.
    const double valueWidth = QFontMetricsF(valueFont).horizontalAdvance(valueText());
    if (valueWidth > kValueRoom)
        valueFont.setPointSizeF(qMax(1.0, valueFont.pointSizeF() * kValueRoom / valueWidth));
    painter.setFont(valueFont);
    painter.drawText(QRectF(-65, -65, 130, 130), Qt::AlignCenter, valueText());
    painter.restore();

    QFont titleFont = painter.font();
    titleFont.setPointSize(qMax(1, int(m_titleFontSize)));
    // The caption grows with the gauge, but a gauge narrower than its
    // caption ("Performance" under a small ring) would cut it at its
    // sides: the caption then takes the size that fits the widget.
    const double scale = s / 200.0;
    const double room = (w - 4) / scale;
    const double captionWidth = QFontMetricsF(titleFont).horizontalAdvance(m_title);
    if (room > 0 && captionWidth > room)
        titleFont.setPointSizeF(qMax(1.0, titleFont.pointSizeF() * room / captionWidth));
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    const QFontMetrics fm(titleFont);
    const int tw = fm.horizontalAdvance(m_title);
    const int th = fm.height();
    painter.drawText(QRect(-(tw / 2), 99, tw, th), Qt::AlignCenter | Qt::TextDontClip, m_title);
}

} // namespace zvoee
