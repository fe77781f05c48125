/*
 * Edits the order of keyed rows in a three-column table: hidden key, display name and sequence
 * number. addItems fills the rows, and the user reorders them with the move buttons or by typing a
 * number, which the delegate limits and itemChanged turns into a move. orderedKeys reads the
 * result from the hidden column, so the table is the only store of the order. Code that rewrites
 * cells blocks the table's signals first, because itemChanged would otherwise react to its own
 * edits. After each move the numbers again run from 1 to the row count.
 */
#include "dkitemsortdlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Returns a new spacer on every call, since the layout it is added to takes ownership and one item
// cannot sit in two places.
QSpacerItem* spacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QPushButton* button(const char* name, QWidget* parent)
{
    auto* result = new QPushButton(parent);
    result->setObjectName(QLatin1String(name));
    return result;
}

} // namespace

QWidget* QTableNoEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const
{
    // A null editor makes the key and name columns read-only; the number column, 2, is the only
    // one that can be edited.
    if (index.column() < 2)
        return nullptr;
    auto* editor = new QLineEdit(parent);
    auto* validator = new QIntValidator(0, 99999, editor);
    // The text is read back with QString::toInt: no group separators (which
    // the user's locale, or even C, would let through) and ASCII digits only.
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    validator->setLocale(plain);
    editor->setValidator(validator);
    return editor;
}

DKItemSortDlg::DKItemSortDlg(QWidget* parent)
    : QDialog(parent, Qt::WindowCloseButtonHint)
{
    setupUi();
    tableWidget->setColumnHidden(0, true);
    tableWidget->setColumnWidth(2, 50);
    tableWidget->setColumnWidth(1, 400);
    // The view does not take ownership of a delegate, so the table is made its parent to have it
    // deleted.
    tableWidget->setItemDelegate(new QTableNoEditDelegate(tableWidget));
    // Connected by hand because the slot's name lacks the on_ form that connectSlotsByName looks
    // for.
    connect(tableWidget, &QTableWidget::itemChanged, this, &DKItemSortDlg::itemChanged);
}

DKItemSortDlg::~DKItemSortDlg() = default;

void DKItemSortDlg::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DKItemSortDlg"));
    resize(508, 390);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    auto* horizontalLayout_5 = new QHBoxLayout;
    horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
    lineEdit_key = new QLineEdit(this);
    lineEdit_key->setObjectName(QStringLiteral("lineEdit_key"));
    horizontalLayout_5->addWidget(lineEdit_key);
    btn_search = button("btn_search", this);
    horizontalLayout_5->addWidget(btn_search);
    btn_seacrhFrom0 = button("btn_seacrhFrom0", this);
    horizontalLayout_5->addWidget(btn_seacrhFrom0);
    verticalLayout->addLayout(horizontalLayout_5);

    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(spacer());
    btn_up = button("btn_up", this);
    btn_up->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    btn_up->setAutoDefault(false);
    horizontalLayout->addWidget(btn_up);
    btn_down = button("btn_down", this);
    btn_down->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    btn_down->setAutoDefault(false);
    btn_down->setDefault(false);
    btn_down->setFlat(false);
    horizontalLayout->addWidget(btn_down);
    horizontalLayout->addItem(spacer());
    verticalLayout->addLayout(horizontalLayout);

    tableWidget = new QTableWidget(0, 3, this);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (QHeaderView* header : {tableWidget->horizontalHeader(), tableWidget->verticalHeader()}) {
        header->setCascadingSectionResizes(false);
        header->setSortIndicatorShown(false);
        header->setStretchLastSection(false);
    }
    // A new table has no header items and horizontalHeaderItem would return null, so they are
    // created before retranslateUi sets their texts.
    for (int column = 0; column < 3; ++column) {
        auto* header = new QTableWidgetItem;
        header->setTextAlignment(Qt::AlignCenter);
        tableWidget->setHorizontalHeaderItem(column, header);
    }
    verticalLayout->addWidget(tableWidget);

    auto* horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->addItem(spacer());
    btnOK = button("btnOK", this);
    horizontalLayout_2->addWidget(btnOK);
    horizontalLayout_2->addItem(spacer());
    btnCancel = button("btnCancel", this);
    btnCancel->setAutoDefault(false);
    horizontalLayout_2->addWidget(btnCancel);
    horizontalLayout_2->addItem(spacer());
    verticalLayout->addLayout(horizontalLayout_2);

    retranslateUi();
    // Matches slots to children by object name, so this has to follow the creation and naming of
    // every widget above.
    QMetaObject::connectSlotsByName(this);
}

void DKItemSortDlg::retranslateUi()
{
    setWindowTitle(tr("Form"));
    btn_search->setText(tr("搜索下一个"));
    btn_seacrhFrom0->setText(tr("从头搜索"));
    btn_up->setText(tr("上移"));
    btn_down->setText(tr("下移"));
    tableWidget->horizontalHeaderItem(0)->setText(tr("uuid"));
    tableWidget->horizontalHeaderItem(1)->setText(tr("ID"));
    tableWidget->horizontalHeaderItem(2)->setText(tr("序号"));
    btnOK->setText(tr("确定"));
    btnCancel->setText(tr("取消"));
}

// Puts a new item into the cell; the table owns it and deletes the item it replaces. Pointers to
// the old item are invalid afterwards.
void DKItemSortDlg::setCenteredItem(int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    tableWidget->setItem(row, column, item);
}

void DKItemSortDlg::clearItems()
{
    // Blocks only the signals the table widget sends out; its model still notifies the view, so
    // the display stays right.
    const QSignalBlocker blocker(tableWidget);
    while (tableWidget->rowCount() > 0)
        tableWidget->removeRow(0);
    btn_up->setEnabled(true);
    btn_down->setEnabled(true);
}

// Appends to whatever rows exist, so call clearItems first for a fresh list. A key without an
// entry in names gets an empty display text, and numbering continues from the current row count.
void DKItemSortDlg::addItems(const QStringList& keys, const QMap<QString, QString>& names)
{
    const QSignalBlocker blocker(tableWidget);
    for (const QString& key : keys) {
        const int row = tableWidget->rowCount();
        tableWidget->insertRow(row);
        setCenteredItem(row, 0, key);
        setCenteredItem(row, 1, names.value(key));
        setCenteredItem(row, 2, QString::number(row + 1));
    }
}

QStringList DKItemSortDlg::orderedKeys() const
{
    QStringList keys;
    for (int row = 0; row < tableWidget->rowCount(); ++row) {
        const QTableWidgetItem* item = tableWidget->item(row, 0);
        keys << (item ? item->text() : QString());
    }
    return keys;
}

// Treats an edited cell as a request to move its row to the typed position, then rebuilds the row
// there and renumbers the table.
void DKItemSortDlg::itemChanged(QTableWidgetItem* item)
{
    if (!item)
        return;
    const int row = item->row();
    const int count = tableWidget->rowCount();
    const QSignalBlocker blocker(tableWidget);
    // Key and name are copied out now, and the typed text is read below, because removeRow deletes
    // the row's items, including the one passed in.
    const QString key = tableWidget->item(row, 0) ? tableWidget->item(row, 0)->text() : QString();
    const QString name = tableWidget->item(row, 1) ? tableWidget->item(row, 1)->text() : QString();
    const int typed = item->text().toInt();
    // Turns the 1-based number into a row and clamps it. With 5 rows, typing 2 gives row 1, typing
    // 9 gives row 4, and 0 or empty text gives row 0.
    const int target = typed <= 1 ? 0 : typed >= count ? count - 1 : typed - 1;
    tableWidget->removeRow(row);
    // The table is one row short here, so a target of count - 1 appends at the end, and the row
    // count is back to count afterwards.
    tableWidget->insertRow(target);
    setCenteredItem(target, 0, key);
    setCenteredItem(target, 1, name);
    setCenteredItem(target, 2, QString::number(target + 1));
    // Every row between the old and the new place has shifted by one, so the whole column is
    // rewritten.
    for (int i = 0; i < count; ++i)
        setCenteredItem(i, 2, QString::number(i + 1));
    tableWidget->setCurrentItem(tableWidget->item(target, 0));
    // Changing the current item from code sends no click, so the button states are refreshed by a
    // direct call.
    on_tableWidget_itemClicked(tableWidget->item(target, 0));
}

void DKItemSortDlg::on_btnOK_clicked()
{
    accept();
}

void DKItemSortDlg::on_btnCancel_clicked()
{
    reject();
}

// Swaps the key and name of two neighbouring rows and leaves the number column alone, so the
// numbers stay in sequence. It does nothing without a current item or at either end of the table.
void DKItemSortDlg::moveCurrent(int delta)
{
    QTableWidgetItem* current = tableWidget->currentItem();
    if (!current)
        return;
    const int row = current->row();
    const int other = row + delta;
    if (other < 0 || other >= tableWidget->rowCount())
        return;
    // Saved before the cells are replaced, since current may be deleted by then; it lets the
    // selection stay in the same column of the new row.
    const int column = current->column();
    auto text = [this](int r, int c) { return tableWidget->item(r, c) ? tableWidget->item(r, c)->text() : QString(); };
    const QString key = text(row, 0);
    const QString name = text(row, 1);
    const QSignalBlocker blocker(tableWidget);
    setCenteredItem(row, 0, text(other, 0));
    setCenteredItem(row, 1, text(other, 1));
    setCenteredItem(other, 0, key);
    setCenteredItem(other, 1, name);
    QTableWidgetItem* moved = tableWidget->item(other, column);
    tableWidget->setCurrentItem(moved);
    on_tableWidget_itemClicked(moved);
}

void DKItemSortDlg::on_btn_up_clicked()
{
    moveCurrent(-1);
}

void DKItemSortDlg::on_btn_down_clicked()
{
    moveCurrent(1);
}

void DKItemSortDlg::on_tableWidget_itemClicked(QTableWidgetItem* item)
{
    if (!item)
        return;
    const int row = item->row();
    btn_up->setEnabled(row != 0);
    btn_down->setEnabled(row != tableWidget->rowCount() - 1);
}

// Looks in the name column, not the key column, for a case-sensitive substring with surrounding
// blanks trimmed from the typed text. A hit becomes the current row. An empty text counts as not
// found.
int DKItemSortDlg::search(int start)
{
    const QString key = lineEdit_key->text().trimmed();
    if (key.isEmpty())
        return start - 1;
    for (int row = start; row < tableWidget->rowCount(); ++row) {
        QTableWidgetItem* item = tableWidget->item(row, 1);
        if (item && item->text().contains(key, Qt::CaseSensitive)) {
            tableWidget->setCurrentItem(item);
            on_tableWidget_itemClicked(item);
            return row;
        }
    }
    return start - 1;
}

void DKItemSortDlg::on_btn_search_clicked()
{
    const int current = tableWidget->currentRow();
    const int found = search(current + 1);
    // search returns current when nothing lies below, so the search wraps to the top. With row 2
    // current, search(3) returning 2 leads to search(0). With no current row the first call
    // already started at 0, so it is not repeated.
    if (found == current && current != -1)
        search(0);
}

void DKItemSortDlg::on_btn_seacrhFrom0_clicked()
{
    search(0);
}
