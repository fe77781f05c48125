// ZVMacPage: one machine's day: its name and seven counters (pieces, plan
// rate, run time, processing time, spindle speed, bobbin thread total and
// used), the date controls, and two views: the run-time, area and
// processing charts (风格1) or the processing statistics (风格2). It asks the
// dispatcher for a day with getMacData, fills itself from the four answers
// and then follows the machine's pushes. A five-minute timer shared by all
// pages moves the date to the new day after midnight. GUI thread only.
#ifndef ZVMACPAGE_H
#define ZVMACPAGE_H

#include <QDate>
#include <QHash>
#include <QMap>
#include <QWidget>

#include <functional>

#include "dealtypes.h"

class QTimer;
namespace Ui {
class ZVMacPage;
}

class ZVMacPage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVMacPage(QWidget* parent = nullptr);
    ~ZVMacPage() override;

    void setCurrentMac(const QString& uuid, const QString& macName);
    void refresh();
    void resetData();
    void retranslate();

    QString currentUuid() const { return uuid; }
    QString currentMacName() const { return macName; }
    // The shown day as "yyyy-MM-dd".
    QString shownDate() const;
    // Whether a long day of records (or what came after it) is still being
    // taken in, a slice per idle turn.
    bool isTakingRecords() const { return !m_backlog.isEmpty(); }

    // The name of an abnormal stop reason from its kind and sub-number;
    // reasons outside the tables get a name made of both numbers.
    static QString reasonName(int kind, int sub);

    // The process-wide rollover timer (made by the first page).
    static QTimer* rolloverTimer();

public slots:
    void getMacPageRuntimeByDateResult(QString uuid, QString date, QMap<QString, int> mapRuntime);
    void getMacPageAbnByDateResult(QString uuid, QString date, QMap<int, int> mapAbn);
    void getMacPageAlarmByDateResult(QString uuid, QString date, QMap<QString, int> mapAlarm);
    void getMacPageProcessByDateResult(QString uuid, QString date, WorkLogList ltWorkLog);
    void updateProcess(QString uuid, QString macName, QString date, WorkLogList workLogList);
    void updateMacPlan(QString uuid, QString date, int count);
    void countPlanRate(int processCount, int planCount);
    void refreshConstructDate();
    void on_btn_next_clicked();
    void on_btn_previous_clicked();
    void dateEditChanged(QDate date);
    void on_btn_style1_clicked();
    void on_btn_style2_clicked();
    void on_btn_curDate_clicked();

public:
    void onUpdateAxisSpeed(const QString& uuid, int speed);
    void onUpdateBaseLineInfo(const QString& uuid, int total, int used);
    void onDeleteMacResult(bool result, const QStringList& uuids);
    // A group removed (here or elsewhere) takes its machines along: the
    // page lets go of its machine when that was one of them.
    void onMachineMayBeGone();
    // A machine renamed elsewhere: the page's heading follows its new name.
    void onUpdateMacState(const QString& uuid, int workState, const QString& name, const QString& ipAddr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool isShownDay(const QString& uuid, const QString& date) const;
    // Adds processing records to the counters and charts: now, or behind
    // the backlog when the day is long or something already waits.
    void addRecords(const WorkLogList& list, bool live);
    struct RecordBatch;
    // Takes up to max records of the batch; true when it is done.
    bool takeRecords(RecordBatch& batch, int max);
    // A long day is taken a slice per idle turn, and pushes that come
    // meanwhile (records, the plan) wait behind it, in order.
    void takeLater(const WorkLogList& list, bool live);
    void runBacklog();
    // The day's records less those already taken as live pushes.
    WorkLogList withoutPushedRuns(const WorkLogList& day);
    // Whether a message of a day's abnormal stops or alarms is to be added:
    // not when it answers a request for the shown day made before the
    // page's last refresh. `kind` names its count of answers due.
    struct DueAnswers {
        int abnormal = 0;
        int alarms = 0;
    };
    bool takeDayAnswer(int DueAnswers::*kind, int* stale, const QString& id, const QString& date);

    Ui::ZVMacPage* ui;
    QString uuid;
    QString macName;
    QDate m_rolloverDate; // the day the rollover last saw
    QList<std::function<bool()>> m_backlog; // each true when done
    QTimer* m_backlogTimer = nullptr;
    // The shown day's records came since the last reset. The server sends
    // the whole day in one answer, and the answer names only the machine
    // and the day: a second one for the same day is an earlier request's
    // answer arriving late (the user came back to this machine or day
    // before it came), and adding it would count the day twice.
    bool m_dayRecordsTaken = false;
    // The same holds for a day's abnormal stops and alarms, which are added
    // up too; but their messages also come as pushes of new stops, which
    // look the same. So the page counts, by machine and day, the requests
    // whose answer of each kind is still due (a server answers in the order
    // it is asked), and notes at each refresh how many of those for the
    // shown day were asked before it: that many of the answers that follow
    // are an earlier request's and are dropped. Clicking away and back
    // while the server is frozen, or while a paused client catches up,
    // otherwise showed the day's stops and alarms twice.
    QHash<QString, DueAnswers> m_dueAnswers;
    int m_staleAbnormal = 0;
    int m_staleAlarms = 0;
    // Runs pushed live for the shown day before its records came, by start
    // time. A run that ends as the day is asked for is pushed and then also
    // carried by the answer, which the server made after storing it. A
    // machine starts one run at a time, so a record of the answer with the
    // start, file, pieces and time of one of these is that same run.
    QHash<QString, QList<work_log>> m_pushedBeforeDay;
    // The stop reasons on show, by kind | sub << 8, under the name they
    // were shown with: a language switch renames them, so a stop pushed
    // after it adds to its reason instead of starting a second one.
    QMap<int, QString> m_shownReasons;
};

#endif
