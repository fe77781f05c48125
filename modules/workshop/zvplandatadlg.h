// The modal dialog in which the operator adds or edits one plan order of a
// day: name, file, total, notify percentage, and the pieces per machine.
// It checks only what it sees: a file is given, the total is not 0 and the
// machines' counts add up exactly to it. The caller sends the request.
//
// Counts and the total take at most nine digits; sums are kept in 64 bits
// (a sum past INT_MAX never equals a total). A count row belongs to its
// machine through the uuid in its label's tool tip, so two machines of one
// name stay apart.
#pragma once

#include <QDialog>
#include <QMap>
#include <QPointer>

class QCheckBox;
#include <QCompleter>
class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace zvworkshop {

class Ui_ZVPlanDataDlg;

class ZVPlanDataDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ZVPlanDataDlg(QWidget* parent = nullptr);
    ~ZVPlanDataDlg() override;

    void setMacData(const QStringList& macUuids, const QMap<QString, QString>& macNames);
    void setPlanData(const QString& planName, const QString& fileName, const QMap<QString, int>& macCounts,
                     int notifyNum);
    void getPlanData(QString& planName, QString& fileName, QMap<QString, int>& macCounts, int& notifyNum) const;

    Q_INVOKABLE bool messageBoxAndResult(const QString& title, const QString& content, const QString& btn1,
                                         const QString& btn2);
    Q_INVOKABLE bool messageBoxAndResult(const QString& title, const QString& content, const QString& btn1);
    void setCountMismatch(bool mismatch);

    const Ui_ZVPlanDataDlg* form() const { return ui; }
    QCompleter* completer() const { return m_completer; }
    QList<QCheckBox*> machineBoxes() const;
    // The count rows in order: (name label, count field).
    QList<QPair<QLabel*, QLineEdit*>> countRows() const;

    // The integer value of a text, 0 when it does not convert.
    static qint64 valueOf(const QString& text);

public slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();
    void on_lineEdit_planCount_textChanged(const QString& arg1);

private:
    void searchHighlight(const QString& text);
    void machineClicked(QCheckBox* box, bool checked);
    QLineEdit* addCountRow(const QString& name, const QString& uuid, const QString& count);
    void chainRows();
    void keepRoomForContents();
    void updateSum();

    Ui_ZVPlanDataDlg* ui;
    QPointer<QCompleter> m_completer;
};

} // namespace zvworkshop
