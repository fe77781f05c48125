// The dashboard's dock area: six docks, the machines' work states and the
// day's plan rows. Every data call of the host is routed from here to the
// views that show it; production reports are credited to the plan rows and
// the day's sums handed to the charts.
#pragma once

#include <QDate>
#include <QHash>
#include <QMainWindow>
#include <QMap>
#include <QSet>
#include <QVariantList>
#include <QVector>

#include <functional>

class QMenu;

namespace zvworkshop {

class Ui_ZVWorkshopManageMainPage;
class ZVTableViewPlanPage;

class ZVWorkshopManageMainPage : public QMainWindow
{
    Q_OBJECT

public:
    explicit ZVWorkshopManageMainPage(QWidget* parent = nullptr);
    ~ZVWorkshopManageMainPage() override;

    void initDatas(const QVariantList& planData, const QVariantList& macInfo, const QVariantList& shutRows,
                   const QString& workBegin, const QString& workEnd, double workMinutes);
    void updateMacState(const QString& uuid, int workState, const QString& macName);
    void updateMacProcess(const QString& uuid, const QVariantList& values);
    void updateLv1Name(const QString& oldName, const QString& newName);
    void updateWorkTimeData(const QString& workBegin, const QString& workEnd, int workMinutes);
    void queryDatePlan(const QString& date, const QVariantList& rows);
    void updateMacStateCount();
    // Lets the views that read the clock follow it (the window's tick).
    void followClock();
    void updatePlanStatistics();
    // The start data has been asked for (the window's new day): reports
    // wait for its answer instead of asking once more.
    void noteStartDataAsked() { m_startDataAsked = true; }
    // The next session announces again every order past its mark (the
    // host hides the dashboard, and its notices, when a session ends).
    void forgetAnnouncedOrders()
    {
        m_announcedOrders.clear();
        m_announcedForgotten = true;
    }

    void setFullScreenFlag(bool on) { m_fullScreenFlag = on; }
    bool fullScreenFlag() const { return m_fullScreenFlag; }

    // The dashboard menu with its entries wired; the caller runs and deletes it.
    QMenu* createContextMenu();
    // How a menu is run: by default exec() at the position; a test answers it.
    static void setMenuRunner(std::function<QAction*(QMenu*, const QPoint&)> runner);

    QVariantList planDatas() const { return m_planDatas; }
    QMap<QString, int> macStates() const { return m_macStateMap; }
    ZVTableViewPlanPage* planPage() const { return m_planPage; }
    const Ui_ZVWorkshopManageMainPage* form() const { return ui; }

    void contextMenuEvent(QContextMenuEvent* event) override;

signals:
    void sChangedTitleFontSize(QString title);
    void sChangedDateTimeFontSize(QString title);
    void sChangedDateTimeLocPos(int pos);
    void sCheckFullScreen();
    void sSaveKeyAttr(QString key, QString attr);
    void sQueryDatePlan(QDate date);
    void sAddDatePlan(QString date, QString planName, QString fileName, QMap<QString, int> mapMacCount,
                      int notifyNum);
    void sEditDatePlan(QString date, QString oldPlanName, QString newPlanName, QString oldFileName,
                       QString newFileName, QMap<QString, int> mapMacCount, int notifyNum);
    void sDelDatePlan(QString date, QString planName);
    void sPlanStopSettingShow();
    void sPlanWorkTimeSettingShow();
    // The rows held are of another day than the reports coming in: the
    // start data should be asked for again.
    void sRowsOfAnotherDay();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void initDockWidgets();
    void retranslateDockTitles();
    void resetDockLayout();
    void showPlanPage();
    static QDate rowsDay(const QVariantList& rows);
    // Credits a report to the machine's rows and moves the day's sums by
    // what it changed, announcing the orders it takes past their mark.
    void creditReport(const QString& uuid, const QVariantList& values, const QDate& today);
    void announceOrder(int order, const QDate& today);

    Ui_ZVWorkshopManageMainPage* ui;
    QMap<QString, int> m_macStateMap;
    bool m_fullScreenFlag = false;
    ZVTableViewPlanPage* m_planPage = nullptr;
    QVariantList m_planDatas;
    // The day the rows belong to (their own date, else the clock's date at
    // the last initDatas; none without rows); reports are credited only
    // while it is today.
    QDate m_rowsDate;
    // The day the rows were last asked for again because of it.
    QDate m_askedAgainOn;
    // A request for the start data is out and unanswered; the first one
    // goes out when the dashboard opens.
    bool m_startDataAsked = true;
    // Orders already announced as past their notify mark on m_announcedDay.
    // An order is announced when it passes its mark, not on every report
    // or reload while it stays past it.
    QSet<QString> m_announcedOrders;
    QDate m_announcedDay;
    // Set when the announced orders were forgotten: the next recount
    // announces every order past its mark, not only those a report moved.
    bool m_announcedForgotten = false;

    // The day's sums as the charts show them, kept by updatePlanStatistics()
    // and moved by each report.
    struct Sum {
        qint64 ordered = 0;
        qint64 produced = 0;
        int notify = 0;
    };
    QHash<QString, QVector<int>> m_machineRows; // uuid -> its rows in m_planDatas
    QVector<int> m_orderOfRow;                  // row -> place in m_orderNames
    QVector<int> m_groupOfRow;                  // row -> place in m_groupNames
    QStringList m_orderNames;                   // in order of first appearance
    QStringList m_groupNames;
    QVector<Sum> m_orderSums;
    QVector<Sum> m_groupSums;
    qint64 m_totalOrdered = 0;
    qint64 m_totalProduced = 0;
    QVariantList m_orderBars;
    QVariantList m_groupBars;
};

} // namespace zvworkshop
