/*
 * Draws the left, bottom and right sides of the frame as one open line that starts and ends at the
 * lower edge of the title bar. The bar's height and margin set the geometry, and both draw with
 * the same pen, so the halves meet. Titles and their size are passed on to the bar.
 */
#include "zvdockwidget.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QPainterPath>

#include "zvoeedocktitlebar.h"

namespace zvoee {

ZVDockWidget::ZVDockWidget(QWidget* parent)
    : QDockWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // A new dock has no title bar widget, so the cast gives null and one is made; the dock owns it
    // from then on.
    m_titleBar = qobject_cast<ZVOEEDockTitleBar*>(titleBarWidget());
    if (!m_titleBar) {
        m_titleBar = new ZVOEEDockTitleBar;
        setTitleBarWidget(m_titleBar);
    }
}

ZVDockWidget::~ZVDockWidget() = default;

void ZVDockWidget::setTitle(const QString& text)
{
    if (m_titleBar)
        m_titleBar->setTitle(text);
    setWindowTitle(text);
}

int ZVDockWidget::titleFontSize() const
{
    return m_titleBar ? m_titleBar->titleFontSize() : 20;
}

void ZVDockWidget::setTitleFontSize(int size)
{
    if (m_titleBar)
        m_titleBar->setTitleFontSize(size);
}

void ZVDockWidget::paintEvent(QPaintEvent*)
{
    if (!m_titleBar)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int W = width();
    const int H = height();
    const int T = m_titleBar->height();
    const double m = m_titleBar->margin();
    // The corner's diameter: a bar 80 high with margin 10 gives d = 60 and r = 30.
    const int d = T - 2 * m_titleBar->margin();
    const double r = d / 2.0;
    QPainterPath path;
    path.moveTo(m, T);
    path.lineTo(m, int(H - m - r));
    path.arcTo(QRectF(m, int(H - m - d), d, d), 180, 90);
    path.lineTo(int(W - m - r), H - m);
    path.arcTo(QRectF(int(W - m - d), int(H - m - d), d, d), 270, 90);
    path.lineTo(W - m, T);
    painter.setPen(oeeFramePen());
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

void ZVDockWidget::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}

} // namespace zvoee
