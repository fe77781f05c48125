// DKGroupSortDlg: puts the level-2 groups of one level-1 group into a new
// order. It orders the strings it is given and knows nothing of groups; the
// opener reads orderedItems() after an accepted run.
#ifndef DKGROUPSORTDLG_H
#define DKGROUPSORTDLG_H

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class DKGroupSortDlg : public QDialog
{
    Q_OBJECT

public:
    explicit DKGroupSortDlg(QWidget* parent = nullptr);
    ~DKGroupSortDlg() override;

    void clearItems();
    void addItems(const QStringList& names);
    QStringList orderedItems() const;

public slots:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();
    void on_btn_up_clicked();
    void on_btn_down_clicked();
    void on_listWidget_itemSelectionChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void moveCurrent(int step);

    QPushButton* btn_up = nullptr;
    QPushButton* btn_down = nullptr;
    QListWidget* listWidget = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

#endif
