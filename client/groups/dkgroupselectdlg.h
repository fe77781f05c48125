// DKGroupSelectDlg: chooses the groups one client account may see. One
// titled box per level-1 group, one check box per level-2 group; groups the
// account had when the dialog was filled are green, groups checked since
// then red. The dialog sends nothing: the opener fills it (clear, then
// setUserGroups), runs it and reads selectedGroups() after an accepted run.
// It reads the dispatcher's group records afresh in every slot, on the GUI
// thread, where the dispatcher changes them.
#ifndef DKGROUPSELECTDLG_H
#define DKGROUPSELECTDLG_H

#include <QDialog>
#include <QMap>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

typedef QMap<QString, QStringList> MapStringStringList;

class DKGroupSelectDlg : public QDialog
{
    Q_OBJECT

public:
    explicit DKGroupSelectDlg(QWidget* parent = nullptr);
    ~DKGroupSelectDlg() override;

    void setUserGroups(const MapStringStringList& groups);
    MapStringStringList selectedGroups() const;

    // The check box of a group, or null (for tests and the opener).
    QCheckBox* checkBox(const QString& lv1Name, const QString& lv2Name) const;
    static void setCheckBoxState(QCheckBox* box, bool checked, bool granted);
    // The box's text in this colour, or in the palette's for null.
    static void markCheckBox(QCheckBox* box, const char* colour);

public slots:
    void on_btn_clearSelect_clicked();
    void on_btn_cancel_clicked();
    void on_btn_save_clicked();
    void on_btn_selectAll_clicked();
    void on_btn_reverse_clicked();
    void customGroupBoxCustomContextMenuRequest(const QPoint& pos);
    void checkBoxClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setLv1GroupChecked(const QString& lv1Name, bool checked);
    void reverseLv1Group(const QString& lv1Name);
    void retranslateUi();

    QMap<QString, QGroupBox*> groupBoxes;
    QVBoxLayout* groupLayout = nullptr;

    QScrollArea* scrollArea = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QPushButton* btn_selectAll = nullptr;
    QPushButton* btn_reverse = nullptr;
    QPushButton* btn_clearSelect = nullptr;
    QPushButton* btn_save = nullptr;
    QPushButton* btn_cancel = nullptr;
};

#endif
