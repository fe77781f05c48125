/*
 * Draws a dock's fill, sides and rounded bottom, leaving the top to a ZVDockTitleBar it installs
 * itself. paintEvent() takes the margin and height from that title bar, so both halves of the
 * outline meet at its lower edge.
 */
#include "zvdockwidget.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QPainterPath>

#include "zvdocktitlebar.h"

namespace zvworkshop {

ZVDockWidget::ZVDockWidget(QWidget* parent)
    : QDockWidget(parent, Qt::WindowFlags())
{
    setWindowFlag(Qt::FramelessWindowHint, true);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setWindowFlag(Qt::NoDropShadowWindowHint, true);
    m_titleBar = qobject_cast<ZVDockTitleBar*>(titleBarWidget());
    if (!m_titleBar) {
        m_titleBar = new ZVDockTitleBar(nullptr);
        // The dock takes ownership of the title bar here, which is why it is created without a
        // parent.
        setTitleBarWidget(m_titleBar);
    }
}

void ZVDockWidget::setTitle(const QString& title)
{
    if (m_titleBar)
        m_titleBar->setTitle(title);
    setWindowTitle(title);
}

void ZVDockWidget::paintEvent(QPaintEvent*)
{
    if (!m_titleBar)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    const int m = m_titleBar->margin();
    const int tb = m_titleBar->height();
    p.fillRect(QRect(QPoint(0, tb), rect().bottomRight()), m_fillColor);

    p.setPen(QPen(QColor(0x00, 0x69, 0xB3), 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    QPainterPath path;
    path.moveTo(m, tb);
    // The 40 and 80 here are the corner's radius and diameter, matching the title bar's default
    // corner size; a change to one needs the other.
    path.lineTo(m, h - m - 40);
    path.arcTo(QRectF(m, h - m - 80, 80, 80), -180, 90);
    path.lineTo(w - m - 40, h - m);
    path.arcTo(QRectF(w - m - 80, h - m - 80, 80, 80), -90, 90);
    path.lineTo(w - m, tb);
    p.drawPath(path);
}

void ZVDockWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // No menu of its own, and the request goes no further.
    event->accept();
}

} // namespace zvworkshop
