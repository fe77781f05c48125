#include "qtablenofocusdelegate.h"

QTableNoFocusDelegate::QTableNoFocusDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QTableNoFocusDelegate::~QTableNoFocusDelegate() = default;

void QTableNoFocusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    QStyleOptionViewItem copy(option);
    copy.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, copy, index);
}
