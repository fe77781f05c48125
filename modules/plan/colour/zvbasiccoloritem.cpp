/*
 * Paints a solid square into a pixmap for the label and lays a white frame over it on hover.
 * setColor rebuilds the pixmap and keeps the given colour apart from the shown one; the mouse
 * handlers only flip the hover flag or emit the stored colour. The flag is read in paintEvent, so
 * each change of it asks for a repaint.
 */
#include "zvbasiccoloritem.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace zvplan {

ZVBasicColorItem::ZVBasicColorItem(QWidget* parent)
    : QLabel(parent)
{
    setFixedSize(m_size, m_size);
}

// Delegates first, so the fixed size is set before setColor fills a rectangle of width() by
// height().
ZVBasicColorItem::ZVBasicColorItem(const QColor& color, QWidget* parent)
    : ZVBasicColorItem(parent)
{
    setColor(color);
}

void ZVBasicColorItem::setColor(const QColor& c)
{
    m_color = c;
    // The swatch has no alpha channel: a translucent colour shows as its
    // opaque self (not darkened as over black), and still reports its alpha.
    QColor shown = c;
    shown.setAlpha(255);
    QImage image(m_size, m_size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setPen(Qt::NoPen);
    p.setBrush(shown);
    p.drawRect(0, 0, width(), height());
    // Painting has to end before the image is turned into the label's pixmap.
    p.end();
    setPixmap(QPixmap::fromImage(image));
    update();
}

void ZVBasicColorItem::enterEvent(QEvent* event)
{
    m_hovered = true;
    update();
    QLabel::enterEvent(event);
}

void ZVBasicColorItem::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QLabel::leaveEvent(event);
}

void ZVBasicColorItem::mousePressEvent(QMouseEvent*)
{
    emit sItemClicked(m_color);
}

void ZVBasicColorItem::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!m_hovered)
        return;
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setPen(QPen(Qt::white, 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(Qt::NoBrush);
    // The 3-pixel pen is centred on the outline, so the rectangle runs from 1 to 1 + 22 = 23 and
    // the frame covers pixels 0-2 and 22-24, just inside the 25-pixel swatch.
    p.drawRect(1, 1, m_size - 3, m_size - 3);
}

} // namespace zvplan
