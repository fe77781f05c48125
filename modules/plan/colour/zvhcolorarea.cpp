/*
 * Draws the hue gradient once into a pixmap and afterwards only copies it and adds the marker.
 * Presses and drags go through pick, which emits; setHue takes a hue from outside and stays
 * silent, so the dialog can set the strip without starting its signal chain.
 */
#include "zvhcolorarea.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "colourmath.h"

namespace zvplan {

using namespace huestrip;

ZVHColorArea::ZVHColorArea(QWidget* parent)
    : QWidget(parent)
    , m_strip(34, 270)
{
    m_strip.fill(Qt::transparent);
    QPainter p(&m_strip);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient spans the strip's own rows, so the colour under the
    // pointer is the hue the pointer reports.
    QLinearGradient g(0, kMargin + kLength, 0, kMargin);
    // Position 0 is the bottom end: k = 4 puts hue 0.25, or 90 degrees, a quarter of the way up.
    for (int k = 0; k < 16; ++k)
        g.setColorAt(k / 16.0, QColor::fromHsvF(k / 16.0, 1.0, 1.0, 1.0));
    g.setColorAt(1.0, QColor::fromHsvF(0, 1.0, 1.0, 1.0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(QRect(0, kMargin, kWidth, kLength));
}

void ZVHColorArea::setHue(int h)
{
    m_hue = h;
    m_fraction = fractionOfHue(h);
    update();
}

void ZVHColorArea::mousePressEvent(QMouseEvent* event)
{
    pick(event);
}

void ZVHColorArea::mouseMoveEvent(QMouseEvent* event)
{
    pick(event);
}

void ZVHColorArea::pick(QMouseEvent* event)
{
    m_fraction = fractionAt(qRound(event->localPos().y()));
    update();
    // Stored before the signal, so a receiver calling hue() reads the new value. The marker
    // follows the unrounded fraction.
    m_hue = hueOf(m_fraction);
    emit sHueChanged(m_hue);
}

void ZVHColorArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(0, 0, m_strip);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(marker(markerOffset(m_fraction), width()), Qt::OddEvenFill);
}

} // namespace zvplan
