// Ui_DKFileDockPage: the form of the machine file page, built in code with
// the object names the page's slots are connected by.
#ifndef DKFILEDOCKPAGEFORM_H
#define DKFILEDOCKPAGEFORM_H

#include <QCoreApplication>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QString;
class QWidget;

class Ui_DKFileDockPage
{
    // The form's texts belong to the page's catalogue context, the one the
    // page's own tr() uses; declared here so the extraction files them there too.
    Q_DECLARE_TR_FUNCTIONS(DKFileDockPage)

public:
    QGridLayout* gridLayout = nullptr;
    QComboBox* cbx_exportFileType = nullptr;
    QPushButton* btn_export = nullptr;
    QWidget* widget_tool = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QPushButton* btn_start = nullptr;
    QPushButton* btn_pause = nullptr;
    QPushButton* btn_cancel = nullptr;
    QComboBox* cbx_FileType = nullptr;
    QPushButton* btn_rename = nullptr;
    QPushButton* btn_execute = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* tab_tsfing = nullptr;
    QWidget* tab_tsfSuc = nullptr;
    QWidget* tab_tsfFail = nullptr;
    QTableWidget* tableWidget_tsfing = nullptr;
    QTableWidget* tableWidget_tsfSuc = nullptr;
    QTableWidget* tableWidget_tsfFail = nullptr;
    QPushButton* btn_FileUpload = nullptr;
    QPushButton* btn_FileDownload = nullptr;
    QPushButton* btn_delete = nullptr;
    QPushButton* btn_exchangeFile = nullptr;
    QPushButton* btn_transferSharedFile = nullptr;
    QTableWidget* listWidFileList = nullptr;

    void setupUi(QWidget* page);
    void retranslateUi(QWidget* page);
    // The task tables beside the controls (the usual place) or below them
    // across the page, with the file list beside the buttons.
    void arrange(bool tasksBelow);
    bool tasksBelow = false;
    // Width of the two columns of controls at the left, as laid out.
    int controlsWidth() const;

    // The export kinds of cbx_exportFileType in the current language
    // (0 on/off record, 1 processing log, 2 alarm log).
    static QString exportKindText(int kind);
};

#endif
