// OEETableHideColumnDlg: one tick box per column of the OEE table, ticked
// when the column is hidden. The page reads the ticks back on OK.
#ifndef OEETABLEHIDECOLUMNDLG_H
#define OEETABLEHIDECOLUMNDLG_H

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class QCheckBox;
class QPushButton;
class QVBoxLayout;

class OEETableHideColumnDlg : public QDialog
{
    Q_OBJECT

public:
    explicit OEETableHideColumnDlg(QWidget* parent = nullptr);
    ~OEETableHideColumnDlg() override;

    // (header text, hidden) per column, in column order; replaces any
    // earlier list.
    void setColumns(const QList<QPair<QString, bool>>& columns);
    // (column index, ticked) per box, in column order.
    void columnStates(QList<QPair<int, bool>>& states) const;

    QList<QCheckBox*> boxes() const;

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();

private:
    QVBoxLayout* vLayout;
};

#endif
