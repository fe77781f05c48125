// The dashboard's dock area: six docks, the machines' work states and the
// day's plan rows. Every data call of the host is routed from here to the
// views that show it; production reports are credited to the plan rows and
// the day's sums handed to the charts.
#pragma once

#include <QDate>
#include <QMainWindow>
#include <QMap>
#include <QSet>
#include <QVariantList>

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
    // The next session announces again every order past its mark (the
    // host hides the dashboard, and its notices, when a session ends).
    void forgetAnnouncedOrders() { m_announcedOrders.clear(); }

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initDockWidgets();
    void resetDockLayout();
    void showPlanPage();

    Ui_ZVWorkshopManageMainPage* ui;
    QMap<QString, int> m_macStateMap;
    bool m_fullScreenFlag = false;
    ZVTableViewPlanPage* m_planPage = nullptr;
    QVariantList m_planDatas;
    // The day the rows belong to (the clock's date at the last initDatas);
    // reports are credited only while it is still today.
    QDate m_rowsDate;
    // Orders already announced as past their notify mark on m_announcedDay.
    // An order is announced when it passes its mark, not on every report
    // or reload while it stays past it.
    QSet<QString> m_announcedOrders;
    QDate m_announcedDay;
};

} // namespace zvworkshop
