// ZVQueryExportSelectDlg: the small dialog in which the user picks the log
// tabs whose tables go into an exported workbook: one check box per tab
// (labelled with the tab's text), select all, invert, clear, OK and cancel.
// The query page owns one for its whole life, so the marks survive between
// exports; refilling the list (a language switch) unchecks every box.
#ifndef ZVQUERYEXPORTSELECTDLG_H
#define ZVQUERYEXPORTSELECTDLG_H

#include <QDialog>
#include <QStringList>

namespace Ui {
class ZVQueryExportSelectDlg;
}
class QCheckBox;

class ZVQueryExportSelectDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ZVQueryExportSelectDlg(QWidget* parent = nullptr);
    ~ZVQueryExportSelectDlg() override;

    // One new, unchecked box per name, in order; the old boxes go.
    void setTabNames(const QStringList& names);
    void retranslate();
    QList<QCheckBox*> boxes() const;

    // The texts of the checked boxes in box order (the tab order), as of
    // the last button pressed; read after an accepted run.
    QStringList selectedTabs;

public slots:
    void on_btn_clearSelect_clicked();
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();
    void on_btn_reverse_clicked();
    void on_btn_selectAll_clicked();

private:
    Ui::ZVQueryExportSelectDlg* ui;
};

#endif
