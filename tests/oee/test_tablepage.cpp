// The OEE table page: its date steps and queries, the work-time labels, the
// merging of results and pushes into its copy of the day, column widths,
// hidden columns and the workbook export.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>
#include <QLocale>

#include <climits>
#include <unistd.h>

#include "dark_palette.h"
#include "focus_walk.h"
#include "local_zone.h"
#include "oeerecords.h"
#include "oeeseam.h"
#include "oeetableexport.h"
#include "oeetablehidecolumndlg.h"
#include "oeetableviewmodel.h"
#include "zvoeemodule.h"
#include "oeetablewidget.h"
#include "qdealcenter.h"
#include "zvoeewidgetmodule.h"
#include "zvdatetimeedit.h"
#include "zvoeeformulas.h"

using oeetest::record;

namespace {

const QString kMonday = QStringLiteral("2024-05-06");

class OeeTablePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page.findChild<ZVDateTimeEdit*>("widget_date")->setDate(QDate(2024, 5, 6));
        day.workOn = "2024-05-06 08:00:00";
        day.workOff = "2024-05-06 17:30:00";
        day.workInterval = 570;
        day.macDatas.insert("A", record({5400}, {{"断线", 209}, {"抛线", 0}}, {{"午休", 60}}, 34500));
        day.macDatas.insert("B", record({}, {{"断线", 0}, {"抛线", 0}}, {{"午休", 60}}));
        page.loadOEEDataResult(100, {"A", "B", "C"}, {{"A", "A-01"}, {"B", "B-01"}}, day, {"断线", "抛线"});
    }

    QString label(const char* name) const { return page.findChild<QLabel*>(name)->text(); }
    QString cell(int row, int column) const
    {
        return page.model()->data(page.model()->index(row, column)).toString();
    }
    void click(const char* button) { QTest::mouseClick(page.findChild<QPushButton*>(button), Qt::LeftButton); }
    // The workbook is written on the pool; its outcome comes back through
    // the event loop.
    ::testing::AssertionResult exportDone()
    {
        if (QTest::qWaitFor([&] { return !page.isExporting(); }, 20000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the export did not end";
    }

    oeetest::Seam seam;
    OEETableWidget page;
    QAbstractItemModelTester tester{page.model(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    oee_date_data day;
};

} // namespace

TEST_F(OeeTablePageTest, DateStepsQueryOncePerShownDay)
{
    QSignalSpy queries(&page, &OEETableWidget::sQueryOeeTableData);
    auto* field = page.findChild<ZVDateTimeEdit*>("widget_date");
    struct Case {
        QDate from;
        const char* button;
        QDate shown;
    } cases[] = {
        {QDate(2023, 12, 31), "btn_next", QDate(2024, 1, 1)},
        {QDate(2024, 3, 1), "btn_prev", QDate(2024, 2, 29)},
    };
    for (const Case& c : cases) {
        field->setDate(c.from);
        queries.clear();
        click(c.button);
        ASSERT_EQ(queries.size(), 1);
        EXPECT_EQ(queries.at(0).at(0).toDate(), c.shown);
        EXPECT_EQ(queries.at(0).at(1).toDate(), c.shown);
        EXPECT_EQ(queries.at(0).at(2).toInt(), 1);
        EXPECT_EQ(page.model()->rowCount(), 0); // empty until the reply
        EXPECT_EQ(label("label_workOn_value"), "00:00");
    }
    queries.clear();
    click("btn_refresh");
    EXPECT_EQ(queries.size(), 1);
}

TEST_F(OeeTablePageTest, ANewPageSendsNothingUntilRefreshedAndThenAsksForToday)
{
    OEETableWidget fresh;
    QSignalSpy queries(&fresh, &OEETableWidget::sQueryOeeTableData);
    EXPECT_EQ(fresh.shownDate(), QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd")));
    fresh.refresh();
    ASSERT_EQ(queries.size(), 1);
    EXPECT_EQ(queries.at(0).at(0).toDate(), QDate::currentDate());
}

TEST_F(OeeTablePageTest, WorkTimeLabels)
{
    EXPECT_EQ(label("label_workOn_value"), "08:00");
    EXPECT_EQ(label("label_workOff_value"), "17:30");
    EXPECT_EQ(label("label_workInterval_value"), "09:30");
    struct Case {
        const char* text;
        const char* pattern;
        const char* shown;
    } cases[] = {
        {"2024-05-06 08:30:00", "yyyy-MM-dd HH:mm:ss", "08:30"},
        {"", "yyyy-MM-dd HH:mm:ss", "00:00"},
        {"08:30", "yyyy-MM-dd HH:mm:ss", ""},
        {"08:00:00", "HH:mm:ss", "08:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OEETableWidget::workTimeLabel(c.text, c.pattern), c.shown) << c.text;
    {
        // A night shift set to begin in the hour the clocks skip, and one
        // at a midnight that does not exist, still show what was set.
        const Case skipped[] = {
            {"2026-03-29 02:30:00", "yyyy-MM-dd HH:mm:ss", "02:30"},
            {"2026-03-29 00:00:00", "yyyy-MM-dd HH:mm:ss", "00:00"},
            {"2026-13-29 02:30:00", "yyyy-MM-dd HH:mm:ss", ""},
            {"2026-03-29 02:30", "yyyy-MM-dd HH:mm:ss", ""},
        };
        for (const char* zone : {"Europe/Berlin", "Asia/Beirut"}) {
            LocalZone local(zone);
            for (const Case& c : skipped)
                EXPECT_EQ(OEETableWidget::workTimeLabel(c.text, c.pattern), c.shown) << zone << " " << c.text;
        }
    }
    for (double minutes : {510.0, 90.5, 1500.0}) {
        oee_date_data d = day;
        d.workInterval = minutes;
        page.loadOEEDataResult(100, {"A"}, {}, d, {});
        EXPECT_EQ(label("label_workInterval_value"), minutes == 510 ? "08:30" : minutes == 90.5 ? "01:30" : "01:00");
    }
}

TEST_F(OeeTablePageTest, WorkTimeResultsOfTheShownDayChangeLabelsAndTable)
{
    oee_worktime_item monday;
    monday.workOn = "08:00:00";
    monday.workOff = "17:30:00";
    monday.workInterval = 510;
    page.editDatePlanWorkTimeResult(true, "2024-05-07", {{0, monday}}); // another date
    EXPECT_EQ(page.model()->data(page.model()->index(0, 1)).toDouble(), 570.0);
    page.editDatePlanWorkTimeResult(false, kMonday, {{0, monday}});
    EXPECT_EQ(page.model()->data(page.model()->index(0, 1)).toDouble(), 570.0);
    page.editDatePlanWorkTimeResult(true, kMonday, {{0, monday}});
    EXPECT_EQ(page.model()->data(page.model()->index(0, 1)).toDouble(), 510.0);
    EXPECT_EQ(label("label_workOn_value"), "08:00");
    EXPECT_EQ(label("label_workInterval_value"), "08:30");
    page.delPlanWorkTimeResult(true, kMonday);
    EXPECT_EQ(page.model()->data(page.model()->index(0, 1)).toDouble(), 0.0);
    EXPECT_EQ(label("label_workOff_value"), "00:00");
}

TEST_F(OeeTablePageTest, HeaderTextsStayReadableUnderADarkDesktopScheme)
{
    // The headers carry light colours of their own whatever the scheme.
    DarkPaletteScope dark;
    page.resize(1400, 600);
    page.show();
    auto* table = page.findChild<QTableView*>();
    ASSERT_TRUE(table);
    for (QHeaderView* header : {table->horizontalHeader(), table->verticalHeader()})
        EXPECT_GT(lightnessSpread(header, 0), 100) << header->orientation();
}

TEST_F(OeeTablePageTest, RunTimePushReplacesAndPublishesOnce)
{
    QSignalSpy resets(page.model(), &QAbstractItemModel::modelReset);
    page.updateOeeMacRunTime({QVariant(QVariantList{"A", kMonday, 3600}), QVariant(QVariantList{"A", kMonday, 7200}),
                              QVariant(QVariantList{"Z", kMonday, 60}), QVariant(QVariantList{"B", "2024-05-05", 60}),
                              QVariant(QVariantList{"B", kMonday})});
    EXPECT_EQ(page.heldData().macDatas.value("A").runTime, 7200);
    EXPECT_EQ(page.heldData().macDatas.value("B").runTime, 0);
    EXPECT_FALSE(page.heldData().macDatas.contains("Z"));
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(cell(0, 2), "120");
    resets.clear();
    page.updateOeeMacRunTime({QVariant(QVariantList{"Z", kMonday, 60})});
    EXPECT_EQ(resets.size(), 0);
}

TEST_F(OeeTablePageTest, UnplannedAndProcessingPushesMergeIntoTheirMachine)
{
    page.updateOeeMacPlanOutShut("A", kMonday, "抛线", 120);
    EXPECT_EQ(page.heldData().macDatas.value("A").planOutShuts.at(1).value, 120);
    page.updateOeeMacPlanOutShut("A", kMonday, "缺料", 60); // a name the machine lacks
    page.updateOeeMacPlanOutShut("A", "2024-05-05", "抛线", 60);
    page.updateOeeMacPlanOutShut("C", kMonday, "抛线", 60);
    EXPECT_EQ(page.heldData().macDatas.value("A").planOutShuts.at(1).value, 120);
    EXPECT_FALSE(page.heldData().macDatas.contains("C"));

    // Pushes near the int range's ends add up to its end, not to a
    // negative stop on the other side.
    page.updateOeeMacPlanOutShut("A", kMonday, "抛线", INT_MAX);
    EXPECT_EQ(page.heldData().macDatas.value("A").planOutShuts.at(1).value, INT_MAX);
    page.updateOeeMacPlanOutShut("A", kMonday, "抛线", INT_MIN);
    page.updateOeeMacPlanOutShut("A", kMonday, "抛线", INT_MIN);
    EXPECT_EQ(page.heldData().macDatas.value("A").planOutShuts.at(1).value, INT_MIN);

    MapFileProcessData files;
    files.insert("T1001.dst", oee_process_data{1800, 0, 0});
    files.insert("N.dst", oee_process_data{600, 0, 0});
    page.updateOeeMacProcess("B", kMonday, files);
    EXPECT_EQ(cell(1, 3), "40.00");
    page.updateOeeMacProcess("C", kMonday, files);
    EXPECT_FALSE(page.heldData().macDatas.contains("C"));
}

TEST_F(OeeTablePageTest, ADateChangeDropsTheOldDaysRecords)
{
    page.findChild<ZVDateTimeEdit*>("widget_date")->setDate(QDate(2024, 5, 7));
    page.updateOeeMacPlanOutShut("A", "2024-05-07", "断线", 60);
    page.updateOeeMacRunTime({QVariant(QVariantList{"A", "2024-05-07", 60})});
    EXPECT_TRUE(page.heldData().macDatas.isEmpty());
    EXPECT_EQ(page.model()->rowCount(), 0);
}

TEST_F(OeeTablePageTest, PlannedStopResultsGiveTheShownWeekdaysMinutes)
{
    const QMap<int, QVariantList> week{{0, {"09:00:00", "09:30:00", 30.0}}, {1, {"09:00:00", "10:00:00", 60.0}}};
    page.addPlanShutItemResult(true, "会议", kMonday, week, {});
    EXPECT_EQ(page.heldData().macDatas.value("A").planShuts.value("会议"), 30.0);
    EXPECT_EQ(page.heldData().macDatas.value("B").planShuts.value("会议"), 30.0);
    EXPECT_EQ(cell(0, 4), "90.00");
    // A weekday entry without three values counts 0 minutes; an unknown
    // machine gets a record of its own.
    page.addPlanShutItemResult(true, "保养", kMonday, {{0, {"08:00:00", "09:00:00"}}}, {"C"});
    EXPECT_EQ(page.heldData().macDatas.value("C").planShuts.value("保养", -1), 0.0);

    page.editPlanShutItemResult(true, "会议", "例会", kMonday, week, {"A"});
    EXPECT_FALSE(page.heldData().macDatas.value("A").planShuts.contains("会议"));
    EXPECT_EQ(page.heldData().macDatas.value("A").planShuts.value("例会"), 30.0);

    QSignalSpy resets(page.model(), &QAbstractItemModel::modelReset);
    page.delPlanShutItemResult(true, "nobody has it");
    EXPECT_EQ(resets.size(), 0);
    page.delPlanShutItemResult(true, "午休");
    EXPECT_FALSE(page.heldData().macDatas.value("A").planShuts.contains("午休"));
    page.delPlanShutByDateResult(true, "2024-05-07");
    EXPECT_FALSE(page.heldData().macDatas.value("A").planShuts.isEmpty());
    page.delPlanShutByDateResult(true, kMonday);
    EXPECT_TRUE(page.heldData().macDatas.value("A").planShuts.isEmpty());
}

TEST_F(OeeTablePageTest, RenamedUnplannedItemsKeepTheirSeconds)
{
    page.editPlanOutShutItemResult(true, {"断线", "抛线"}, {"断线", "甩线"});
    EXPECT_EQ(page.heldData().macDatas.value("A").planOutShuts.at(1).item, "甩线");
    page.findChild<QCheckBox*>("checkBox_planoutshut")->click();
    EXPECT_EQ(page.model()->headerData(6, Qt::Horizontal).toString(), "甩线");
    EXPECT_EQ(cell(0, 5), "3.48");
}

// Names are swapped or passed along in one edit: each column must take the
// new name of its own item, not of an item renamed before it in the same
// edit.
TEST_F(OeeTablePageTest, SwappedOrChainedUnplannedNamesFollowTheirColumns)
{
    page.findChild<QCheckBox*>("checkBox_planoutshut")->click();
    const struct {
        QStringList before, after;
    } cases[] = {
        {{"断线", "抛线"}, {"抛线", "断线"}},
        {{"抛线", "断线"}, {"断线", "跳线"}},
    };
    for (const auto& c : cases) {
        page.editPlanOutShutItemResult(true, c.before, c.after);
        EXPECT_EQ(page.model()->headerData(5, Qt::Horizontal).toString(), c.after.at(0));
        EXPECT_EQ(page.model()->headerData(6, Qt::Horizontal).toString(), c.after.at(1));
        // The first column still holds the first item's 209 s.
        EXPECT_EQ(page.heldData().macDatas.value("A").planOutShuts.at(0).item, c.after.at(0));
        EXPECT_EQ(cell(0, 5), "3.48");
    }
}

// Two items the server lists under one name: renaming the second must
// title the second column, where its seconds are shown.
TEST_F(OeeTablePageTest, RenamingOneOfTwoSameNamedItemsTitlesItsOwnColumn)
{
    day.macDatas.insert("A", record({5400}, {{"断线", 209}, {"断线", 60}}, {{"午休", 60}}, 34500));
    page.loadOEEDataResult(100, {"A"}, {{"A", "A-01"}}, day, {"断线", "断线"});
    page.findChild<QCheckBox*>("checkBox_planoutshut")->click();
    page.editPlanOutShutItemResult(true, {"断线", "断线"}, {"断线", "抛线"});
    const auto entries = page.heldData().macDatas.value("A").planOutShuts;
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(1).item, "抛线");
    EXPECT_EQ(page.model()->headerData(5, Qt::Horizontal).toString(), "断线");
    EXPECT_EQ(page.model()->headerData(6, Qt::Horizontal).toString(), "抛线");
    EXPECT_EQ(cell(0, 6), "1.00");
}

TEST_F(OeeTablePageTest, ValidDataSwitchLeavesMachinesWithRunOrProcessing)
{
    page.findChild<QCheckBox*>("checkBox_validData")->click();
    EXPECT_EQ(page.model()->rowCount(), 1);
    page.updateOeeMacRunTime({QVariant(QVariantList{"B", kMonday, 60})});
    EXPECT_EQ(page.model()->rowCount(), 2);
}

TEST_F(OeeTablePageTest, EvenColumnsFillTheRowsRoomWithoutCuttingTheLast)
{
    ASSERT_EQ(page.model()->columnCount(), 10);
    QTableView* view = page.view();
    // The shown columns are even (the last takes what the division leaves)
    // and end at the viewport's edge: nothing to scroll to.
    auto expectFilled = [&](int shownCount) {
        const int room = view->viewport()->width();
        int sum = 0, shown = 0;
        for (int i = 0; i < page.model()->columnCount(); ++i) {
            if (view->isColumnHidden(i))
                continue;
            ++shown;
            sum += view->columnWidth(i);
            EXPECT_GE(view->columnWidth(i), room / shownCount) << i;
            EXPECT_LT(view->columnWidth(i), room / shownCount + shownCount) << i;
        }
        EXPECT_EQ(shown, shownCount);
        EXPECT_EQ(sum, room);
        // The view takes up new widths on its next turn.
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->horizontalScrollBar()->maximum() == 0; }, 1000));
    };
    page.show();
    page.resize(1294, 400);
    // The page is 1294 wide; the row numbers, frame and margins take their
    // part, which a tenth of the page (129) overran.
    EXPECT_LT(view->viewport()->width(), 1290);
    expectFilled(10);
    // Even after a push resets the model, and with columns hidden.
    page.updateOeeMacRunTime({QVariant(QVariantList{"A", kMonday, 60})});
    expectFilled(10);
    seam.onDialog = [&](QDialog* d) {
        qobject_cast<OEETableHideColumnDlg*>(d)->boxes().at(2)->setChecked(true);
        return int(QDialog::Accepted);
    };
    click("btn_hideColumn");
    expectFilled(9);
    page.resize(1000, 400);
    expectFilled(9);
    // Unchecked, resizing keeps the widths.
    page.findChild<QCheckBox*>("checkBox")->click();
    view->setColumnWidth(0, 50);
    page.resize(1200, 400);
    EXPECT_EQ(view->columnWidth(0), 50);
    page.hide();
}

TEST_F(OeeTablePageTest, FormulaPictureToggles)
{
    auto* picture = page.findChild<QLabel*>("label_function");
    EXPECT_TRUE(picture->isHidden());
    click("btn_oeefunctionshow");
    EXPECT_FALSE(picture->isHidden());
    EXPECT_EQ(picture->pixmap(Qt::ReturnByValue).size(), QSize(540, 134));
    click("btn_oeefunctionshow");
    EXPECT_TRUE(picture->isHidden());
}

TEST_F(OeeTablePageTest, HiddenColumnsFollowTheDialogAndSurvivePushes)
{
    QStringList offered;
    seam.onDialog = [&](QDialog* d) {
        auto* dlg = qobject_cast<OEETableHideColumnDlg*>(d);
        offered.clear();
        for (QCheckBox* box : dlg->boxes())
            offered.append(box->text() + (box->isChecked() ? "*" : ""));
        dlg->boxes().at(2)->setChecked(true);
        dlg->boxes().at(9)->setChecked(true);
        return int(QDialog::Accepted);
    };
    click("btn_hideColumn");
    EXPECT_EQ(offered.size(), 10);
    EXPECT_EQ(offered.at(2), "实际运行时间(分钟)");
    EXPECT_TRUE(page.view()->isColumnHidden(2));
    EXPECT_TRUE(page.view()->isColumnHidden(9));
    page.updateOeeMacRunTime({QVariant(QVariantList{"A", kMonday, 60})});
    EXPECT_TRUE(page.view()->isColumnHidden(2));

    // The dialog opens with the current state; a cancel changes nothing.
    seam.onDialog = [&](QDialog* d) {
        auto* dlg = qobject_cast<OEETableHideColumnDlg*>(d);
        offered.clear();
        for (QCheckBox* box : dlg->boxes()) {
            offered.append(box->text() + (box->isChecked() ? "*" : ""));
            box->setChecked(true);
        }
        return int(QDialog::Rejected);
    };
    click("btn_hideColumn");
    EXPECT_EQ(offered.at(2), "实际运行时间(分钟)*");
    EXPECT_FALSE(page.view()->isColumnHidden(0));
}

// Hidden columns are the ones the user ticked, wherever the detail switches
// move them; the columns that move into their places stay shown.
TEST_F(OeeTablePageTest, HiddenColumnsFollowWhatTheyShowAcrossDetailSwitches)
{
    seam.onDialog = [](QDialog* d) {
        for (QCheckBox* box : qobject_cast<OEETableHideColumnDlg*>(d)->boxes())
            box->setChecked(box->text() == "设备可用率" || box->text() == "非计划停机时间");
        return int(QDialog::Accepted);
    };
    click("btn_hideColumn");
    auto hidden = [&] {
        QList<int> out;
        for (int i = 0; i < page.model()->columnCount(); ++i) {
            if (page.view()->isColumnHidden(i))
                out << i;
        }
        return out;
    };
    const QStringList& headers = page.model()->headerTexts();
    EXPECT_EQ(hidden(), (QList<int>{5, 6}));

    const struct {
        bool planShut;
        bool planOutShut;
        QList<int> hidden; // the unplanned total and the availability
    } cases[] = {
        {true, false, {6, 7}},  // 午休 and its 总计 come before them
        {true, true, {8, 9}},   // 断线, 抛线 and the unplanned 总计
        {false, true, {7, 8}},
        {false, false, {5, 6}},
    };
    for (const auto& c : cases) {
        if (page.findChild<QCheckBox*>("checkBox_planshut")->isChecked() != c.planShut)
            page.findChild<QCheckBox*>("checkBox_planshut")->click();
        if (page.findChild<QCheckBox*>("checkBox_planoutshut")->isChecked() != c.planOutShut)
            page.findChild<QCheckBox*>("checkBox_planoutshut")->click();
        EXPECT_EQ(hidden(), c.hidden) << c.planShut << c.planOutShut;
        EXPECT_EQ(headers.value(c.hidden.last()), "设备可用率");
    }
}

TEST(OeeHideColumnDialog, SecondListReplacesTheFirst)
{
    OEETableHideColumnDlg dlg;
    dlg.setColumns({{"a", false}, {"b", true}, {"c", false}});
    dlg.setColumns({{"x", true}, {"y", false}});
    QList<QPair<int, bool>> states;
    dlg.columnStates(states);
    EXPECT_EQ(states, (QList<QPair<int, bool>>{{0, true}, {1, false}}));
    ASSERT_EQ(dlg.boxes().size(), 2);
    EXPECT_EQ(dlg.boxes().at(0)->text(), "x");
    dlg.setColumns({});
    dlg.columnStates(states);
    EXPECT_TRUE(states.isEmpty());
}

// The column boxes are made with each list; Tab reaches them inside their
// list, before OK and Cancel, also after a second list replaced the first.
TEST(OeeHideColumnDialog, TabReachesTheBoxesBeforeOk)
{
    OEETableHideColumnDlg dlg;
    dlg.setColumns({{"a", false}, {"b", true}, {"c", false}});
    dlg.setColumns({{"x", true}, {"y", false}});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(focuswalk::openWindow(&dlg));
    // The boxes have no names: each stands here by its text.
    QStringList seen;
    QWidget* at = QApplication::focusWidget();
    for (int i = 0; i < 6 && at; ++i) {
        auto* box = qobject_cast<QCheckBox*>(at);
        seen << (box ? box->text() : focuswalk::nameOf(at));
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
    }
    EXPECT_EQ(seen.join(QLatin1Char(' ')).toStdString(), "QScrollArea x y btn_ok btn_cancel QScrollArea");
}

// ---- export

namespace {

bool checkWorkbook(const QString& path, const QString& expectJson)
{
    QTemporaryDir dir;
    QFile expect(dir.filePath("expect.json"));
    if (!expect.open(QIODevice::WriteOnly))
        return false;
    expect.write(expectJson.toUtf8());
    expect.close();
    QProcess p;
    p.start(QStringLiteral(ZVSS_PYTHON), {QStringLiteral(ZVSS_CHECKER), "check", path, expect.fileName()});
    if (!p.waitForFinished(30000))
        return false;
    if (p.exitCode() == 77)
        return true; // no checker library: the export ran, the check is skipped
    if (p.exitCode() != 0)
        ADD_FAILURE() << p.readAllStandardOutput().toStdString();
    return p.exitCode() == 0;
}

} // namespace

TEST_F(OeeTablePageTest, ExportWritesEveryColumnAsTextIncludingHiddenOnes)
{
    QTemporaryDir dir;
    seam.saveAnswer = dir.filePath("oee"); // no suffix: xlsx is added
    seam.onDialog = [](QDialog* d) {
        qobject_cast<OEETableHideColumnDlg*>(d)->boxes().at(3)->setChecked(true);
        return int(QDialog::Accepted);
    };
    click("btn_hideColumn");
    seam.boxAnswer = 0; // open it
    click("btn_export");
    ASSERT_TRUE(exportDone());
    EXPECT_EQ(seam.saveStart, "设备综合效率OEE-2024年5月6日");
    EXPECT_EQ(seam.saveFilter, "EXCEL(*.xlsx *.xls)");
    const QString path = dir.filePath("oee.xlsx");
    ASSERT_TRUE(QFile::exists(path));
    ASSERT_EQ(seam.boxes.size(), 1);
    EXPECT_EQ(seam.boxes.at(0).title, "完成");
    EXPECT_EQ(seam.boxes.at(0).buttons, (QStringList{"确定", "取消"}));
    ASSERT_EQ(seam.opened.size(), 1);
    EXPECT_EQ(seam.opened.at(0), QUrl::fromLocalFile(path));
    // A-01: 570 min, run 575, processing 90, stops 60 and 3.48.
    static const char expect[] = R"json({"sheets": ["Sheet1"], "active": 0, "content": {"Sheet1": {
        "values": {"A1": "设备", "D1": "实际加工用时(分钟)", "J1": "OEE",
                   "A2": "A-01", "B2": "570", "C2": "575.00", "D2": "90.00", "E2": "60.00", "F2": "3.48",
                   "G2": "99.32%", "H2": "17.77%", "I2": "100.00%", "J2": "17.65%",
                   "A3": "B-01", "C3": "0.00", "D3": "0",
                   "A4": null, "B4": "570", "E4": "0", "F4": "0"},
        "looks": {"A1": {"centred": true, "wrap": true}, "J4": {"centred": true, "wrap": true}}}}})json";
    EXPECT_TRUE(checkWorkbook(path, QString::fromUtf8(expect)));
}

// A name typed without a suffix gets one after the save dialog confirmed
// it: a file of the full name is replaced only when the user says so.
TEST_F(OeeTablePageTest, ExportAsksBeforeReplacingTheFileItsSuffixNames)
{
    QTemporaryDir dir;
    QFile old(dir.filePath("oee.xlsx"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content");
    old.close();
    seam.saveAnswer = dir.filePath("oee");
    seam.boxAnswer = 1; // 取消
    click("btn_export");
    ASSERT_EQ(seam.boxes.size(), 1);
    EXPECT_EQ(seam.boxes.at(0).text, "以下文件已存在，是否覆盖?\n" + QDir::toNativeSeparators(old.fileName()));
    EXPECT_EQ(seam.boxes.at(0).buttons, (QStringList{"确定", "取消"}));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old content");
    old.close();

    seam.boxes.clear();
    seam.boxAnswer = 0; // 确定, then the offer to open it
    click("btn_export");
    ASSERT_TRUE(exportDone());
    ASSERT_EQ(seam.boxes.size(), 2);
    EXPECT_EQ(seam.boxes.at(1).title, "完成");
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_NE(old.readAll(), "old content");
}

TEST_F(OeeTablePageTest, ExportFailureKeepsTheOldFileAndCancelWritesNothing)
{
    QTemporaryDir dir;
    seam.saveAnswer = QString();
    click("btn_export");
    EXPECT_TRUE(seam.boxes.isEmpty());

    // A read-only folder refuses the new file; root writes anywhere, so it
    // gets a folder that cannot hold files at all.
    const bool root = geteuid() == 0;
    const QString path = root ? QStringLiteral("/proc/oee-export/old.xlsx") : dir.filePath("old.xlsx");
    QFile old(path);
    if (!root) {
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
        old.close();
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    }
    seam.saveAnswer = path;
    click("btn_export");
    EXPECT_TRUE(exportDone());
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(seam.boxes.size(), 1);
    EXPECT_EQ(seam.boxes.at(0).title, "失败");
    EXPECT_EQ(seam.boxes.at(0).text, "文件无法导出");
    EXPECT_TRUE(seam.opened.isEmpty());
    if (!root) {
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "old content");
        old.close();
    }

    // Nothing of the failed try is left: the button takes the next try at
    // once, without the busy cursor, and a folder that can be written gets
    // the file.
    auto* button = page.findChild<QPushButton*>("btn_export");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_NE(page.cursor().shape(), Qt::BusyCursor);
    seam.boxes.clear();
    seam.boxAnswer = 1; // 取消: not opened
    seam.saveAnswer = dir.filePath("again.xlsx");
    click("btn_export");
    ASSERT_TRUE(exportDone());
    ASSERT_EQ(seam.boxes.size(), 1);
    EXPECT_EQ(seam.boxes.at(0).title, "完成");
    EXPECT_TRUE(QFileInfo(dir.filePath("again.xlsx")).size() > 0);
    EXPECT_TRUE(button->isEnabled());
}

namespace {

// A day of n machines "M-00001"... with A-01's figures each.
void loadMachines(OEETableWidget& page, const oee_date_data& base, int n)
{
    oee_date_data day = base;
    day.macDatas.clear();
    QStringList uuids;
    QMap<QString, QString> names;
    for (int i = 1; i <= n; ++i) {
        const QString uuid = QStringLiteral("u%1").arg(i);
        uuids << uuid;
        names.insert(uuid, QStringLiteral("M-%1").arg(i, 5, 10, QLatin1Char('0')));
        day.macDatas.insert(uuid, record({5400}, {{"断线", 209}, {"抛线", 0}}, {{"午休", 60}}, 34500));
    }
    page.loadOEEDataResult(100, uuids, names, day, {"断线", "抛线"});
}

} // namespace

// Ten thousand machines: the click returns before the workbook is written,
// the window's event loop runs while it is, and the file holds the table as
// it was at the click, whatever the page shows meanwhile.
TEST_F(OeeTablePageTest, LargeExportIsWrittenWhileTheWindowWorks)
{
    constexpr int kMachines = 10000;
    loadMachines(page, day, kMachines);
    QTemporaryDir dir;
    const QString path = dir.filePath("big.xlsx");
    seam.saveAnswer = path;
    seam.boxAnswer = 1; // 取消: not opened
    auto* button = page.findChild<QPushButton*>("btn_export");
    click("btn_export");
    EXPECT_TRUE(page.isExporting());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(seam.boxes.isEmpty());
    // A picture of the page while it writes, when a run asks for pictures.
    const QString shots = qEnvironmentVariable("ZV_SHELL_SCREENSHOTS");
    if (!shots.isEmpty()) {
        page.resize(1200, 500);
        page.show();
        QDir().mkpath(shots);
        page.grab().save(QDir(shots).filePath("oee-export-writing.png"));
    }
    // The next day's answer arrives while the file is written.
    page.loadOEEDataResult(100, {"A"}, {{"A", "A-01"}}, day, {"断线", "抛线"});
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ticks += page.isExporting() ? 1 : 0; });
    tick.start(5);
    ASSERT_TRUE(exportDone());
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(button->isEnabled());
    ASSERT_EQ(seam.boxes.size(), 1);
    EXPECT_EQ(seam.boxes.at(0).title, "完成");
    EXPECT_TRUE(seam.opened.isEmpty());
    static const char expect[] = R"json({"sheets": ["Sheet1"], "active": 0, "content": {"Sheet1": {
        "values": {"A1": "设备", "J1": "OEE",
                   "A2": "M-00001", "B2": "570", "C2": "575.00", "J2": "17.65%",
                   "A10001": "M-10000", "D10001": "90.00", "F10001": "3.48", "J10001": "17.65%",
                   "A10002": null}}}})json";
    EXPECT_TRUE(checkWorkbook(path, QString::fromUtf8(expect)));
}

// An export whose session ends, or whose window goes, before it is written:
// the file is still written, and nothing is told (not over the login, not
// by a window that is gone).
TEST(OeeTableExport, OutcomeIsDroppedAfterLogoutAndWithTheWindow)
{
    oeetest::Seam seam;
    QTemporaryDir dir;
    oee_date_data day;
    day.workInterval = 570;
    for (const bool deletePage : {false, true}) {
        SCOPED_TRACE(deletePage ? "window deleted" : "session ended");
        auto* page = new OEETableWidget;
        loadMachines(*page, day, 2000);
        const QString path = dir.filePath(deletePage ? "deleted.xlsx" : "ended.xlsx");
        seam.saveAnswer = path;
        QTest::mouseClick(page->findChild<QPushButton*>("btn_export"), Qt::LeftButton);
        ASSERT_TRUE(page->isExporting());
        if (deletePage) {
            delete page;
            page = nullptr;
        } else {
            page->dropExportOutcome();
        }
        QThreadPool::globalInstance()->waitForDone(20000);
        // The end is posted to this thread by then.
        QCoreApplication::processEvents();
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_TRUE(seam.boxes.isEmpty());
        if (page) {
            EXPECT_FALSE(page->isExporting());
            EXPECT_TRUE(page->findChild<QPushButton*>("btn_export")->isEnabled());
            delete page;
        }
    }
}

// Without a session nothing would end a wait: no request, no busy
// indicator, both with the idle client the dispatcher makes at start (no
// login yet) and with none at all (after a logout).
TEST(OeeAdapter, WithoutASessionTheAdapterOpensWithoutWaiting)
{
    oeetest::Seam seam;
    int busy = 0;
    seam.onBusy = [&](QDialog*) {
        ++busy;
        return 1;
    };
    QDealCenter* dealer = QDealCenter::instance();
    for (const bool idleClient : {true, false}) {
        SCOPED_TRACE(idleClient ? "idle client" : "no client");
        if (idleClient)
            QMetaObject::invokeMethod(dealer, "start", Qt::BlockingQueuedConnection);
        else
            QMetaObject::invokeMethod(dealer, "cancelLogin", Qt::BlockingQueuedConnection);
        ASSERT_EQ(dealer->hasClient(), idleClient);
        ASSERT_FALSE(dealer->isLoggedIn());
        ZVOEEWidgetModule adapter;
        adapter.show();
        ASSERT_TRUE(adapter.module());
        EXPECT_EQ(busy, 0);
        delete adapter.module(); // the adapter leaves its module to the program's end
    }
    ZVOEEWidgetModule adapter;
    ZVOEEWidgetModule::oeeTablePageShowCB(nullptr); // no context: nothing
    EXPECT_EQ(adapter.table(), nullptr);
    ZVOEEWidgetModule::oeeTablePageShowCB(&adapter);
    ASSERT_NE(adapter.table(), nullptr);
    EXPECT_TRUE(adapter.table()->isVisible());
    OEETableWidget* first = adapter.table();
    ZVOEEWidgetModule::oeeTablePageShowCB(&adapter);
    EXPECT_EQ(adapter.table(), first);
    EXPECT_EQ(busy, 0);
    // A result of another type or day is dropped.
    MapDateOeedata data;
    data.insert(first->shownDate(), oee_date_data());
    data[first->shownDate()].macDatas.insert("A", oee_mac_data());
    adapter.loadOEEDataResult({"A"}, first->shownDate(), first->shownDate(), 5, data);
    EXPECT_EQ(first->model()->rowCount(), 0);
    adapter.loadOEEDataResult({"A"}, first->shownDate(), "2000-01-01", 1, data);
    EXPECT_EQ(first->model()->rowCount(), 0);
    adapter.loadOEEDataResult({"A"}, first->shownDate(), first->shownDate(), 1, data);
    EXPECT_EQ(first->model()->rowCount(), 1);
    first->hide();
    delete first;
}

// The success box of a renaming runs its own event loop: stops the server
// pushes under the new names meanwhile must find the table renamed.
TEST(OeeAdapter, StopsPushedWhileTheRenameIsReportedCountUnderTheNewName)
{
    oeetest::Seam seam;
    ZVOEEWidgetModule adapter;
    ZVOEEWidgetModule::oeeTablePageShowCB(&adapter);
    OEETableWidget* table = adapter.table();
    ASSERT_NE(table, nullptr);
    const QString today = table->shownDate();
    oee_date_data day;
    day.macDatas.insert("A", record({}, {{"断线", 209}, {"抛线", 0}}));
    adapter.settings()->setPlanOutShutItems({"断线", "抛线"});
    table->loadOEEDataResult(100, {"A"}, {}, day, {"断线", "抛线"});

    seam.whileBoxShown = [&] { table->updateOeeMacPlanOutShut("A", today, "甩线", 60); };
    adapter.editPlanOutShutItemResult(true, true, {{0, "甩线"}});
    ASSERT_EQ(seam.texts().last(), "编辑非计划停机项成功");
    const oee_plan_out_shut_value entry = table->heldData().macDatas.value("A").planOutShuts.at(0);
    EXPECT_EQ(entry.item, "甩线");
    EXPECT_EQ(entry.value, 269);
    table->hide();
    delete table;
}

#ifdef ZV_OEE_LANGRC
// The formula card follows the language the page is built in: the built
// card in Chinese, a card with the English words in English (it once stayed
// Chinese).
TEST(OeeFormulaCard, FollowsTheLanguageThePageIsBuiltIn)
{
    const QImage builtCard = QImage(QStringLiteral(":/image/images/oeefunction.png"));
    ASSERT_FALSE(builtCard.isNull());
    auto shown = [] {
        OEETableWidget page;
        return page.findChild<QLabel*>("label_function")->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    EXPECT_EQ(shown(), builtCard.convertToFormat(QImage::Format_ARGB32_Premultiplied));

    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("en.qm"), QStringLiteral(ZV_OEE_LANGRC)));
    QCoreApplication::installTranslator(&english);
    const ZVOeeFormulaTexts texts = zvOeeFormulaTranslatedTexts();
    const QImage inEnglish = shown();
    QCoreApplication::removeTranslator(&english);

    EXPECT_EQ(texts.name[0].toStdString(), "Availability =");
    EXPECT_EQ(texts.over[1].toStdString(), "Processing time");
    EXPECT_EQ(inEnglish.size(), builtCard.size());
    EXPECT_NE(inEnglish, builtCard.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(inEnglish, zvOeeFormulaImage(texts).convertToFormat(QImage::Format_ARGB32_Premultiplied));

    // The table is built once and kept: a switch while it lives redraws
    // the card, there and back.
    OEETableWidget kept;
    auto card = [&] {
        return kept.findChild<QLabel*>("label_function")->pixmap(Qt::ReturnByValue).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
    };
    QCoreApplication::installTranslator(&english);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(card(), inEnglish);
    QCoreApplication::removeTranslator(&english);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(card(), builtCard.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}
#endif

#ifdef ZV_OEE_LANGRC
// A language switch renames the headers and nothing else: the row the user
// picked, the current cell and the hidden columns stay as they were, there
// and back (the headers were once renamed by a model reset, which dropped
// the selection).
TEST_F(OeeTablePageTest, LanguageSwitchRenamesHeadersAndKeepsTheSelection)
{
    QTableView* view = page.view();
    ASSERT_EQ(page.model()->rowCount(), 3);
    seam.onDialog = [](QDialog* d) {
        qobject_cast<OEETableHideColumnDlg*>(d)->boxes().at(2)->setChecked(true);
        return int(QDialog::Accepted);
    };
    click("btn_hideColumn");
    ASSERT_TRUE(view->isColumnHidden(2));
    view->selectRow(1);
    view->setCurrentIndex(page.model()->index(1, 3));
    const QModelIndexList picked = view->selectionModel()->selectedRows();
    ASSERT_EQ(picked.size(), 1);

    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("en.qm"), QStringLiteral(ZV_OEE_LANGRC)));
    const struct {
        bool english;
        const char* firstHeader;
    } steps[] = {{true, "Machine"}, {false, "设备"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.firstHeader);
        if (step.english)
            QCoreApplication::installTranslator(&english);
        else
            QCoreApplication::removeTranslator(&english);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        EXPECT_EQ(page.model()->headerData(0, Qt::Horizontal).toString().toStdString(), step.firstHeader);
        EXPECT_EQ(view->selectionModel()->selectedRows(), picked);
        EXPECT_EQ(view->currentIndex(), page.model()->index(1, 3));
        EXPECT_TRUE(view->isColumnHidden(2));
        EXPECT_EQ(cell(1, 0), "B-01");
    }
}
#endif
