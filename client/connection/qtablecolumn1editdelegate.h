// QTableColumn1EditDelegate: lets only the second column of a table be
// edited, and only with digits (a plan count: no sign, no spaces).
#ifndef QTABLECOLUMN1EDITDELEGATE_H
#define QTABLECOLUMN1EDITDELEGATE_H

#include <QStyledItemDelegate>

class QTableColumn1EditDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit QTableColumn1EditDelegate(QObject* parent = nullptr);
    ~QTableColumn1EditDelegate() override;

    // Column 1: a centred line edit (child of parent) that accepts digits
    // only. Any other column: null, so it cannot be edited.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};

#endif
