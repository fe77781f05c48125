// QTableNoFocusDelegate: draws a view's cells as the styled delegate does,
// minus the dotted frame around the cell that has the keyboard focus; the
// selection colour alone shows where the user is.
#ifndef QTABLENOFOCUSDELEGATE_H
#define QTABLENOFOCUSDELEGATE_H

#include <QStyledItemDelegate>

class QTableNoFocusDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit QTableNoFocusDelegate(QObject* parent = nullptr);
    ~QTableNoFocusDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

#endif
