#include "zvworkshopplanratepage.h"

#include <QPainter>

namespace zvworkshop {

ZVWorkshopPlanRatePage::ZVWorkshopPlanRatePage(QWidget* parent)
    : QWidget(parent)
{
}

void ZVWorkshopPlanRatePage::setData(int total, int completed)
{
    m_total = total;
    m_completed = completed;
    ++m_calls;
    update();
}

void ZVWorkshopPlanRatePage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double rate = m_total != 0 ? double(m_completed) * 100.0 / double(m_total) : 0.0;
    QFont f = font();
    f.setPointSize(28);
    p.setFont(f);
    p.setPen(QColor(0x2D, 0xC6, 0xFF));
    p.drawText(rect().adjusted(0, 0, 0, -60), Qt::AlignCenter, QStringLiteral("%1%").arg(rate, 0, 'f', 2));
    f.setPointSize(14);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(rect().adjusted(0, 60, 0, 0), Qt::AlignCenter,
               tr("完成 %1 / 总数 %2").arg(m_completed).arg(m_total));
}

} // namespace zvworkshop
