#include "qtablecolumn1editdelegate.h"

#include <QLineEdit>
#include <QRegExp>
#include <QRegExpValidator>

QTableColumn1EditDelegate::QTableColumn1EditDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QTableColumn1EditDelegate::~QTableColumn1EditDelegate() = default;

QWidget* QTableColumn1EditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                 const QModelIndex& index) const
{
    if (index.column() != 1)
        return nullptr;
    auto* editor = new QLineEdit(parent);
    editor->setAlignment(Qt::AlignCenter);
    // The count is read back as an int; ten digits could leave its range
    // and read as 0.
    editor->setMaxLength(9);
    editor->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^\\d+$"), Qt::CaseSensitive, QRegExp::RegExp), parent));
    return editor;
}
