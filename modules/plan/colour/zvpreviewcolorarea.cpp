/*
 * Holds two colours and paints them side by side under a black frame. svChanged emits the triple
 * onward, while setNewColor only recolours, which lets the dialog update the preview without
 * looping back into its own fields.
 */
#include "zvpreviewcolorarea.h"

#include <QPainter>

#include "colourmath.h"

namespace zvplan {

ZVPreviewColorArea::ZVPreviewColorArea(QWidget* parent)
    : QWidget(parent)
{
}

void ZVPreviewColorArea::setCurColor(const QColor& c)
{
    m_curColor = c;
    repaint();
}

void ZVPreviewColorArea::setNewColor(const QColor& c)
{
    m_newColor = c;
    update();
}

void ZVPreviewColorArea::svChanged(int h, int s, int v)
{
    m_newColor = colourFromHsv(h, s, v);
    update();
    emit sSvChanged(h, s, v);
}

void ZVPreviewColorArea::resizeEvent(QResizeEvent*)
{
    update();
}

void ZVPreviewColorArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPair<QRect, QRect> halves = previewHalves(width(), height());
    p.fillRect(halves.first, m_curColor);
    p.fillRect(halves.second, m_newColor);
    p.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than its width: at width 100, 99 reaches columns 0
    // to 99.
    p.drawRect(0, 0, width() - 1, height() - 1);
}

} // namespace zvplan
