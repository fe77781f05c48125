// The dashboard's top-level window: a painted title band with the banner,
// the title and a live clock over the main page; a one-second timer moves
// the clock, reports a change of the calendar day and recounts the machine
// states. It toggles between maximized and full screen and relays the main
// page's requests under its own signals.
//
// Production reports are handed on in slices of at most kReportBudgetMs,
// so a burst of them never holds the clock (or anything else) up; a
// machine's reports carry its whole day, so one still waiting is replaced
// by the next of the same machine. Every other data call first hands on
// what waits, so calls keep their order.
#pragma once

#include <QBasicTimer>
#include <QDate>
#include <QHash>
#include <QMap>
#include <QPixmap>
#include <QVariantList>
#include <QWidget>

namespace zvworkshop {

class ZVWorkshopManageMainPage;

class ZVWorkshopManagePage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVWorkshopManagePage(QWidget* parent = nullptr);

    void initDatas(const QVariantList& planData, const QVariantList& macInfo, const QVariantList& shutRows,
                   const QString& workBegin, const QString& workEnd, double workMinutes);
    void updateMacState(const QString& uuid, int workState, const QString& macName);
    void updateMacProcess(const QString& uuid, const QVariantList& values);
    void updateLv1Name(const QString& oldName, const QString& newName);
    void updateWorkTimeData(const QString& workBegin, const QString& workEnd, int workMinutes);
    void queryDatePlan(const QString& date, const QVariantList& rows);
    void retranslateUi();

    void setDateTimeLocLeft();
    void setDateTimeLocRight();

    ZVWorkshopManageMainPage* mainPage() const { return m_mainPage; }
    int titleHeight() const { return int(m_titleHeight); }
    int dateTimeLocPos() const { return m_dateTimeLocPos; }
    // The title band height for a window height: a tenth above 979 px, else 98.
    static int titleHeightFor(int windowHeight);
    // One tick of the clock timer, as the timer runs it.
    void tick();
    // What a tick repaints: the title band, and the clock where it reaches
    // below it.
    QRect clockBand() const;
    void toggleFullScreen();
    // Hands every waiting production report on now.
    void flushReports();
    // Hands on the machine's waiting report now, if it has one.
    void flushReportOf(const QString& uuid);
    int waitingReports() const { return m_reportOrder.size(); }

    static constexpr int kReportBudgetMs = 15;

signals:
    void sUpdateDateInit();
    void sQueryDatePlan(QDate date);
    void sAddDatePlan(QString date, QString planName, QString fileName, QMap<QString, int> mapMacCount,
                      int notifyNum);
    void sEditDatePlan(QString date, QString oldPlanName, QString newPlanName, QString oldFileName,
                       QString newFileName, QMap<QString, int> mapMacCount, int notifyNum);
    void sDelDatePlan(QString date, QString planName);
    void sPlanStopSettingShow();
    void sPlanWorkTimeSettingShow();

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ZVWorkshopManageMainPage* m_mainPage = nullptr;
    Qt::WindowFlags m_savedFlags;
    QColor m_bandColor = QColor(0, 7, 62);
    QColor m_middleColor = QColor(30, 55, 155);
    QPixmap m_banner;
    double m_topTitleFontSize = 35.0;
    double m_dateTimeFontSize = 18.0;
    QString m_clockFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    QString m_dayFormat = QStringLiteral("yyyy-MM-dd");
    int m_dateTimeLocPos = -1;
    int m_timerId = 0;
    double m_titleHeight = 98.0;
    QString m_currentDay;
    // Hands the machine's waiting report to the main page; the caller has
    // taken the machine out of m_reportOrder.
    void handOn(const QString& uuid);

    QStringList m_reportOrder;           // machines with a waiting report, oldest first
    QHash<QString, QVariantList> m_reports; // machine -> its latest waiting report
    QBasicTimer m_reportTimer;
};

} // namespace zvworkshop
