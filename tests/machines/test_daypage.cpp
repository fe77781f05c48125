// The machine day page, driven by the dispatcher's signals emitted here (in
// the GUI thread they reach the page at once), and the data window around it.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QLocale>

#include "dkchartviewitem.h"
#include "dkmachinepage.h"
#include "local_zone.h"
#include "qdealcenter.h"
#include "zvmacclock.h"
#include "zvmacdatapage.h"
#include "zvmacpage.h"
#include "zvmacprocess.h"
#include "zvmacprocessabnareachart.h"
#include "zvmacruntime.h"

namespace {

const QString kUuid = QStringLiteral("uuid-A01");

work_log record(const QString& file, const QString& start, int count, int seconds)
{
    work_log w;
    w.fileName = file;
    w.startTime = start;
    w.count = count;
    w.seconds = seconds;
    return w;
}

class DayPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page.setCurrentMac(kUuid, QStringLiteral("A-01"));
        today = page.shownDate();
    }

    QString text(const char* name) const
    {
        auto* l = page.findChild<QLabel*>(QLatin1String(name));
        return l ? l->text() : QStringLiteral("<missing>");
    }
    template <typename T>
    T* child(const char* name) const
    {
        return page.findChild<T*>(QLatin1String(name));
    }
    QString at(int hour) const { return today + QStringLiteral(" %1:00:00").arg(hour, 2, 10, QLatin1Char('0')); }
    DKMachinePage* stats() const { return child<DKMachinePage>("page_style2"); }
    const SeriesData& column(int c) const { return child<ZVMacProcessAbnAreaChart>("cv_processAbn")->column(c); }

    QDealCenter* dealer = QDealCenter::instance();
    ZVMacPage page;
    QString today;
};

} // namespace

TEST_F(DayPage, StartsEmptyOnTodayInView1)
{
    EXPECT_EQ(text("label_macName"), "");
    EXPECT_EQ(text("label_totalProcess"), "0");
    EXPECT_EQ(text("label_planRate"), "0%(0/0)");
    EXPECT_EQ(text("label_runTime"), "00:00:00");
    EXPECT_EQ(today, QLocale::c().toString(zvmacclock::today(), QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(child<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    EXPECT_TRUE(child<QPushButton>("btn_style1")->isChecked());
    EXPECT_EQ(ZVMacPage::rolloverTimer()->interval(), 300000);
    EXPECT_TRUE(ZVMacPage::rolloverTimer()->isActive());
}

TEST_F(DayPage, PlanRateTruncatesAndCountsLivePushesOverThePlan)
{
    const struct {
        int pieces, plan;
        const char* shown;
    } rates[] = {{3, 8, "37%(3/8)"}, {5, 10, "50%(5/10)"}, {7, 0, "0%(7/0)"}, {INT_MAX, 1, "2.14748e+09%(2147483647/1)"}};
    for (const auto& r : rates) {
        page.countPlanRate(r.pieces, r.plan);
        EXPECT_EQ(text("label_planRate"), QLatin1String(r.shown));
    }
    page.resetData();
    // A day result leaves the plan rate alone; a live push before any plan
    // counts over a plan of 0; then the plan push.
    emit dealer->sGetMacPageProcessByDateResult(kUuid, today, {record("A", at(8), 3, 60)});
    EXPECT_EQ(text("label_planRate"), "0%(0/0)");
    emit dealer->sUpdateProcess(kUuid, "A-01", today, {record("A", at(9), 1, 30)});
    EXPECT_EQ(text("label_planRate"), "0%(4/0)");
    EXPECT_EQ(text("label_totalProcess"), "4");
    emit dealer->sUpdateMacPlan(kUuid, today, 8);
    EXPECT_EQ(text("label_planRate"), "50%(4/8)");
    emit dealer->sUpdateProcess(kUuid, "A-01", today, {record("A", at(10), 2, 30)});
    EXPECT_EQ(text("label_planRate"), "75%(6/8)");
    // Another day's plan changes nothing.
    emit dealer->sUpdateMacPlan(kUuid, "2000-01-01", 100);
    EXPECT_EQ(text("label_planRate"), "75%(6/8)");
}

// A long day is taken a slice per idle turn; the plan and a live record
// pushed meanwhile wait behind it, so the rate counts the whole day and the
// live record comes last. A reset drops what was still to be taken.
TEST_F(DayPage, LongDayIsTakenInSlicesWithLaterPushesBehindIt)
{
    page.resetData();
    WorkLogList day;
    const QDateTime midnight(QDate::fromString(today, "yyyy-MM-dd"), QTime(0, 0));
    for (int i = 0; i < 6000; ++i)
        day.append(record(QStringLiteral("F%1").arg(i % 3), QLocale::c().toString(midnight.addSecs(i * 10), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                          1, 2));
    emit dealer->sGetMacPageProcessByDateResult(kUuid, today, day);
    EXPECT_TRUE(page.isTakingRecords());
    EXPECT_NE(text("label_totalProcess"), "6000");
    emit dealer->sUpdateMacPlan(kUuid, today, 12000);
    emit dealer->sUpdateProcess(kUuid, "A-01", today, {record("L", at(23), 5, 1)});
    EXPECT_EQ(text("label_planRate"), "0%(0/0)");
    QTRY_VERIFY(!page.isTakingRecords());

    EXPECT_EQ(text("label_totalProcess"), "6005");
    EXPECT_EQ(text("label_planRate"), "50%(6005/12000)");
    EXPECT_EQ(text("label_processTime"), "03:20:01");
    const auto* process = child<ZVMacProcess>("cv_process");
    ASSERT_EQ(process->records().size(), 6001);
    EXPECT_EQ(process->records().last()->fileName, "L");
    EXPECT_EQ(process->records().at(5999)->count, 2000); // F2's running total
    EXPECT_EQ(column(0).total, 6005);
    EXPECT_EQ(column(0).bucketMap.keys(), (QStringList{"F0", "F1", "F2", "L"}));

    emit dealer->sGetMacPageProcessByDateResult(kUuid, today, day);
    page.resetData();
    EXPECT_FALSE(page.isTakingRecords());
    QCoreApplication::processEvents();
    EXPECT_EQ(text("label_totalProcess"), "0");
    EXPECT_TRUE(process->records().isEmpty());
}

TEST_F(DayPage, RunTimeSumsPeriodsAndReplacesRepeatedOnes)
{
    const struct {
        QMap<QString, int> periods;
        const char* shown;
    } cases[] = {
        {{{at(1), 86399}}, "23:59:59"},
        {{{at(1), 86400}}, "24:00:00"},
        {{{at(1), 90000}}, "01:00:00(+1)"},
        {{{at(1), 100000}, {at(2), 80000}}, "02:00:00(+2)"},
    };
    for (const auto& c : cases) {
        page.resetData();
        emit dealer->sGetMacPageRuntimeByDateResult(kUuid, today, c.periods);
        EXPECT_EQ(text("label_runTime"), QLatin1String(c.shown));
    }
    page.resetData();
    emit dealer->sGetMacPageRuntimeByDateResult(kUuid, today, {{at(8), 3600}, {at(10), 1800}});
    emit dealer->sGetMacPageRuntimeByDateResult(kUuid, today, {{at(8), 7200}}); // the same period, longer
    EXPECT_EQ(text("label_runTime"), "02:30:00");
    EXPECT_EQ(child<ZVMacRuntime>("cv_runtime")->periods().size(), 2);
}

TEST_F(DayPage, ProcessingTimeWrapsAndRecordsReachChartsAndStatistics)
{
    page.refresh(); // keys the statistics page (not logged in: nothing is sent)
    EXPECT_EQ(text("label_macName"), "A-01");
    emit dealer->sGetMacPageProcessByDateResult(
        kUuid, today, {record("A", at(8), 3, 60000), record("B", at(9), 2, 30000)});
    EXPECT_EQ(text("label_totalProcess"), "5");
    EXPECT_EQ(text("label_processTime"), "01:00:00"); // 90000 s wrap at 24 hours
    EXPECT_EQ(child<ZVMacProcess>("cv_process")->records().size(), 2);
    EXPECT_EQ(column(0).total, 5);
    EXPECT_EQ(column(1).total, 90000);
    ASSERT_TRUE(stats()->fileStatistic("A"));
    EXPECT_EQ(stats()->fileStatistic("A")->count, 3);
}

TEST_F(DayPage, ShownDayTestKeepsOtherDaysAndMachinesOut)
{
    page.refresh();
    const QString yesterday = QLocale::c().toString(QDate::fromString(today, "yyyy-MM-dd").addDays(-1), QStringLiteral("yyyy-MM-dd"));
    emit dealer->sGetMacPageProcessByDateResult(kUuid, yesterday, {record("A", at(8), 3, 60)});
    emit dealer->sGetMacPageProcessByDateResult("other", today, {record("A", at(8), 3, 60)});
    emit dealer->sGetMacPageRuntimeByDateResult(kUuid, yesterday, {{at(8), 60}});
    emit dealer->sGetMacPageAlarmByDateResult("other", today, {{"断线", 2}});
    emit dealer->sGetMacPageAbnByDateResult(kUuid, yesterday, {{7 | 3 << 16, 60}});
    emit dealer->sUpdateProcess("", "A-01", today, {record("A", at(8), 3, 60)});
    EXPECT_EQ(text("label_totalProcess"), "0");
    EXPECT_EQ(text("label_runTime"), "00:00:00");
    EXPECT_EQ(column(2).total, 0);
    EXPECT_EQ(stats()->fileStatistic("A"), nullptr);

    // Looking at yesterday, a live push for today changes no counter but
    // reaches the statistics page, which applies its own key.
    page.findChild<QDateEdit*>("dateEdit")->setDate(QDate::fromString(yesterday, "yyyy-MM-dd"));
    EXPECT_EQ(stats()->keyDate(), yesterday);
    emit dealer->sUpdateProcess(kUuid, "A-01", today, {record("A", at(8), 3, 60)});
    EXPECT_EQ(text("label_totalProcess"), "0");
    stats()->setMacDate(kUuid, today);
    emit dealer->sUpdateProcess(kUuid, "A-01", today, {record("A", at(8), 3, 60)});
    EXPECT_EQ(text("label_totalProcess"), "0");
    ASSERT_TRUE(stats()->fileStatistic("A"));
    EXPECT_EQ(stats()->fileStatistic("A")->count, 3);

    // Speed and bobbin pushes compare the machine only.
    emit dealer->sUpdateAxisSpeed(kUuid, 850);
    emit dealer->sUpdateAxisSpeed("other", 1);
    emit dealer->sUpdateBaseLineInfo(kUuid, 400, 120);
    EXPECT_EQ(text("label_speed"), "850");
    EXPECT_EQ(text("label_totalBobbinThread"), "400");
    EXPECT_EQ(text("label_curBobbinThread"), "120");
}

// A machine renamed while its day is shown: the heading follows the state
// push that carries the new name; pushes of other machines and pushes
// without a name leave it.
TEST_F(DayPage, HeadingFollowsARenamePushedForTheShownMachine)
{
    page.refresh();
    ASSERT_EQ(text("label_macName"), "A-01");
    struct Push {
        QString uuid;
        QString name;
        const char* shown;
    };
    const Push pushes[] = {
        {QStringLiteral("other"), QStringLiteral("B-09"), "A-01"},
        {kUuid, QString(), "A-01"},
        {kUuid, QStringLiteral("A-01 新名"), "A-01 新名"},
    };
    for (const Push& p : pushes) {
        emit dealer->sUpdateMacState(p.uuid, 2, p.name, QStringLiteral("192.168.10.101"));
        EXPECT_EQ(text("label_macName"), p.shown);
    }
    // The next refresh (another day) keeps the new name.
    page.findChild<QDateEdit*>("dateEdit")->setDate(page.findChild<QDateEdit*>("dateEdit")->date().addDays(-1));
    EXPECT_EQ(text("label_macName"), "A-01 新名");
}

TEST_F(DayPage, AbnormalReasonsAreNamedFromKindAndSub)
{
    const struct {
        int kind, sub;
        const char* name;
    } names[] = {
        {7, 2, "其他"},   {1, 0, "设备故障"}, {100, 2, "换料"}, {100, 1, "离岗"}, {2, 3, "球线"},
        {2, 4, "尺寸"},   {6, 9, "断针"},     {0, 0, "原因0-0"}, {100, 3, "原因100-3"},
        {2, 5, "原因2-5"}, {8, 1, "原因8-1"}, {255, 255, "原因255-255"},
    };
    for (const auto& n : names)
        EXPECT_EQ(ZVMacPage::reasonName(n.kind, n.sub), QString::fromUtf8(n.name)) << n.kind << "/" << n.sub;

    page.resetData();
    // kind 7, sub 2, 3 stops of 120 s; kind 2 sub 3 once; 65535 stops of
    // an unknown kind: the stop count is unsigned.
    emit dealer->sGetMacPageAbnByDateResult(kUuid, today,
                                            {{7 | 2 << 8 | 3 << 16, 120}, {2 | 3 << 8 | 1 << 16, 30}, {int(0xFFFF0009), 5}});
    emit dealer->sGetMacPageAlarmByDateResult(kUuid, today, {{"断线", 2}});
    EXPECT_EQ(column(2).total, 3 + 1 + 65535 + 2);
    EXPECT_EQ(column(3).total, 155);
    EXPECT_TRUE(column(2).bucketMap.contains("其他"));
    EXPECT_TRUE(column(2).bucketMap.contains("球线"));
    EXPECT_TRUE(column(2).bucketMap.contains("原因9-0"));
    EXPECT_TRUE(column(2).bucketMap.contains("断线"));
}

// Stops and alarms are added per message, and pushes of new stops come as
// the same message: an answer to a request for the shown day made before
// the last refresh adds nothing, a push after it does, and at the end of a
// session (no machine) the answers still due are forgotten.
TEST_F(DayPage, StopsAndAlarmsOfAnEarlierRequestForTheDayAreAddedOnce)
{
    const QMap<int, int> stop{{7 | 1 << 16, 60}};
    const QMap<QString, int> alarm{{QStringLiteral("断线"), 2}};
    page.refresh();
    page.refresh(); // the user came back before the first answer
    for (int answer = 0; answer < 2; ++answer) {
        emit dealer->sGetMacPageAbnByDateResult(kUuid, today, stop);
        emit dealer->sGetMacPageAlarmByDateResult(kUuid, today, alarm);
    }
    EXPECT_EQ(column(3).total, 60);
    EXPECT_EQ(column(2).total, 1 + 2);
    emit dealer->sGetMacPageAbnByDateResult(kUuid, today, {{7 | 1 << 16, 30}}); // a new stop
    EXPECT_EQ(column(3).total, 90);
    EXPECT_EQ(column(2).total, 1 + 2 + 1);

    page.refresh(); // its answers never come: the session ends
    page.setCurrentMac(QString(), QString());
    page.refresh();
    page.setCurrentMac(kUuid, QStringLiteral("A-01"));
    page.refresh();
    emit dealer->sGetMacPageAbnByDateResult(kUuid, today, stop);
    emit dealer->sGetMacPageAlarmByDateResult(kUuid, today, alarm);
    EXPECT_EQ(column(3).total, 60);
    EXPECT_EQ(column(2).total, 1 + 2);
}

// Reason names in the other language, for the switch below.
class ReasonsInEnglish : public QTranslator
{
public:
    explicit ReasonsInEnglish(const QString& template_ = QStringLiteral("Waiting for template"))
        : m_template(template_)
    {
    }
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        if (qstrcmp(context, "ZVMacPage") != 0)
            return {};
        const QString text = QString::fromUtf8(source);
        if (text == QString::fromUtf8("等待模板"))
            return m_template;
        if (text == QString::fromUtf8("原因%1-%2"))
            return QStringLiteral("Reason %1-%2");
        return {};
    }

private:
    QString m_template;
};

// A language switch renames the reasons on show, and a stop pushed after
// it adds to its reason's segment instead of opening a second one.
TEST_F(DayPage, LanguageSwitchRenamesTheReasonsOnShow)
{
    page.resetData();
    emit dealer->sGetMacPageAbnByDateResult(kUuid, today, {{3 | 0 << 8 | 2 << 16, 100}, {9 | 1 << 8 | 1 << 16, 7}});
    emit dealer->sGetMacPageAlarmByDateResult(kUuid, today, {{"断线", 4}});
    ReasonsInEnglish english;
    QCoreApplication::installTranslator(&english);
    page.retranslate();
    emit dealer->sGetMacPageAbnByDateResult(kUuid, today, {{3 | 0 << 8 | 1 << 16, 50}});
    QCoreApplication::removeTranslator(&english);

    for (int c : {2, 3}) {
        const SeriesData& s = column(c);
        EXPECT_FALSE(s.bucketMap.contains(QString::fromUtf8("等待模板"))) << c;
        ASSERT_TRUE(s.bucketMap.contains("Waiting for template")) << c;
        ASSERT_TRUE(s.bucketMap.contains("Reason 9-1")) << c;
        EXPECT_EQ(s.values.at(s.bucketMap.value("Waiting for template")->index), c == 2 ? 3 : 150) << c;
        EXPECT_EQ(s.values.at(s.bucketMap.value("Reason 9-1")->index), c == 2 ? 1 : 7) << c;
    }
    // Alarm texts come from the machine and keep their names.
    EXPECT_TRUE(column(2).bucketMap.contains(QString::fromUtf8("断线")));
    EXPECT_EQ(column(2).bucketMap.size(), 3);
    EXPECT_EQ(column(2).total, 3 + 1 + 4);

    // Back to the source language: the names return, and a new day starts
    // from nothing.
    page.retranslate();
    EXPECT_TRUE(column(3).bucketMap.contains(QString::fromUtf8("等待模板")));
    EXPECT_TRUE(column(3).bucketMap.contains(QString::fromUtf8("原因9-1")));
    page.resetData();
    page.retranslate();
    EXPECT_TRUE(column(3).bucketMap.isEmpty());

    // An alarm already shown under a reason's new name keeps its segment,
    // and the reason keeps its own; the next switch renames the reason,
    // never the alarm.
    emit dealer->sGetMacPageAbnByDateResult(kUuid, today, {{3 | 0 << 8 | 2 << 16, 100}});
    emit dealer->sGetMacPageAlarmByDateResult(kUuid, today, {{"Waiting for template", 5}});
    QCoreApplication::installTranslator(&english);
    page.retranslate();
    QCoreApplication::removeTranslator(&english);
    ReasonsInEnglish other(QStringLiteral("Template wait"));
    QCoreApplication::installTranslator(&other);
    page.retranslate();
    QCoreApplication::removeTranslator(&other);
    const SeriesData& stops = column(2);
    ASSERT_TRUE(stops.bucketMap.contains("Template wait"));
    ASSERT_TRUE(stops.bucketMap.contains("Waiting for template"));
    EXPECT_EQ(stops.values.at(stops.bucketMap.value("Template wait")->index), 2);
    EXPECT_EQ(stops.values.at(stops.bucketMap.value("Waiting for template")->index), 5);
}

TEST_F(DayPage, DeletionRetranslationAndViews)
{
    emit dealer->sGetMacPageProcessByDateResult(kUuid, today, {record("A", at(8), 3, 60)});
    emit dealer->sUpdateMacPlan(kUuid, today, 10);
    page.retranslate();
    // The counters survive a language switch, so pushes keep adding up.
    EXPECT_EQ(text("label_totalProcess"), "3");
    emit dealer->sUpdateProcess(kUuid, "A-01", today, {record("A", at(9), 2, 60)});
    EXPECT_EQ(text("label_totalProcess"), "5");
    EXPECT_EQ(text("label_planRate"), "50%(5/10)");

    emit dealer->sDeleteMacResult(false, {kUuid});
    emit dealer->sDeleteMacResult(true, {"other"});
    EXPECT_EQ(page.currentUuid(), kUuid);
    emit dealer->sDeleteMacResult(true, {"other", kUuid});
    EXPECT_EQ(page.currentUuid(), "");
    EXPECT_EQ(text("label_totalProcess"), "0");

    // A removed group takes its machines along: the page lets go of its
    // machine once the dispatcher no longer knows it, not before.
    page.setCurrentMac(kUuid, QStringLiteral("A-01"));
    emit dealer->sUpdateProcess(kUuid, "A-01", today, {record("A", at(9), 2, 60)});
    ASSERT_EQ(text("label_totalProcess"), "2");
    mac_record known;
    dealer->macMap.insert(kUuid, &known);
    emit dealer->sRemoveLv2GroupResult(QStringLiteral("一车间"), QStringLiteral("B线"));
    emit dealer->sRemoveLv1GroupResult(QStringLiteral("二车间"));
    EXPECT_EQ(page.currentUuid(), kUuid);
    dealer->macMap.take(kUuid);
    emit dealer->sRemoveLv2GroupResult(QStringLiteral("一车间"), QStringLiteral("A线"));
    EXPECT_EQ(page.currentUuid(), "");
    EXPECT_EQ(text("label_totalProcess"), "0");

    auto* style1 = child<QPushButton>("btn_style1");
    auto* style2 = child<QPushButton>("btn_style2");
    style2->click();
    EXPECT_EQ(child<QStackedWidget>("stackedWidget")->currentIndex(), 1);
    EXPECT_TRUE(style2->isChecked());
    EXPECT_FALSE(style1->isChecked());
    style2->click(); // the checked one stays checked
    EXPECT_TRUE(style2->isChecked());
    style1->click();
    EXPECT_EQ(child<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    EXPECT_TRUE(style1->isChecked());
    EXPECT_FALSE(style2->isChecked());
}

TEST_F(DayPage, DateButtonsAndMidnightRollover)
{
    emit dealer->sGetMacPageProcessByDateResult(kUuid, today, {record("A", at(8), 3, 60)});
    // 当天 on today changes nothing, so nothing is refreshed.
    child<QPushButton>("btn_curDate")->click();
    EXPECT_EQ(text("label_totalProcess"), "3");
    child<QPushButton>("btn_previous")->click();
    const QDate shown = QDate::fromString(today, "yyyy-MM-dd");
    EXPECT_EQ(page.shownDate(), QLocale::c().toString(shown.addDays(-1), QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(text("label_totalProcess"), "0");
    child<QPushButton>("btn_next")->click();
    EXPECT_EQ(page.shownDate(), today);

    // A tick on the same day does nothing; the first tick on the next day
    // moves the page there, also from another date.
    child<QPushButton>("btn_previous")->click();
    page.refreshConstructDate();
    EXPECT_EQ(page.shownDate(), QLocale::c().toString(shown.addDays(-1), QStringLiteral("yyyy-MM-dd")));
    const QDate tomorrow = shown.addDays(1);
    zvmacclock::setToday([tomorrow] { return tomorrow; });
    page.refreshConstructDate();
    EXPECT_EQ(page.shownDate(), QLocale::c().toString(tomorrow, QStringLiteral("yyyy-MM-dd")));
    child<QPushButton>("btn_previous")->click();
    page.refreshConstructDate(); // the same new day again: stays
    EXPECT_EQ(page.shownDate(), today);
    zvmacclock::setToday(nullptr);
}

// Where the clocks go forward at midnight (Beirut, last Sunday of March),
// that day has no 00:00 in local time. The page still moves onto it at the
// rollover and with its buttons, and steps across it.
TEST_F(DayPage, DayWithoutALocalMidnightIsShownAndSteppedOver)
{
    LocalZone zone("Asia/Beirut");
    const QDate before(2024, 3, 30);
    const QDate skipped(2024, 3, 31);
    const struct {
        const char* step;
        const char* shown;
    } steps[] = {{"rollover", "2024-03-31"}, {"btn_previous", "2024-03-30"}, {"btn_next", "2024-03-31"},
                 {"btn_next", "2024-04-01"}, {"btn_curDate", "2024-03-31"}};
    zvmacclock::setToday([before] { return before; });
    page.refreshConstructDate();
    ASSERT_EQ(page.shownDate(), QStringLiteral("2024-03-30"));
    zvmacclock::setToday([skipped] { return skipped; });
    for (const auto& s : steps) {
        if (qstrcmp(s.step, "rollover") == 0)
            page.refreshConstructDate();
        else
            child<QPushButton>(s.step)->click();
        EXPECT_EQ(page.shownDate().toStdString(), s.shown) << s.step;
    }
    zvmacclock::setToday(nullptr);
}

TEST(MacDataPage, HostsTheDayPageAndKeepsTheMachineOverAReset)
{
    ZVMacDataPage window;
    EXPECT_EQ(window.objectName(), "ZVMacDataPage");
    ASSERT_TRUE(window.page());
    EXPECT_EQ(window.centralWidget(), window.page());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChild<QWidget*>("centralwidget"), nullptr);
    window.setCurrentMac(kUuid, "A-01");
    window.resetPage();
    EXPECT_EQ(window.currentUuid(), kUuid);
    window.refresh();
    EXPECT_EQ(window.refreshCount(), 1);
    EXPECT_EQ(window.page()->findChild<QLabel*>("label_macName")->text(), "A-01");
}

TEST_F(DayPage, CounterCaptionsKeepTheirRowHeightOnATallPage)
{
    // The values take the room a tall page gives the counters; the grey
    // captions above them stay one fixed band.
    page.resize(1155, 1500);
    page.show();
    QTest::qWait(0);
    const char* const captions[] = {"label_totalProcessText", "label_planRateText",        "label_runTimeText",
                                    "label_processTimeText",  "label_speedText",           "label_totalBobbinThreadText",
                                    "label_curBobbinThreadText"};
    for (const char* name : captions) {
        auto* caption = child<QLabel>(name);
        ASSERT_NE(caption, nullptr) << name;
        EXPECT_EQ(caption->height(), 49) << name;
    }
    EXPECT_GT(child<QLabel>("label_totalProcess")->height(), 49);
}
