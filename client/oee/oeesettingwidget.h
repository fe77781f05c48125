// OEESettingWidget: the window "OEE 设置". It renames the server's ten
// unplanned-stop reasons and holds the quality rate (in memory only) that
// the OEE table uses.
#ifndef OEESETTINGWIDGET_H
#define OEESETTINGWIDGET_H

#include <QStringList>
#include <QWidget>

#include "dealtypes.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class OEESettingWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OEESettingWidget(QWidget* parent = nullptr);
    ~OEESettingWidget() override;

    static QStringList defaultItems();

    void setEditable(bool editable);
    bool isEditable() const { return editable; }
    void setPlanOutShutItems(const QStringList& names);
    void editPlanOutShutItemResult(bool result, bool showMessage, const QStringList& names);
    QLineEdit* nameEdit(int index) const;

    double qualityRate = 100.0;
    QStringList planOutShutItems;

public slots:
    void on_btn_qualityRate_clicked();
    void on_btn_restore_clicked();
    void on_btn_save_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    // Name edits past the server's list have no item to rename.
    void updateEnabled();

    bool editable = true;
    QLineEdit* lineEdit_qualityRate = nullptr;
    QPushButton* btn_qualityRate = nullptr;
    QComboBox* comboBox = nullptr;
    QPushButton* btn_save = nullptr;
    QPushButton* btn_restore = nullptr;
};

#endif
