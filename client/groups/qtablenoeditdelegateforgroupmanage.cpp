#include "qtablenoeditdelegateforgroupmanage.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>

QTableNoEditDelegateForGroupManage::~QTableNoEditDelegateForGroupManage() = default;

QWidget* QTableNoEditDelegateForGroupManage::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                          const QModelIndex& index) const
{
    if (index.column() <= 3)
        return nullptr;
    auto* editor = new QLineEdit(parent);
    auto* validator = new QIntValidator(0, 99999, parent);
    // The text is read back with QString::toInt: no group separators (which
    // the user's locale, or even C, would let through) and ASCII digits only.
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    validator->setLocale(plain);
    editor->setValidator(validator);
    return editor;
}
