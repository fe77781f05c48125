#include "zvtabletooltipwidget.h"

#include <QPainter>
#include <QWindow>

namespace zvworkshop {

ZVTableTooltipWidget::ZVTableTooltipWidget(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(200, 50);
}

void ZVTableTooltipWidget::setText(const QString& text)
{
    m_text = text;
    update();
}

void ZVTableTooltipWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(211, 211, 211));
    p.drawRoundedRect(rect(), 6, 6);
    QFont f = font();
    f.setPointSize(12);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

void ZVTableTooltipWidget::showEvent(QShowEvent* event)
{
    // The page may sit in another window than when this one was made;
    // Wayland places the hint beside its transient parent.
    if (QWidget* page = parentWidget())
        if (QWindow* handle = windowHandle())
            handle->setTransientParent(page->window()->windowHandle());
    QWidget::showEvent(event);
}

} // namespace zvworkshop
