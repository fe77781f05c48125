/*
 * Draws the gradient once into a pixmap and turns pointer positions over it into alpha values.
 * Press and move both end in pick, which stores the value, repaints and emits the signal.
 */
#include "zvalphaarea.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "colourmath.h"
#include "planlog.h"

namespace zvplan {

using namespace alphastrip;

ZVAlphaArea::ZVAlphaArea(QWidget* parent)
    : QWidget(parent)
    , m_strip(270, kHeight)
{
    m_strip.fill(Qt::transparent);
    QPainter p(&m_strip);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(kMargin, 0, kMargin + kLength, 0);
    g.setSpread(QGradient::PadSpread);
    QColor clear = m_baseColor;
    clear.setAlpha(0);
    g.setColorAt(0, QColor(clear.name(QColor::HexArgb)));
    g.setColorAt(1, QColor(m_baseColor.name()));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(kMargin, 0, kLength, kHeight);
}

// Emits nothing, unlike pick, so a listener may call it without starting a loop.
void ZVAlphaArea::setAlpha(int alpha)
{
    m_alpha = alpha;
    update();
}

void ZVAlphaArea::mousePressEvent(QMouseEvent* event)
{
    pick(event);
}

// Without mouse tracking, moves arrive only while a button is held, so this is a drag.
void ZVAlphaArea::mouseMoveEvent(QMouseEvent* event)
{
    qCDebug(planLog) << "alpha:" << m_alpha;
    pick(event);
}

void ZVAlphaArea::pick(QMouseEvent* event)
{
    // alphaAt clamps, so dragging beyond the strip gives 0 or 255.
    m_alpha = alphaAt(qRound(event->localPos().x()));
    update();
    emit sAlphaChanged(m_alpha);
}

void ZVAlphaArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(0, 0, m_strip);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(marker(m_alpha, height()), Qt::OddEvenFill);
}

} // namespace zvplan
