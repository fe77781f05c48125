// The query page and the log page with the clock pinned and the services
// recorded: the range texts, the saved dates, restoring 14 (or 13, 15)
// values, the query road, the end of a query and the page switch.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>
#include <QLabel>
#include <QAccessible>

#include <functional>

#include "boxseam.h"
#include "dklogtable.h"
#include "local_zone.h"
#include "logrecords.h"
#include "logtable.h"
#include "olddays.h"
#include "recordingservices.h"
#include "scripted_picker.h"
#include "system_locale.h"
#include "zvdatetimeedit.h"
#include "zvlogpage.h"
#include "zvlogstamp.h"
#include "zvqueryabnormalpage.h"
#include "zvqueryalarmpage.h"
#include "zvqueryexportselectdlg.h"
#include "zvquerypage.h"
#include "zvqueryprocesspage.h"
#include "zvqueryruntimepage.h"

using namespace logtest;

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 25, 36));

struct QueryPage : ::testing::Test {
    RecordingServices services;
    void SetUp() override
    {
        ZVQueryPage::setClock([]() { return kNow; });
        ZVLogStamp::setClock([]() { return kNow; });
    }
    void TearDown() override
    {
        ZVQueryPage::setClock({});
        ZVLogStamp::setClock({});
    }
};

QVariantList stored(bool dateTime, const QString& begin, const QString& end)
{
    return {0, 1, 1, 0, 0, dateTime, begin, end, QStringLiteral("/tmp/x/"), 0, 0, 0, 0, 0};
}

TEST_F(QueryPage, RangeTextsAndStoredForms)
{
    const struct {
        bool dateTime;
        const char* begin;
        const char* end;
        const char* sentBegin;
        const char* sentEnd;
        const char* savedBegin;
        const char* savedEnd;
    } cases[] = {
        {false, "2024-03-01", "2024-03-02", "2024-03-01 00:00:00", "2024-03-02 23:59:59", "2024-03-01", "2024-03-02"},
        {true, "2024-03-01 08:30:00", "2024-03-01 17:05:00", "2024-03-01 08:30:00", "2024-03-01 17:05:59",
         "2024-03-01 08:30:00", "2024-03-01 17:05:00"},
        {false, "", "", "2024-03-05 00:00:00", "2024-03-05 23:59:59", "2024-03-05", "2024-03-05"},
        {true, "garbage", "2024-03-01 17:05:00", "2024-03-05 00:00:00", "2024-03-05 14:25:59", "2024-03-05 00:00:00",
         "2024-03-05 14:25:00"},
    };
    for (const auto& c : cases) {
        services.reset();
        ZVQueryPage page;
        page.loadLogPageCfg2Result(stored(c.dateTime, QString::fromUtf8(c.begin), QString::fromUtf8(c.end)));
        EXPECT_EQ(page.beginText(), QString::fromUtf8(c.sentBegin)) << c.begin;
        EXPECT_EQ(page.endText(), QString::fromUtf8(c.sentEnd)) << c.end;
        EXPECT_EQ(services.last("QryLogs2Begin"), QString::fromUtf8(c.savedBegin)) << c.begin;
        EXPECT_EQ(services.last("QryLogs2End"), QString::fromUtf8(c.savedEnd)) << c.end;
        EXPECT_EQ(page.exportPath, QStringLiteral("/tmp/x/"));
    }
}

// Days and readings an earlier version saved in the user's digits (a
// reading's seconds in ASCII behind them) give the same range, and the
// page keeps them in ASCII at once.
TEST_F(QueryPage, RangesSavedInTheLocalesDigitsByAnEarlierVersionAreRead)
{
    const QDate begin(2024, 3, 1);
    const QDate end(2024, 3, 2);
    for (const char* locale : kOtherDigitLocales) {
        for (const bool dateTime : {false, true}) {
            SCOPED_TRACE(std::string(locale) + (dateTime ? " date and time" : " date"));
            SystemLocale system(locale);
            const QString beginText =
                dateTime ? oldReadingText(begin, QTime(8, 30)) : oldDayText(begin);
            const QString endText = dateTime ? oldReadingText(end, QTime(17, 5)) : oldDayText(end);
            ASSERT_FALSE(beginText.startsWith(QLatin1String("2024")));
            services.reset();
            ZVQueryPage page;
            page.loadLogPageCfg2Result(stored(dateTime, beginText, endText));
            const QString sentBegin = dateTime ? "2024-03-01 08:30:00" : "2024-03-01 00:00:00";
            const QString sentEnd = dateTime ? "2024-03-02 17:05:59" : "2024-03-02 23:59:59";
            EXPECT_EQ(page.beginText(), sentBegin);
            EXPECT_EQ(page.endText(), sentEnd);
            EXPECT_EQ(services.last("QryLogs2Begin"), dateTime ? "2024-03-01 08:30:00" : "2024-03-01");
            EXPECT_EQ(services.last("QryLogs2End"), dateTime ? "2024-03-02 17:05:00" : "2024-03-02");
        }
    }
}

TEST_F(QueryPage, RestoresShortAndLongValueLists)
{
    QVariantList full{5, 213, 2, 21, 5, false, "2024-03-01", "2024-03-02", "/e/", 213, 2, 5, 312, 3};
    for (int size : {14, 13, 15}) {
        QVariantList values = full.mid(0, std::min(size, 14));
        if (size == 15)
            values << 99;
        ZVQueryPage page;
        page.loadLogPageCfg2Result(values);
        EXPECT_EQ(page.runtimeTab()->optionValue(), 21) << size;
        EXPECT_EQ(page.processTab()->checkValue(), 5);
        EXPECT_EQ(page.beginEdit()->date(), QDate(2024, 3, 1));
        // Value 13 (the alarm filter) missing: its default leaves the form's.
        page.alarmTab()->setTimeStamp("t");
        page.alarmTab()->refresh("t");
        EXPECT_EQ(services.last("QryLogs2AlarmCheckOrder"), QStringLiteral("312")) << size;
    }
}

TEST_F(QueryPage, QueryRoadAndItsEnd)
{
    ZVQueryPage page;
    page.loadLogPageCfg2Result(stored(false, "2024-03-01", "2024-03-02"));
    page.processTab()->setTimeStamp("old");
    services.reset();
    page.queryLogs({"u1", "u2"});
    ASSERT_EQ(services.queries.size(), 1);
    EXPECT_EQ(services.queries[0],
              (QStringList{"20240305142536", "2024-03-01 00:00:00", "2024-03-02 23:59:59", "u1,u2"}));
    EXPECT_EQ(services.calls.filter(QRegExp("^(query|busy)")),
              (QStringList{"query 20240305142536", "busy 查询日志信息"}));
    for (const QString& stamp : {page.processTab()->timeStamp(), page.runtimeTab()->timeStamp(),
                                 page.abnormalTab()->timeStamp(), page.alarmTab()->timeStamp()})
        EXPECT_EQ(stamp, page.timeStamp);
    // A second query within the same second gets its own stamp.
    page.queryLogs({"u1"});
    EXPECT_EQ(page.timeStamp, QStringLiteral("20240305142537"));
    EXPECT_EQ(services.busy, 2);
    // The end of the first query is foreign now: nothing closes.
    page.processTab()->queryProcessLogResult(page.timeStamp, {run("D", "M", "F", "O", 1)});
    page.queryLogsResult("20240305142536");
    EXPECT_EQ(services.busy, 2);
    EXPECT_EQ(page.processTab()->model()->rowCount(), 0);
    page.queryLogsResult(page.timeStamp);
    EXPECT_EQ(services.busy, 1);
    EXPECT_EQ(page.processTab()->model()->rowCount(), 1);

    // A range that runs backwards is refused with a message before the tabs
    // are cleared or anything goes out. One day, or one minute with times,
    // is a range; without times only the dates count. Refused for other
    // machines than the last query's (a new selection in the tree), the
    // tabs are emptied: what they show belongs to none of the new ones.
    const struct {
        bool dateTime;
        QDateTime begin, end;
        bool sent;
        const char* machine;
    } ranges[] = {
        {false, QDateTime(QDate(2024, 3, 2), QTime(0, 0)), QDateTime(QDate(2024, 3, 1), QTime(0, 0)), false, "u1"},
        {true, QDateTime(QDate(2024, 3, 1), QTime(17, 6)), QDateTime(QDate(2024, 3, 1), QTime(17, 5)), false, "u1"},
        {true, QDateTime(QDate(2024, 3, 1), QTime(17, 6)), QDateTime(QDate(2024, 3, 1), QTime(17, 5)), false, "u2"},
        {false, QDateTime(QDate(2024, 3, 1), QTime(17, 6)), QDateTime(QDate(2024, 3, 1), QTime(17, 5)), true, "u1"},
        {true, QDateTime(QDate(2024, 3, 1), QTime(17, 5)), QDateTime(QDate(2024, 3, 1), QTime(17, 5)), true, "u1"},
    };
    BoxSeam seam;
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.begin.toString(Qt::ISODate).toStdString() + (r.dateTime ? " with times" : ""));
        services.reset();
        seam.boxes.clear();
        const QString stamp = page.timeStamp;
        const int rows = page.processTab()->model()->rowCount();
        page.dateTimeBox()->setChecked(r.dateTime);
        page.beginEdit()->setDateTime(r.begin);
        page.endEdit()->setDateTime(r.end);
        page.queryLogs({QString::fromLatin1(r.machine)});
        if (r.sent) {
            EXPECT_TRUE(seam.boxes.isEmpty());
            EXPECT_EQ(services.queries.size(), 1);
            continue;
        }
        EXPECT_EQ(seam.boxes, QStringList{QStringLiteral("提示/开始时间不能晚于结束时间")});
        EXPECT_TRUE(services.queries.isEmpty());
        EXPECT_EQ(services.calls.filter(QRegExp("^busy")), QStringList());
        const bool sameMachines = QLatin1String(r.machine) == QLatin1String("u1");
        if (sameMachines) {
            EXPECT_EQ(page.timeStamp, stamp);
        }
        EXPECT_EQ(page.processTab()->model()->rowCount(), sameMachines ? rows : 0);
        // Answers to the last query still count only while its machines are
        // the ones shown.
        page.processTab()->queryProcessLogResult(stamp, {run("D1", "M1", "F1", "O1", 1), run("D2", "M2", "F2", "O2", 2)});
        page.queryLogsResult(stamp);
        EXPECT_EQ(page.processTab()->model()->rowCount(), sameMachines ? 2 : 0);
    }
    page.clearPages();
    EXPECT_EQ(page.processTab()->model()->rowCount(), 0);
}

TEST_F(QueryPage, NothingGoesOutWithoutAConnection)
{
    services.client = false;
    ZVQueryPage page;
    page.currentMac = "u1";
    page.queryCurrentMac();
    EXPECT_TRUE(services.queries.isEmpty());
    EXPECT_EQ(services.busy, 0);
}

TEST_F(QueryPage, SingleAndMultiButtons)
{
    ZVQueryPage page;
    page.show();
    QTest::mouseClick(page.findChild<QPushButton*>("btn_querySingle"), Qt::LeftButton);
    EXPECT_TRUE(services.queries.isEmpty());
    page.currentMac = "u9";
    QTest::mouseClick(page.findChild<QPushButton*>("btn_querySingle"), Qt::LeftButton);
    ASSERT_EQ(services.queries.size(), 1);
    EXPECT_EQ(services.queries[0][3], QStringLiteral("u9"));
    services.pickOk = false;
    services.picked = QStringList{"a"};
    page.queryMultiMacs();
    services.pickOk = true;
    services.picked.clear();
    page.queryMultiMacs();
    EXPECT_EQ(services.queries.size(), 1);
    services.picked = QStringList{"a", "b"};
    QTest::mouseClick(page.findChild<QPushButton*>("btn_queryMulti"), Qt::LeftButton);
    ASSERT_EQ(services.queries.size(), 2);
    EXPECT_EQ(services.queries[1][3], QStringLiteral("a,b"));
}

// Both log pages query machines whatever their state: logs of a machine
// that is switched off are what one looks for after a shift. The shared
// machine dialog is left online-only by sending files, so each multi query
// must ask for every machine again.
TEST_F(QueryPage, MultiQueriesOfBothPagesOfferOfflineMachines)
{
    struct PickingServices : RecordingServices {
        bool pickMachines(QStringList* uuids) override { return ZVLogServices::pickMachines(uuids); }
    } picking;
    ScriptedPicker picker;
    picker.keys = QStringList{"off-1"};
    ZVQueryPage query;
    DKLogTable production;
    QTest::mouseClick(query.findChild<QPushButton*>("btn_queryMulti"), Qt::LeftButton);
    production.on_btn_queryMulti_clicked();
    ASSERT_EQ(picker.requests.size(), 2);
    for (const ZVItemPicker::Request& r : picker.requests) {
        EXPECT_EQ(r.type, 0);
        EXPECT_EQ(r.kind, ZVItemPicker::AllItems);
    }
    ASSERT_EQ(picking.queries.size(), 1);
    EXPECT_EQ(picking.queries[0][3], QStringLiteral("off-1"));
    ASSERT_EQ(picking.logQueries.size(), 1);
    EXPECT_EQ(picking.logQueries[0][8], QStringLiteral("off-1"));
}

TEST_F(QueryPage, DateModeSwitchSavesModeAndBothDates)
{
    ZVQueryPage page;
    page.show();
    page.loadLogPageCfg2Result(stored(false, "2024-03-01", "2024-03-02"));
    services.reset();
    QTest::mouseClick(page.dateTimeBox(), Qt::LeftButton, {}, QPoint(8, page.dateTimeBox()->height() / 2));
    EXPECT_EQ(services.last("QryLogs2DateTime"), QStringLiteral("1"));
    EXPECT_EQ(services.last("QryLogs2Begin"), QStringLiteral("2024-03-05 00:00:00"));
    EXPECT_EQ(services.last("QryLogs2End"), QStringLiteral("2024-03-05 14:25:00"));
    QTest::mouseClick(page.dateTimeBox(), Qt::LeftButton, {}, QPoint(8, page.dateTimeBox()->height() / 2));
    EXPECT_EQ(services.last("QryLogs2DateTime"), QStringLiteral("0"));
    EXPECT_EQ(services.last("QryLogs2Begin"), QStringLiteral("2024-03-05"));
    EXPECT_EQ(page.tabWidget()->currentIndex(), 1);
}

// What a screen reader names the date and filter fields by: the label
// beside each, in the language shown.
QStringList fieldNames(ZVQueryPage& page)
{
    const auto name = [](QWidget* w) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    const auto label = [&](QWidget* w, const char* labelName) {
        auto* l = w->findChild<QLabel*>(QLatin1String(labelName));
        return l ? l->text() : QStringLiteral("<no label>");
    };
    QStringList mismatched;
    const auto check = [&](const QString& field, const QString& is, const QString& shouldBe) {
        if (is != shouldBe || is.isEmpty())
            mismatched << QStringLiteral("%1: \"%2\", label \"%3\"").arg(field, is, shouldBe);
    };
    check(QStringLiteral("begin"), name(page.beginEdit()->lineEdit()), label(&page, "label_start"));
    check(QStringLiteral("end"), name(page.endEdit()->lineEdit()), label(&page, "label_end"));
    for (QWidget* tab : std::initializer_list<QWidget*>{page.processTab(), page.runtimeTab(), page.abnormalTab(),
                                                        page.alarmTab()})
        check(QLatin1String(tab->metaObject()->className()),
              name(tab->findChild<QLineEdit*>(QStringLiteral("lineEdit_filter"))), label(tab, "label_filter"));
    return mismatched;
}

TEST_F(QueryPage, DateAndFilterFieldsAreNamedByTheirLabelsInEitherLanguage)
{
    ZVQueryPage page;
    EXPECT_EQ(fieldNames(page).join(QLatin1Char('\n')).toStdString(), "");
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("en.qm"), QStringLiteral(ZV_LOGS_LANGRC)));
    QCoreApplication::installTranslator(&english);
    page.retranslate();
    const QString begin = page.findChild<QLabel*>(QStringLiteral("label_start"))->text();
    QCoreApplication::removeTranslator(&english);
    EXPECT_NE(begin, QStringLiteral("开始时间："));
    EXPECT_EQ(fieldNames(page).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(QueryPage, RetranslateKeepsTabsAndKeys)
{
    ZVQueryPage page;
    page.loadLogPageCfg2Result({1, 21, 2, 0, 1, false, "", "", "", 23, 2, 0, 0, 0});
    page.processTab()->setTimeStamp("t");
    page.processTab()->refresh("t");
    page.tabWidget()->setCurrentIndex(2);
    page.retranslate();
    EXPECT_EQ(page.tabWidget()->currentIndex(), 2);
    EXPECT_EQ(page.tabWidget()->tabText(0), QStringLiteral("加工记录"));
    EXPECT_EQ(page.processTab()->keyOrder(), (QList<int>{2, 1}));
    page.processTab()->setTimeStamp("t");
    page.processTab()->refresh("t");
    EXPECT_EQ(services.last("QryLogs2ProcessCheckOrder"), QStringLiteral("21"));
}

// The four tabs of a query page, each with two machines M1 and M2 and the
// machine as its filter key; relayout() moves the machine column.
struct FilteredTab {
    QWidget* tab;
    ZVMultiColumnSortProxyModel* proxy;
    std::function<void()> relayout;
    std::function<void()> refresh;
};

QVector<FilteredTab> fillTabs(ZVQueryPage& page)
{
    // Process: the machine key alone; runtime: machine first; abnormal and
    // alarm: reason, then machine.
    page.loadLogPageCfg2Result({0, 2, 2, 0, 0, false, "", "", "", 32, 2, 0, 32, 2});
    ZVQueryProcessPage* process = page.processTab();
    ZVQueryRuntimePage* runtime = page.runtimeTab();
    ZVQueryAbnormalPage* abnormal = page.abnormalTab();
    ZVQueryAlarmPage* alarmTab = page.alarmTab();
    const auto refreshProcess = [process]() {
        process->setTimeStamp("t");
        process->queryProcessLogResult("t", {run("D1", "M1", "F1", "O1", 3), run("D1", "M2", "F1", "O1", 2)});
        process->refresh("t");
    };
    const auto refreshRuntime = [runtime]() {
        runtime->setTimeStamp("t");
        runtime->queryRuntimeLogResult("t", {period("D1", "M1", "08:00", "09:00", 3600),
                                             period("D1", "M2", "08:00", "09:00", 3600)});
        runtime->refresh("t");
    };
    const auto refreshAbnormal = [abnormal]() {
        abnormal->setTimeStamp("t");
        abnormal->queryAbnormalLogResult("t", {stop("D1", "M1", "断线", 60), stop("D1", "M2", "断线", 60)});
        abnormal->refresh("t");
    };
    const auto refreshAlarm = [alarmTab]() {
        alarmTab->setTimeStamp("t");
        alarmTab->queryAlarmLogResult("t", {alarm("D1", "M1", "断线"), alarm("D1", "M2", "断线")});
        alarmTab->refresh("t");
    };
    // The machine first in the key order: its column moves from 1 to 0.
    const auto machineFirst = [](QWidget* tab) {
        return [tab]() {
            auto* first = tab->findChild<QComboBox*>("comboBox_idx0");
            first->setCurrentIndex(first->findText(QStringLiteral("设备")));
        };
    };
    QVector<FilteredTab> tabs{
        {process, process->proxyModel(), [process]() { process->findChild<QCheckBox*>("checkBox_date")->click(); },
         refreshProcess},
        {runtime, runtime->proxyModel(), [runtime]() { runtime->findChild<QCheckBox*>("checkBox_dateFirst")->click(); },
         refreshRuntime},
        {abnormal, abnormal->proxyModel(), machineFirst(abnormal), refreshAbnormal},
        {alarmTab, alarmTab->proxyModel(), machineFirst(alarmTab), refreshAlarm}};
    for (const FilteredTab& t : tabs)
        t.refresh();
    return tabs;
}

void filterBy(const FilteredTab& t, const QString& text)
{
    t.tab->findChild<QLineEdit*>("lineEdit_filter")->setText(text);
    t.tab->findChild<QPushButton*>("btnFilterQuery")->click();
}

// A language switch renews the tabs' texts; a filter in force stays what
// its field says, and the query button then filters with it again.
TEST_F(QueryPage, RetranslateKeepsEveryTabsFilter)
{
    ZVQueryPage page;
    const QVector<FilteredTab> tabs = fillTabs(page);
    for (const FilteredTab& t : tabs) {
        filterBy(t, "M1");
        ASSERT_EQ(t.proxy->rowCount(), 1) << t.tab->objectName().toStdString();
    }
    page.retranslate();
    for (const FilteredTab& t : tabs) {
        const std::string name = t.tab->objectName().toStdString();
        EXPECT_EQ(t.tab->findChild<QLineEdit*>("lineEdit_filter")->text(), QStringLiteral("M1")) << name;
        t.tab->findChild<QPushButton*>("btnFilterQuery")->click();
        EXPECT_EQ(t.proxy->rowCount(), 1) << name;
    }
}

// A machine name copied from a spreadsheet cell comes with its line end;
// pasted into a filter it still finds that machine.
TEST_F(QueryPage, APastedFilterFindsWhatTheFieldShows)
{
    ZVQueryPage page;
    const QVector<FilteredTab> tabs = fillTabs(page);
    for (const FilteredTab& t : tabs) {
        auto* edit = t.tab->findChild<QLineEdit*>("lineEdit_filter");
        edit->clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("M1\r\n"));
        edit->paste();
        EXPECT_EQ(edit->text(), QStringLiteral("M1"));
        t.tab->findChild<QPushButton*>("btnFilterQuery")->click();
        EXPECT_EQ(t.proxy->rowCount(), 1) << t.tab->objectName().toStdString();
    }
}

// The filter in force is the one last run: a text typed (or cleared) but
// not run yet changes nothing when a query ends or the layout changes, and
// the filter in force follows its key's column into a new layout.
TEST_F(QueryPage, OnlyTheFilterRunFiltersTheTabs)
{
    ZVQueryPage page;
    const QVector<FilteredTab> tabs = fillTabs(page);
    for (const FilteredTab& t : tabs) {
        const std::string name = t.tab->objectName().toStdString();
        auto* edit = t.tab->findChild<QLineEdit*>("lineEdit_filter");
        filterBy(t, "M1");
        ASSERT_EQ(t.proxy->rowCount(), 1) << name;
        edit->setText("M"); // typed, not run: no machine is named "M"
        t.refresh();
        EXPECT_EQ(rowsOf(*t.proxy).size(), 1) << name << ": a query's end";
        edit->clear(); // cleared, not run
        const int before = t.proxy->filterColumn();
        t.relayout();
        EXPECT_NE(t.proxy->filterColumn(), before) << name;
        EXPECT_EQ(rowsOf(*t.proxy).size(), 1) << name << ": a new layout";
        EXPECT_TRUE(rowsOf(*t.proxy).value(0).contains("M1")) << name;
        t.tab->findChild<QPushButton*>("btnFilterQuery")->click(); // the empty text, run
        EXPECT_EQ(t.proxy->rowCount(), 2) << name;
    }
}

// A filter typed into a tab but not yet applied is the user's, not the
// form's: a change of language leaves it in its field.
TEST_F(QueryPage, RetranslateKeepsTypedFilters)
{
    ZVQueryPage page;
    QWidget* const tabs[] = {page.processTab(), page.runtimeTab(), page.abnormalTab(), page.alarmTab()};
    const QString typed[] = {QStringLiteral("T10"), QStringLiteral("A-0"), QStringLiteral("断线"), QStringLiteral("缺")};
    for (int i = 0; i < 4; ++i)
        tabs[i]->findChild<QLineEdit*>("lineEdit_filter")->setText(typed[i]);
    page.retranslate();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tabs[i]->findChild<QLineEdit*>("lineEdit_filter")->text(), typed[i]) << i;
}

#ifdef ZV_LOGS_LANGRC
// In English the export's chooser and its default file name carry no Chinese
// left over: both were missing from the catalogue once.
TEST_F(QueryPage, ExportChooserAndFileNameInEnglish)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("en.qm"), QStringLiteral(ZV_LOGS_LANGRC)));
    QCoreApplication::installTranslator(&english);
    ZVQueryPage page;
    page.retranslate();
    page.beginEdit()->setDate(QDate(2024, 3, 5));
    page.endEdit()->setDate(QDate(2024, 3, 15));
    const QString name = page.defaultExportName();
    ZVQueryExportSelectDlg* chooser = page.exportSelectDlg();
    const QString title = chooser->windowTitle();
    QStringList texts;
    for (QPushButton* button : chooser->findChildren<QPushButton*>())
        texts << button->text();
    for (QCheckBox* box : chooser->findChildren<QCheckBox*>())
        texts << box->text();
    const QString saveCaption = QCoreApplication::translate("ZVQueryPage", "存为");
    QCoreApplication::removeTranslator(&english);

    EXPECT_EQ(name.toStdString(), "Log data 2024-3-5 to 2024-3-15");
    EXPECT_EQ(title.toStdString(), "Choose the tables to export");
    EXPECT_EQ(saveCaption.toStdString(), "Save as");
    texts.sort();
    EXPECT_EQ(texts.join(QLatin1Char('|')).toStdString(),
              "Alarms|Cancel|Clear selection|Faults|Invert|OK|Processing|Run time|Select all");
}
#endif

TEST_F(QueryPage, LogPageSwitchesAndForwards)
{
    ZVLogPage page;
    page.show();
    page.setCurrentMac("u1");
    EXPECT_EQ(page.oldPage()->currentUuid, QStringLiteral("u1"));
    EXPECT_EQ(page.queryPage()->currentMac, QStringLiteral("u1"));
    QTest::mouseClick(page.findChild<QPushButton*>("btn_oldVersion"), Qt::LeftButton);
    EXPECT_EQ(page.currentIndex(), 1);
    ASSERT_EQ(services.logQueries.size(), 1);
    EXPECT_EQ(services.logQueries.last().last(), QStringLiteral("u1"));
    page.queryLogs({"u2"});
    ASSERT_EQ(services.logQueries.size(), 2);
    EXPECT_EQ(services.logQueries.last().last(), QStringLiteral("u2"));
    EXPECT_TRUE(services.queries.isEmpty());
    QTest::mouseClick(page.findChild<QPushButton*>("btn_newVersion"), Qt::LeftButton);
    EXPECT_EQ(page.currentIndex(), 0);
    EXPECT_EQ(services.queries.size(), 1);
    page.clearLogs();
    page.retranslate(1);
}

// The rounded outline belongs to the query page alone: an outline left over
// when the older page shows would cut that page to the size of the area
// before a resize.
TEST_F(QueryPage, OnlyTheQueryPageIsCutToTheRoundedOutline)
{
    ZVLogPage page;
    page.resize(600, 400);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_FALSE(page.mask().isEmpty());
    EXPECT_FALSE(page.mask().contains(QPoint(0, 0))); // a rounded corner
    EXPECT_TRUE(page.mask().contains(QPoint(300, 200)));
    QTest::mouseClick(page.findChild<QPushButton*>("btn_oldVersion"), Qt::LeftButton);
    ASSERT_EQ(page.currentIndex(), 1);
    EXPECT_TRUE(page.mask().isEmpty());
    page.resize(800, 500);
    EXPECT_TRUE(page.mask().isEmpty());
    QTest::mouseClick(page.findChild<QPushButton*>("btn_newVersion"), Qt::LeftButton);
    ASSERT_EQ(page.currentIndex(), 0);
    EXPECT_TRUE(page.mask().contains(QPoint(700, 450))); // the outline of the new size
}

} // namespace

// To the minute, a range inside the hour that the clocks skip goes out as
// picked, as does one on the repeated hour.
TEST_F(QueryPage, MinuteRangeOnDaylightSavingDays)
{
    const struct {
        const char* zone;
        QDateTime begin;
        QDateTime end;
        const char* sentBegin;
        const char* sentEnd;
    } cases[] = {
        {"Europe/Berlin", QDateTime(QDate(2026, 3, 29), QTime(2, 10)), QDateTime(QDate(2026, 3, 29), QTime(2, 40)),
         "2026-03-29 02:10:00", "2026-03-29 02:40:59"},
        {"Europe/Berlin", QDateTime(QDate(2026, 3, 28), QTime(22, 0)), QDateTime(QDate(2026, 3, 29), QTime(2, 0)),
         "2026-03-28 22:00:00", "2026-03-29 02:00:59"},
        {"Europe/Berlin", QDateTime(QDate(2026, 10, 25), QTime(2, 30)), QDateTime(QDate(2026, 10, 25), QTime(3, 0)),
         "2026-10-25 02:30:00", "2026-10-25 03:00:59"},
        {"America/New_York", QDateTime(QDate(2026, 3, 8), QTime(2, 0)), QDateTime(QDate(2026, 3, 8), QTime(2, 59)),
         "2026-03-08 02:00:00", "2026-03-08 02:59:59"},
    };
    LocalZone zone("UTC");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.sentBegin);
        zone.set(c.zone);
        ZVQueryPage page;
        page.loadLogPageCfg2Result(stored(true, QStringLiteral("2024-03-01 08:30:00"), QStringLiteral("2024-03-01 17:05:00")));
        page.beginEdit()->setDateTime(c.begin);
        page.endEdit()->setDateTime(c.end);
        EXPECT_EQ(page.beginText().toStdString(), c.sentBegin);
        EXPECT_EQ(page.endText().toStdString(), c.sentEnd);
    }

    // A range saved inside the skipped hour comes back as saved when the
    // page loads again, not replaced by today. With dates only, a day whose
    // midnight is skipped still goes out from its 00:00.
    const struct {
        const char* zone;
        bool dateTime;
        const char* savedBegin;
        const char* savedEnd;
        const char* sentBegin;
        const char* sentEnd;
    } saved[] = {
        {"Europe/Berlin", true, "2026-03-29 02:30:00", "2026-03-29 02:45:00", "2026-03-29 02:30:00",
         "2026-03-29 02:45:59"},
        {"Asia/Beirut", false, "2026-03-29", "2026-03-29", "2026-03-29 00:00:00", "2026-03-29 23:59:59"},
        {"Asia/Beirut", false, "2024-03-31", "2024-04-01", "2024-03-31 00:00:00", "2024-04-01 23:59:59"},
    };
    for (const auto& c : saved) {
        SCOPED_TRACE(std::string(c.zone) + " saved " + c.savedBegin);
        zone.set(c.zone);
        services.reset();
        ZVQueryPage page;
        page.loadLogPageCfg2Result(stored(c.dateTime, QString::fromLatin1(c.savedBegin), QString::fromLatin1(c.savedEnd)));
        EXPECT_EQ(page.beginText().toStdString(), c.sentBegin);
        EXPECT_EQ(page.endText().toStdString(), c.sentEnd);
        EXPECT_EQ(services.last("QryLogs2Begin").toStdString(), c.savedBegin);
        EXPECT_EQ(services.last("QryLogs2End").toStdString(), c.savedEnd);
        page.queryLogs({"u1"});
        ASSERT_EQ(services.queries.size(), 1);
        EXPECT_EQ(services.queries[0][1].toStdString(), c.sentBegin);
        EXPECT_EQ(services.queries[0][2].toStdString(), c.sentEnd);
    }
}
