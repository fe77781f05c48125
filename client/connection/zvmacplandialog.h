// ZVMacPlanDialog: edits the planned production count of every machine for
// one date. A two-column table (machine name, plan count) filled from the
// dispatcher's machine records, with a search field, a field that sets every
// count at once, and OK / Cancel. OK closes the dialog only when some count
// differs from what it showed when it opened; the owner then reads the
// counts with getMacPlanCounts and sends them.
#ifndef ZVMACPLANDIALOG_H
#define ZVMACPLANDIALOG_H

#include <QDialog>
#include <QMap>
#include <QString>

namespace Ui {
class ZVMacPlanDialog;
}

class ZVMacPlanDialog : public QDialog
{
    Q_OBJECT

public:
    // date: the key under which the machine records keep their plan counts
    // ("yyyy-MM-dd"); it is also the window title.
    explicit ZVMacPlanDialog(const QString& date, QWidget* parent = nullptr);
    ~ZVMacPlanDialog() override;

    // Sets mapMacCount[uuid] to every row's count (0 for text that is no
    // number); other keys of the map stay.
    void getMacPlanCounts(QMap<QString, int>& mapMacCount) const;

private slots:
    void on_btnSetAll_clicked();
    void on_btn_search_clicked();

public slots:
    // Makes the first row from start on whose machine name contains the
    // search text (trimmed, case-sensitive) the current one and returns it;
    // start - 1 when the text is empty or no row matches.
    int search(int start);

private slots:
    void on_btn_searchFrom0_clicked();
    void on_btnOK_clicked();
    void on_btnCancel_clicked();

private:
    Ui::ZVMacPlanDialog* ui;
    QMap<QString, int> initialCounts; // uuid -> count shown at opening
};

#endif
