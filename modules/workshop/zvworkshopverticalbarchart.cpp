#include "zvworkshopverticalbarchart.h"

#include <QFontMetrics>
#include <QPainter>

namespace zvworkshop {

ZVWorkshopVerticalBarchart::ZVWorkshopVerticalBarchart(QWidget* parent)
    : QWidget(parent)
{
}

void ZVWorkshopVerticalBarchart::setData(const QVariantList& rows)
{
    m_rows = rows;
    update();
}

void ZVWorkshopVerticalBarchart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QFont f = font();
    f.setPointSize(14);
    p.setFont(f);
    p.setPen(Qt::white);
    const int lh = QFontMetrics(f).height() + 6;
    int y = 20;
    for (const QVariant& v : m_rows) {
        const QVariantList row = v.toList();
        p.drawText(QRect(30, y, width() - 60, lh), Qt::AlignLeft | Qt::AlignVCenter,
                   tr("%1：计划 %2，完成 %3").arg(row.value(0).toString()).arg(row.value(1).toLongLong())
                       .arg(row.value(2).toLongLong()));
        y += lh;
    }
}

} // namespace zvworkshop
