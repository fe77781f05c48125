// DKItemSortDlg: lets the user put keyed items into an order of their own:
// rows move up and down, a typed sequence number moves a row there, and a
// key search finds a row by its display text. The caller fills it, runs it
// and reads orderedKeys() after it was accepted; the dialog sends nothing.
//
// QTableNoEditDelegate: the table's delegate; only the number column gets
// an editor (whole numbers 0 to 99999).
#ifndef DKITEMSORTDLG_H
#define DKITEMSORTDLG_H

#include <QDialog>
#include <QMap>
#include <QStringList>
#include <QStyledItemDelegate>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

class QTableNoEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};

class DKItemSortDlg : public QDialog
{
    Q_OBJECT

public:
    explicit DKItemSortDlg(QWidget* parent = nullptr);
    ~DKItemSortDlg() override;

    void clearItems();
    void addItems(const QStringList& keys, const QMap<QString, QString>& names);
    QStringList orderedKeys() const;

    QTableWidget* table() const { return tableWidget; }

public slots:
    void itemChanged(QTableWidgetItem* item);
    void on_btnOK_clicked();
    void on_btnCancel_clicked();
    void on_btn_up_clicked();
    void on_btn_down_clicked();
    void on_tableWidget_itemClicked(QTableWidgetItem* item);
    // Finds the key from row start on; the row found, or start - 1.
    int search(int start);
    void on_btn_search_clicked();
    void on_btn_seacrhFrom0_clicked();

private:
    void setupUi();
    void retranslateUi();
    void setCenteredItem(int row, int column, const QString& text);
    // Moves the current row one step by delta (-1 up, +1 down).
    void moveCurrent(int delta);

    QLineEdit* lineEdit_key = nullptr;
    QPushButton* btn_search = nullptr;
    QPushButton* btn_seacrhFrom0 = nullptr;
    QPushButton* btn_up = nullptr;
    QPushButton* btn_down = nullptr;
    QTableWidget* tableWidget = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

#endif
