#include "zvsvcolorarea.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "colourmath.h"

namespace zvplan {

using namespace svsquare;

ZVSVColorArea::ZVSVColorArea(QWidget* parent)
    : QWidget(parent)
    , m_hueLayer(kSize, kSize)
    , m_valueLayer(kSize, kSize)
    , m_square(kSize, kSize)
{
    m_hueLayer.fill(Qt::transparent);
    m_valueLayer.fill(Qt::transparent);
    QPainter p(&m_valueLayer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    QLinearGradient g(0, 0, 0, kSize);
    g.setColorAt(0, QColor(0, 0, 0, 0));
    g.setColorAt(1, QColor(0, 0, 0, 255));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(0, 0, kSize, kSize);
    p.end();
    // Every pixel is painted opaque: no background under the square.
    setAttribute(Qt::WA_OpaquePaintEvent);
    drawHueLayer();
}

void ZVSVColorArea::drawHueLayer()
{
    QColor pure;
    pure.setHsv(m_hue, 255, 255, 255);
    // The gradient runs along x only: one row of it, repeated downwards,
    // is the same picture for a fraction of the work.
    QImage row(kSize, 1, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&row);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, kSize, 0);
        g.setColorAt(0, QColor(255, 255, 255));
        g.setColorAt(1, pure);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(0, 0, kSize, 1);
    }
    {
        QPainter p(&m_hueLayer);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawTiledPixmap(0, 0, kSize, kSize, QPixmap::fromImage(row));
    }
    // The two layers meet only when the hue changes: a marker move then
    // repaints with one opaque copy instead of a blend of 256 x 256.
    m_square = m_hueLayer;
    QPainter q(&m_square);
    q.drawPixmap(0, 0, m_valueLayer);
}

void ZVSVColorArea::setHue(int h)
{
    m_hue = h;
    drawHueLayer();
    update();
}

void ZVSVColorArea::setSaturation(int s)
{
    m_saturation = s;
    update();
}

void ZVSVColorArea::setValue(int v)
{
    m_value = v;
    update();
}

void ZVSVColorArea::setHsv(int h, int s, int v)
{
    m_hue = h;
    m_saturation = s;
    m_value = v;
    drawHueLayer();
    update();
}

void ZVSVColorArea::setColor(const QColor& c)
{
    m_hue = c.hue();
    m_saturation = c.saturation();
    m_value = c.value();
    drawHueLayer();
    emit sSVChanged(m_hue, m_saturation, m_value);
    update();
}

void ZVSVColorArea::hueChanged(int h)
{
    m_hue = h;
    drawHueLayer();
    emit sSVChanged(h, m_saturation, m_value);
    update();
}

void ZVSVColorArea::mousePressEvent(QMouseEvent* event)
{
    pick(event);
}

void ZVSVColorArea::mouseMoveEvent(QMouseEvent* event)
{
    pick(event);
}

void ZVSVColorArea::pick(QMouseEvent* event)
{
    const QPair<int, int> sv = svAt(event->localPos());
    m_saturation = sv.first;
    m_value = sv.second;
    emit sSVChanged(m_hue, m_saturation, m_value);
    update();
}

void ZVSVColorArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(0, 0, m_square); // the hue layer under the value layer
    p.setPen(QPen(markerColour(m_value), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(markerRect(m_saturation, m_value));
}

} // namespace zvplan
