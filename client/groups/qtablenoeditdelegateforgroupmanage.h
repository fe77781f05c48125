// QTableNoEditDelegateForGroupManage: the item delegate of the group
// management dialog's machines table. The state, address, name and IP
// columns are never edited in place (a machine is renamed through the edit
// dialog); a further column takes a whole number from 0 to 99999.
#ifndef QTABLENOEDITDELEGATEFORGROUPMANAGE_H
#define QTABLENOEDITDELEGATEFORGROUPMANAGE_H

#include <QStyledItemDelegate>

class QTableNoEditDelegateForGroupManage : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    ~QTableNoEditDelegateForGroupManage() override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};

#endif
