// OEEPlanWorkTimeSettingPage: the window "计划上下班时间设置", one for the
// whole program. It lists the effective dates of planned working time,
// shows the week in force on the chosen date, stores a changed week under
// that date and deletes a date; it changes only when the dispatcher reports
// the server's answer.
#ifndef OEEPLANWORKTIMESETTINGPAGE_H
#define OEEPLANWORKTIMESETTINGPAGE_H

#include <QMap>
#include <QModelIndex>
#include <QStandardItemModel>
#include <QWidget>

#include "dealtypes.h"
#include "oeesinglewindow.h"

class QLabel;
class QPushButton;
class QTableView;
class ZVDateTimeEdit;

// The single window (instance(), showInstance(), hideInstance() and
// setEditableRight()) reads the session's work times afresh when opened.
class OEEPlanWorkTimeSettingPage : public QWidget, public OEESingleWindow<OEEPlanWorkTimeSettingPage>
{
    Q_OBJECT
    friend class OEESingleWindow<OEEPlanWorkTimeSettingPage>;

public:
    explicit OEEPlanWorkTimeSettingPage(QWidget* parent = nullptr);
    ~OEEPlanWorkTimeSettingPage() override;

    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    // The effective date in force on date: the latest stored one not later
    // than it, empty when none.
    static QString dateInForce(const QStringList& ascendingDates, const QString& date);

    QStandardItemModel* dates() { return &dateModel; }
    const QMap<QString, MapIdxWorkTime>& weeks() const { return dateWorkTimes; }
    ZVDateTimeEdit* dateField() const { return widget_planWorkDate; }
    QTableView* dateTable() const { return tableView_planWorkDate; }
    QLabel* label(const char* pattern, int weekday) const;
    // Deletes the stored date of a row, as the row's menu does.
    void deleteDate(int row);

public slots:
    void delPlanWorkTimeResult(bool result, bool showMessage, const QString& date);
    void editDatePlanWorkTimeResult(bool result, bool showMessage, const QString& date,
                                    const MapIdxWorkTime& mapIdxWorkTime);
    void on_tableView_planWorkDate_clicked(const QModelIndex& index);
    void planWorkDateChanged(const QString& date);
    void planWorkDateMenuRequested(const QPoint& pos);
    void on_btn_planWorkPrev_clicked();
    void on_btn_planWorkNext_clicked();
    void on_btn_modify_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    QStringList storedDates() const;
    // The dispatcher's work-time dates and weeks, as the date list.
    void fillDates();
    // The date list afresh, and the week in force on the shown date.
    void reload();

    QStandardItemModel dateModel;
    QMap<QString, MapIdxWorkTime> dateWorkTimes;
    bool m_editable = true;

    QPushButton* btn_planWorkPrev = nullptr;
    ZVDateTimeEdit* widget_planWorkDate = nullptr;
    QPushButton* btn_planWorkNext = nullptr;
    QTableView* tableView_planWorkDate = nullptr;
    QPushButton* btn_modify = nullptr;
};

#endif
