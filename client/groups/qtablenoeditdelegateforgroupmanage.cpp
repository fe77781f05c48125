#include "qtablenoeditdelegateforgroupmanage.h"

#include <QIntValidator>
#include <QLineEdit>

QTableNoEditDelegateForGroupManage::~QTableNoEditDelegateForGroupManage() = default;

QWidget* QTableNoEditDelegateForGroupManage::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                          const QModelIndex& index) const
{
    if (index.column() <= 3)
        return nullptr;
    auto* editor = new QLineEdit(parent);
    editor->setValidator(new QIntValidator(0, 99999, parent));
    return editor;
}
