/*
 * Paints header sections entirely by itself, without the base class or the style: only the model's
 * display text is asked for, while font size and colours come from here.
 */
#include "zvtableheaderview.h"

#include <QPainter>

namespace zvworkshop {

ZVTableHeaderView::ZVTableHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
}

void ZVTableHeaderView::setFontSize(double size)
{
    m_fontSize = size;
    updateGeometry();
}

void ZVTableHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QFont font = painter->font();
    // The fraction is cut off: 12.9 paints at 12 points.
    font.setPointSize(int(m_fontSize));
    painter->setFont(font);
    painter->setPen(Qt::white);
    const QString text = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()
                                 : QString();
    const QRect inner = rect.adjusted(5, 0, -5, 0);
    painter->fillRect(inner, m_sectionColor);
    painter->drawText(inner, Qt::AlignCenter, text);
    const QColor strip(2, 20, 100);
    painter->fillRect(QRect(rect.left(), rect.top(), 5, rect.height()), strip);
    // right() is the last pixel inside the rectangle: with left 0 and width 100 it is 99, and this
    // strip covers 95 to 99.
    painter->fillRect(QRect(rect.right() - 4, rect.top(), 5, rect.height()), strip);
    painter->restore();
}

} // namespace zvworkshop
