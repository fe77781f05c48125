// The plan dialogs: ZVSetPlanDlg enters a new plan (a file, a total and a
// count per chosen machine that must add up to it), ZVEditPlanDlg changes
// one plan's count and notice percentage. Both are run for one exec() and
// read through getters; they emit nothing.
#ifndef ZVPLANDIALOGS_H
#define ZVPLANDIALOGS_H

#include <QDialog>
#include <QMap>
#include <QStringList>

class QCompleter;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace zvplan {

namespace Ui {
class ZVSetPlanDlg;
class ZVEditPlanDlg;
}

class ZVSetPlanDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ZVSetPlanDlg(QWidget* parent = nullptr);
    ~ZVSetPlanDlg() override;

    void setMacData(const QStringList& macUuids, const QMap<QString, QString>& macNames);
    void getPlanData(QString& fileName, QMap<QString, int>& mapMacCount, int& notifyNum);

    Q_INVOKABLE static bool messageBoxAndResult(QString title, QString content, QString btn1, QString btn2);
    Q_INVOKABLE static bool messageBoxAndResult(QString title, QString content, QString btn1);

    // For tests and the demo: the form's widgets.
    Ui::ZVSetPlanDlg* form() const { return ui; }
    QList<QCheckBox*> machineBoxes() const;
    // The count field of a machine's row (null when it has none).
    QLineEdit* countField(const QString& uuid) const;

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();
    void on_lineEdit_planCount_textChanged(const QString& arg1);

private:
    void highlightSearch(const QString& text);
    void toggleRow(QCheckBox* box, bool checked);
    void chainRows();
    void sumCounts();
    void colour(bool over);

    Ui::ZVSetPlanDlg* ui;
    QCompleter* completer = nullptr;
};

class ZVEditPlanDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ZVEditPlanDlg(QWidget* parent = nullptr);
    ~ZVEditPlanDlg() override;

    void setPlanInfo(const QString& uuid, const QString& macName, const QString& fileName, int count, int notifyNum);
    int planCount() const;
    int notifyNum() const;

    Ui::ZVEditPlanDlg* form() const { return ui; }

private:
    Ui::ZVEditPlanDlg* ui;
};

} // namespace zvplan

#endif
