// OEEPlanShutSettingPage: the window "计划停机项设置", one for the whole
// program. It shows the planned-stop items of the date node in force on the
// shown date and adds, edits and deletes them on the server; it changes
// only when the dispatcher reports the server's answer.
#ifndef OEEPLANSHUTSETTINGPAGE_H
#define OEEPLANSHUTSETTINGPAGE_H

#include <QVariantList>
#include <QWidget>

#include "dealtypes.h"
#include "oeeplanstopdatamodel.h"
#include "oeesinglewindow.h"

class QComboBox;
class QPushButton;
class QTableView;
class ZVDateTimeEdit;

// The single window (instance(), showInstance(), hideInstance() and
// setEditableRight()) reads the session's dates and stops afresh when opened.
class OEEPlanShutSettingPage : public QWidget, public OEESingleWindow<OEEPlanShutSettingPage>
{
    Q_OBJECT
    friend class OEESingleWindow<OEEPlanShutSettingPage>;

public:
    explicit OEEPlanShutSettingPage(QWidget* parent = nullptr);
    ~OEEPlanShutSettingPage() override;

    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    OEEPlanStopDataModel* model() { return &tableModel; }
    QTableView* view() const { return tableView; }
    ZVDateTimeEdit* dateField() const { return widget_planShutDate; }
    QComboBox* nodeList() const { return comboBox; }

public slots:
    void getDatePlanDatas(const QString& date, const QVariantList& values);
    void on_btn_addPlanShut_clicked();
    void addPlanShutItemResult(bool result, bool showMessage, const QString& planShutItem, const QString& date,
                               const QMap<int, QVariantList>& mapWeekdayValue, const QStringList& uuids);
    void on_btn_editPlanShut_clicked();
    void editPlanShutItemResult(bool result, bool showMessage, const QString& oldShutItem, const QString& newShutItem,
                                const QString& date, const QMap<int, QVariantList>& mapWeekdayValue,
                                const QStringList& uuids);
    void on_btn_delPlanShut_clicked();
    void delPlanShutItemResult(bool result, bool showMessage, const QString& planShutItem);
    void on_btn_delDatePlanShut_clicked();
    void delPlanShutByDateResult(bool result, bool showMessage, const QString& date);
    void on_btn_planShutPrev_clicked();
    void on_btn_planShutNext_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void spreadColumns();
    void dateChanged();
    void nodeChanged(const QString& text);
    void addDateNode(const QString& date);
    // The dispatcher's planned-stop dates as the node list.
    void fillNodes();
    // The node list afresh, and the stops of the shown date.
    void reload();
    // The selected row; -1, after telling the user `missing`, when none is.
    int selectedRowOrTell(const QString& missing) const;
    // Sends an edit and waits for its answer behind the busy dialog titled
    // busyTitle. Without a session nothing is sent and the edit is reported
    // as failed with failure (a text ending in %1), as a refused one is.
    void send(const QString& busyTitle, const QString& failure, const char* method, QGenericArgument a0,
              QGenericArgument a1 = QGenericArgument(), QGenericArgument a2 = QGenericArgument(),
              QGenericArgument a3 = QGenericArgument(), QGenericArgument a4 = QGenericArgument(),
              QGenericArgument a5 = QGenericArgument());
    void report(bool showMessage, const QString& text, bool result);

    OEEPlanStopDataModel tableModel;
    OEEPlanStopDataDelegate* delegate = nullptr;
    bool m_editable = true;
    // Whether the shown date has a node in force whose rows were asked for;
    // once a date without one emptied the table, a late answer for the
    // node still current in the list must not fill it again.
    bool m_rowsAwaited = false;

    QPushButton* btn_planShutPrev = nullptr;
    ZVDateTimeEdit* widget_planShutDate = nullptr;
    QPushButton* btn_planShutNext = nullptr;
    QComboBox* comboBox = nullptr;
    QPushButton* btn_addPlanShut = nullptr;
    QPushButton* btn_editPlanShut = nullptr;
    QPushButton* btn_delPlanShut = nullptr;
    QPushButton* btn_delDatePlanShut = nullptr;
    QTableView* tableView = nullptr;
};

#endif
