// The workbook export of the log tabs: the tab chooser with clicks, the
// process tab's typed table, and the export road of the real query page
// with its seams answering (chooser, save dialog, busy dialog, boxes, the
// open-URL hand-off); workbooks are read back with openpyxl.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <unistd.h>

#include "boxseam.h"
#include "dkmodalseam.h"
#include "focus_walk.h"
#include "logrecords.h"
#include "read_only_folder.h"
#include "recordingservices.h"
#include "xlsxdump.h"
#include "zvdatetimeedit.h"
#include "zvqueryabnormalpage.h"
#include "zvqueryalarmpage.h"
#include "zvqueryexportselectdlg.h"
#include "zvquerypage.h"
#include "zvqueryprocesspage.h"
#include "zvqueryruntimepage.h"
#include "zvspreadsheet.h"

using namespace logtest;

namespace {

QStringList texts(const QList<QCheckBox*>& boxes, bool checkedOnly = false)
{
    QStringList out;
    for (QCheckBox* b : boxes)
        if (!checkedOnly || b->isChecked())
            out << b->text();
    return out;
}

const QStringList kTabs{QStringLiteral("加工记录"), QStringLiteral("运行记录"), QStringLiteral("故障记录"),
                        QStringLiteral("报警记录")};

TEST(ExportChooser, FormButtonsAndMarks)
{
    ZVQueryExportSelectDlg dlg;
    EXPECT_EQ(dlg.size(), QSize(330, 267));
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("选择要导出的表格"));
    EXPECT_TRUE(dlg.boxes().isEmpty()); // the form's column holds nothing
    auto* ok = dlg.findChild<QPushButton*>(QStringLiteral("btn_ok"));
    auto* all = dlg.findChild<QPushButton*>(QStringLiteral("btn_selectAll"));
    auto* invert = dlg.findChild<QPushButton*>(QStringLiteral("btn_reverse"));
    auto* clear = dlg.findChild<QPushButton*>(QStringLiteral("btn_clearSelect"));
    auto* cancel = dlg.findChild<QPushButton*>(QStringLiteral("btn_cancel"));
    ASSERT_TRUE(ok && all && invert && clear && cancel);
    for (QPushButton* b : {ok, all, invert, clear, cancel})
        EXPECT_EQ(b->font().pointSize(), 16);

    dlg.setTabNames(kTabs);
    dlg.show();
    ASSERT_EQ(texts(dlg.boxes()), kTabs);
    // OK with nothing checked stays open.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    // One checked: OK closes with that one.
    QTest::mouseClick(dlg.boxes()[3], Qt::LeftButton);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.selectedTabs, QStringList{kTabs[3]});
    // The marks survive the next run; select all gives the four in tab order.
    dlg.show();
    EXPECT_EQ(texts(dlg.boxes(), true), QStringList{kTabs[3]});
    QTest::mouseClick(all, Qt::LeftButton);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dlg.selectedTabs, kTabs);
    // Two checked (clicked in reverse order), invert: the other two in tab order.
    dlg.show();
    QTest::mouseClick(clear, Qt::LeftButton);
    QTest::mouseClick(dlg.boxes()[2], Qt::LeftButton);
    QTest::mouseClick(dlg.boxes()[0], Qt::LeftButton);
    QTest::mouseClick(invert, Qt::LeftButton);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dlg.selectedTabs, (QStringList{kTabs[1], kTabs[3]}));
    // Clear, then OK: nothing happens.
    dlg.show();
    QTest::mouseClick(clear, Qt::LeftButton);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.selectedTabs.isEmpty());
    // Cancel rejects; the close button rejects without touching the list.
    QTest::mouseClick(all, Qt::LeftButton);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
    EXPECT_TRUE(dlg.selectedTabs.isEmpty());
    dlg.show();
    QTest::mouseClick(all, Qt::LeftButton);
    dlg.close();
    EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
    EXPECT_EQ(dlg.selectedTabs, kTabs);
    // A new list (a language switch) starts unchecked.
    dlg.setTabNames({QStringLiteral("Process"), QStringLiteral("Alarms")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(texts(dlg.boxes()), (QStringList{QStringLiteral("Process"), QStringLiteral("Alarms")}));
    EXPECT_TRUE(texts(dlg.boxes(), true).isEmpty());
}

using PM = ZVQueryLogProcessModel;

struct ProcessTab {
    RecordingServices services;
    ZVQueryProcessPage page;
    QVariantList exported(int mode, const QList<int>& keys, bool processTime, bool stop, bool standby,
                          const ZVLogProcess& records = {})
    {
        PM* m = page.model();
        m->setAsyncThreshold(-1);
        m->setProcessLogs(records);
        m->setMode(mode);
        m->setKeys(keys);
        m->setShowProcessTime(processTime);
        m->setShowStop(stop);
        m->setShowStandby(standby);
        m->updateModel();
        QVariantList data{QStringLiteral("old")};
        page.exportData(data);
        return data;
    }
};


// The table boxes stand left of the buttons: the chooser opens on the
// first box, and Tab walks the boxes, the three buttons, then OK and Cancel.
TEST(ExportChooser, OpensOnTheFirstTableAndTabsDownEachColumn)
{
    ZVQueryExportSelectDlg dlg;
    dlg.setTabNames(kTabs);
    ASSERT_TRUE(focuswalk::openWindow(&dlg));
    QStringList seen;
    QWidget* at = QApplication::focusWidget();
    for (int i = 0; i < kTabs.size() + 6 && at; ++i) {
        auto* box = qobject_cast<QCheckBox*>(at);
        seen << (box ? box->text() : focuswalk::nameOf(at));
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
    }
    const QStringList expected = kTabs + QStringList{"btn_selectAll", "btn_reverse", "btn_clearSelect", "btn_ok",
                                                     "btn_cancel", kTabs.first()};
    EXPECT_EQ(seen.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
}

// Enter on a ticked table is OK with that table; it used to press 全选 and
// tick every table.
TEST(ExportChooser, EnterOnATickedTableIsOk)
{
    ZVQueryExportSelectDlg dlg;
    dlg.setTabNames(kTabs);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    QCheckBox* box = dlg.boxes()[1];
    box->setFocus(Qt::MouseFocusReason);
    box->click();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(texts(dlg.boxes(), true), QStringList{kTabs[1]});
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.selectedTabs, QStringList{kTabs[1]});
}
TEST(ProcessExport, WidthsPerLayout)
{
    ProcessTab tab;
    const struct {
        int mode;
        QList<int> keys;
        bool processTime, stop, standby;
        const char* widths;
    } cases[] = {
        {0, {PM::KeyMac, PM::KeyFile}, false, false, false, "25,15,15,15,15"},
        {1, {PM::KeyFile}, true, false, false, "15,10,10,15,15,10"},
        {1, {PM::KeyMac, PM::KeyOperator}, false, true, false, "15,25,10,10,10,15,15,15,15,10"},
        // The detail layout: every key column is wide.
        {2, {PM::KeyFile, PM::KeyMac, PM::KeyOperator}, false, true, true, "25,25,25,25,25,10,10,10,10,10,15,15,10,15"},
    };
    for (const auto& c : cases) {
        const QVariantList data = tab.exported(c.mode, c.keys, c.processTime, c.stop, c.standby);
        ASSERT_EQ(data.size(), 4);
        EXPECT_EQ(data[0].toStringList().join(QLatin1Char(',')), QString::fromLatin1(c.widths)) << c.mode;
        EXPECT_EQ(data[1].toStringList(), tab.page.model()->headers());
        EXPECT_TRUE(data[2].toList().isEmpty());
        EXPECT_TRUE(data[3].value<MergedCellList>().isEmpty());
    }
    // One width per header for every layout, key order and option.
    const QList<QList<int>> orders{{1}, {2}, {3}, {1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2},
                                   {1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}};
    for (int mode = 0; mode < 3; ++mode)
        for (const QList<int>& keys : orders)
            for (int options = 0; options < 8; ++options) {
                const QVariantList data = tab.exported(mode, keys, options & 1, options & 2, options & 4);
                ASSERT_EQ(data.size(), 4);
                EXPECT_EQ(data[0].toStringList().size(), data[1].toStringList().size()) << mode << " " << options;
            }
}

// With many records a new layout is built on a worker; an export taken
// meanwhile sizes the columns on screen by the layout they belong to.
TEST(ProcessExport, WidthsFollowTheLayoutShownWhileANewOneIsBuilt)
{
    ProcessTab tab;
    const zv_log_process_detail r = run(QStringLiteral("2024-05-06"), QStringLiteral("M1"), QStringLiteral("F1"),
                                        QStringLiteral("O1"), 7, 60);
    const QVariantList before = tab.exported(0, {PM::KeyMac, PM::KeyFile}, false, false, false, {r});
    ASSERT_EQ(before[0].toStringList().join(QLatin1Char(',')), QStringLiteral("25,15,15,15,15"));
    PM* m = tab.page.model();
    m->setAsyncThreshold(0);
    m->setMode(1);
    m->updateModel();
    ASSERT_TRUE(m->rebuildPending());
    QVariantList data;
    tab.page.exportData(data);
    EXPECT_EQ(data[0].toStringList().join(QLatin1Char(',')), QStringLiteral("25,15,15,15,15"));
    EXPECT_EQ(data[1], before[1]);
    EXPECT_EQ(data[2], before[2]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m->rebuildPending(); }, 5000));
    tab.page.exportData(data);
    EXPECT_EQ(data[0].toStringList().join(QLatin1Char(',')), QStringLiteral("15,25,10,10,10,10"));
}

TEST(ProcessExport, DurationsAndCellKinds)
{
    const struct {
        double secs;
        const char* text;
    } durations[] = {{3661, "01:01:01"}, {86399.9, "23:59:59"}, {86400, "24:0:0"}, {90061, "25:1:1"},
                     {200000, "55:33:20"}, {-1, "00:00:00"}, {std::nan(""), "00:00:00"}};
    for (const auto& d : durations)
        EXPECT_EQ(ZVQueryProcessPage::exportDuration(d.secs), QString::fromLatin1(d.text)) << d.secs;
    const struct {
        double ms;
        const char* text;
    } pauses[] = {{1500, "00:00:01.500"}, {3723456, "01:02:03.456"}, {90000000, "25:00:00.000"},
                  {86400000.0 * 3 + 1, "72:00:00.001"}, {-5, "00:00:00.000"}};
    for (const auto& p : pauses)
        EXPECT_EQ(ZVQueryProcessPage::exportMsecs(p.ms), QString::fromLatin1(p.text)) << p.ms;

    ProcessTab tab;
    zv_log_process_detail r = run(QStringLiteral("2024-05-06"), QStringLiteral("M1"), QStringLiteral("F1"),
                                  QStringLiteral("O1"), 7, 90061);
    r.stitchLength = 2500;
    r.fileStitches = 1200;
    r.pauseTime = 1500;
    r.actualProcessTime = 200000;
    r.standbyTime = 60;
    const QVariantList detail = tab.exported(2, {PM::KeyFile}, false, true, true, {r});
    const QVariantList row = detail[2].toList().value(0).toList();
    // 加工日期 开始时间 文件 文件针数 底线用量 完成针数 针距 加工时长 暂停时长 实际加工时长 加工件数 待机时间
    ASSERT_EQ(row.size(), 12);
    EXPECT_EQ(row[3].userType(), int(QMetaType::Double));
    EXPECT_EQ(row[3].toDouble(), 1200.0);
    EXPECT_EQ(row[6].userType(), int(QMetaType::Double));
    EXPECT_EQ(row[6].toDouble(), 2.5);
    EXPECT_EQ(row[7], QVariant(QStringLiteral("25:1:1")));
    EXPECT_EQ(row[8], QVariant(QStringLiteral("00:00:01.500")));
    EXPECT_EQ(row[9], QVariant(QStringLiteral("55:33:20")));
    // A whole number (64 bits wide: counts are sums), written as a number.
    EXPECT_EQ(row[10].userType(), int(QMetaType::LongLong));
    EXPECT_EQ(row[10].toInt(), 7);
    EXPECT_EQ(row[11], QVariant(QStringLiteral("00:01:00")));
    const QVariantList totals = tab.exported(0, {PM::KeyMac}, false, false, false, {r, r});
    EXPECT_EQ(totals[2].toList().value(0).toList(), (QVariantList{QStringLiteral("M1"), 14, 14}));
}

// A tab table: 3 columns, 2 rows, the first column merged over both rows;
// an empty table leaves its sheet empty.
TEST(ExportTabs, TableShapeAndEmptySheets)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.xlsx"));
    const auto table = [](QVariantList& data) {
        data << QVariant(QStringList{"10", "x", "25"}) << QVariant(QStringList{"H1", "H2", "H3"})
             << QVariant(QVariantList{QVariant(QVariantList{"a", 1, 2.5}), QVariant(QVariantList{"a", 2, "=1+1"})})
             << QVariant::fromValue(MergedCellList{MergedCell{0, 0, 2, 1}});
    };
    const auto nothing = [](QVariantList&) {};
    ASSERT_TRUE(ZVQueryPage::exportTabs({QStringLiteral("T"), QStringLiteral("E")}, {table, nothing}, file));
    ZVSpreadsheet back;
    ASSERT_TRUE(back.open(file)) << qPrintable(back.errorString());
    EXPECT_EQ(back.activeSheetName(), QStringLiteral("T"));
    int r0, c0, r1, c1;
    ASSERT_TRUE(back.usedRange(&r0, &c0, &r1, &c1));
    EXPECT_EQ(QList<int>({r0, c0, r1, c1}), QList<int>({1, 1, 3, 3}));
    EXPECT_EQ(back.read(1, 3), QVariant(QStringLiteral("H3")));
    EXPECT_EQ(back.read(2, 1), QVariant(QStringLiteral("a")));
    EXPECT_EQ(back.read(3, 2).toDouble(), 2.0);
    EXPECT_EQ(back.read(3, 3), QVariant(QStringLiteral("=1+1"))); // a text, never a formula

    const Workbook wb = readWorkbook(file);
    if (!wb.missing.isEmpty())
        GTEST_SKIP() << qPrintable(wb.missing);
    ASSERT_TRUE(wb.error.isEmpty()) << qPrintable(wb.error);
    EXPECT_EQ(wb.sheets, (QStringList{QStringLiteral("T"), QStringLiteral("E")}));
    EXPECT_EQ(wb.active, 0);
    EXPECT_EQ(wb.merges(QStringLiteral("T")), QStringList{QStringLiteral("A2:A3")});
    EXPECT_EQ(wb.cells(QStringLiteral("T")).size(), 8); // A3 is hidden by the merge
    EXPECT_NEAR(wb.width(QStringLiteral("T"), QStringLiteral("A")), 10, 1);
    EXPECT_NEAR(wb.width(QStringLiteral("T"), QStringLiteral("C")), 25, 1);
    EXPECT_TRUE(wb.cells(QStringLiteral("E")).isEmpty());
}

// A tab with more rows than a sheet holds below its header: the export
// fails (the page then says the file cannot be exported) instead of saving
// a file that silently lacks the last rows; one row fewer fits exactly.
TEST(ExportTabs, RowsPastTheSheetFailTheExport)
{
    QTemporaryDir dir;
    const auto tableOf = [](int rows) {
        return [rows](QVariantList& data) {
            QVariantList out;
            out.reserve(rows);
            const QVariant row(QVariantList{1});
            for (int r = 0; r < rows; ++r)
                out << row;
            data << QVariant(QStringList{"10"}) << QVariant(QStringList{"H"}) << QVariant(out)
                 << QVariant::fromValue(MergedCellList{});
        };
    };
    const QString whole = dir.filePath(QStringLiteral("whole.xlsx"));
    const QString cut = dir.filePath(QStringLiteral("cut.xlsx"));
    QString error;
    EXPECT_FALSE(ZVQueryPage::exportTabs({QStringLiteral("T")}, {tableOf(1048576)}, cut, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(cut));
    ASSERT_TRUE(ZVQueryPage::exportTabs({QStringLiteral("T")}, {tableOf(1048575)}, whole, &error)) << qPrintable(error);
}

// The modal seam of the export road: boxes answer with a preset button and
// the open-URL hand-off is recorded (the save dialog is the log services').
struct ExportSeam : BoxSeam {
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return opens;
    }
    QList<QUrl> opened;
    bool opens = true; // whether a program took the file
};

struct ExportPage : ::testing::Test {
    RecordingServices services;
    ExportSeam seam;
    QTemporaryDir dir;
    std::unique_ptr<ZVQueryPage> page;
    QList<int> clicks; // the chooser boxes to click, in this order

    void SetUp() override
    {
        page.reset(new ZVQueryPage);
        page->beginEdit()->setDate(QDate(2024, 3, 5));
        page->endEdit()->setDate(QDate(2024, 3, 15));
        page->exportPath.clear();
        // The chooser "runs": the listed boxes are clicked, then OK.
        services.onDialog = [this](QDialog* d) {
            auto* dlg = static_cast<ZVQueryExportSelectDlg*>(d);
            dlg->on_btn_clearSelect_clicked();
            for (int i : clicks)
                dlg->boxes()[i]->click();
            dlg->on_btn_ok_clicked();
            return dlg->result();
        };
        // Every tab holds rows.
        const QString ts = QStringLiteral("20240315000000");
        page->processTab()->setTimeStamp(ts);
        page->processTab()->queryProcessLogResult(ts, {run("2024-03-05", "M1", "F1", "O1", 3, 60)});
        page->processTab()->refresh(ts);
        page->abnormalTab()->setTimeStamp(ts);
        page->abnormalTab()->queryAbnormalLogResult(ts, {stop("2024-03-05", "M1", "断线", 30)});
        page->abnormalTab()->refresh(ts);
        page->alarmTab()->setTimeStamp(ts);
        page->alarmTab()->queryAlarmLogResult(ts, {alarm("2024-03-05", "M1", "断线", 30)});
        page->alarmTab()->refresh(ts);
    }
    // Exports and waits for the outcome box (or for none to come).
    bool exportNow(const QString& file)
    {
        services.saveAnswer = file;
        const int before = seam.boxes.size();
        page->on_btn_export_clicked();
        return QTest::qWaitFor([&] { return seam.boxes.size() > before; }, 20000);
    }
};

TEST_F(ExportPage, ChosenTabsGoInTabOrder)
{
    const struct {
        QList<int> clicks;
        QStringList sheets;
    } cases[] = {
        {{3}, {QStringLiteral("报警记录")}},
        {{2, 0}, {QStringLiteral("加工记录"), QStringLiteral("故障记录")}},
        {{0, 2}, {QStringLiteral("加工记录"), QStringLiteral("故障记录")}},
    };
    int n = 0;
    for (const auto& c : cases) {
        clicks = c.clicks;
        const QString file = dir.filePath(QStringLiteral("t%1.xlsx").arg(n++));
        ASSERT_TRUE(exportNow(file));
        EXPECT_EQ(seam.boxes.last(), QStringLiteral("完成/文件已经导出，是否马上打开?"));
        const Workbook wb = readWorkbook(file);
        if (!wb.missing.isEmpty())
            GTEST_SKIP() << qPrintable(wb.missing);
        ASSERT_TRUE(wb.error.isEmpty()) << qPrintable(wb.error);
        EXPECT_EQ(wb.sheets, c.sheets);
        EXPECT_EQ(wb.active, 0);
        const QStringList firstHeaders = c.sheets.size() == 1 ? page->alarmTab()->model()->headers()
                                                              : page->processTab()->model()->headers();
        ASSERT_FALSE(firstHeaders.isEmpty());
        EXPECT_EQ(wb.cells(c.sheets[0]).value(QStringLiteral("A1")).toString(), firstHeaders[0]);
    }
}

TEST_F(ExportPage, SaveDialogFolderFailureAndOpen)
{
    clicks = {1};
    // The save dialog starts with the default name, asks for xlsx.
    const QString newFolder = dir.filePath(QStringLiteral("new#1?%")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(newFolder));
    const QString file = newFolder + QStringLiteral("日志 #1.xlsx");
    seam.answer = 0; // 确定: open it
    ASSERT_TRUE(exportNow(file));
    EXPECT_EQ(services.saveAsked.last(), QStringLiteral("存为|日志数据 2024年3月5日 - 2024年3月15日|EXCEL(*.xlsx *.xls)|xlsx"));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(page->exportPath, newFolder);
    EXPECT_EQ(services.saves.count(qMakePair(QStringLiteral("QryLogs2ExportPath"), newFolder)), 1);
    ASSERT_EQ(seam.opened.size(), 1);
    EXPECT_EQ(seam.opened[0].toLocalFile(), file); // '#', '?' and '%' reach the seam intact
    EXPECT_TRUE(services.calls.contains(QStringLiteral("busy 提示 正在导出……")));

    // The same folder again: nothing new is remembered; 取消 opens nothing.
    seam.answer = 1;
    services.reset();
    ASSERT_TRUE(exportNow(newFolder + QStringLiteral("again.xlsx")));
    EXPECT_EQ(services.saveAsked.last().section(QLatin1Char('|'), 1, 1), newFolder + QStringLiteral("日志数据 2024年3月5日 - 2024年3月15日"));
    EXPECT_TRUE(services.saves.isEmpty());
    EXPECT_EQ(seam.opened.size(), 1);

    // A save that fails: the failure box, the folder and an old file stay.
    services.reset();
    QString failing = dir.filePath(QStringLiteral("missing/x.xlsx"));
    if (geteuid() != 0) {
        const QString ro = dir.filePath(QStringLiteral("ro"));
        QDir().mkpath(ro);
        failing = ro + QStringLiteral("/old.xlsx");
        QFile old(failing);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    ASSERT_TRUE(exportNow(failing));
    const QString folder = QFileInfo(failing).absolutePath();
    EXPECT_EQ(seam.boxes.last(), geteuid() != 0 ? QStringLiteral("失败/文件无法导出：文件夹 %1 不能写入").arg(folder)
                                                : QStringLiteral("失败/文件无法导出：文件夹 %1 不存在").arg(folder));
    EXPECT_EQ(page->exportPath, newFolder);
    EXPECT_TRUE(services.saves.isEmpty());
    if (geteuid() != 0) {
        QFile old(failing);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old"));
        QFile::setPermissions(dir.filePath(QStringLiteral("ro")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                    QFileDevice::ExeOwner);
    }

    // A cancelled save dialog writes nothing and starts no busy dialog.
    services.reset();
    services.saveAnswer.clear();
    const int boxes = seam.boxes.size();
    page->on_btn_export_clicked();
    EXPECT_FALSE(services.calls.join(QLatin1Char(',')).contains(QStringLiteral("busy")));
    EXPECT_EQ(seam.boxes.size(), boxes);
}

// A cancelled busy dialog loses only the outcome box: the file is written,
// the folder is not remembered, and a query started meanwhile (which
// clears the tabs) does not change what is written.
TEST_F(ExportPage, CancelledBusyDialogStillWritesTheSnapshot)
{
    clicks = {3};
    services.busyResult = 0;
    services.client = true;
    bool queried = false;
    services.onBusy = [this, &queried]() {
        if (!queried) {
            queried = true;
            page->queryLogs({QStringLiteral("uuid-M1")});
        }
    };
    const QString file = dir.filePath(QStringLiteral("sub/c.xlsx"));
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    QVariantList table;
    page->alarmTab()->exportData(table);
    const QVariantList firstRow = table.value(2).toList().value(0).toList();
    ASSERT_FALSE(firstRow.isEmpty());
    services.saveAnswer = file;
    const int before = seam.boxes.size();
    page->on_btn_export_clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 20000));
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(seam.boxes.size(), before);
    EXPECT_TRUE(page->exportPath.isEmpty());
    EXPECT_EQ(page->alarmTab()->model()->rowCount(), 0); // the query cleared the tab
    ZVSpreadsheet back;
    ASSERT_TRUE(back.open(file)) << qPrintable(back.errorString());
    for (int c = 0; c < firstRow.size(); ++c)
        EXPECT_EQ(back.read(2, c + 1).toString(), firstRow[c].toString()) << c;
}

} // namespace

// "确定" with no program for the file: the user learns that it could not
// be opened, and where it is. A read-only folder names itself as the
// reason the export failed.
TEST_F(ExportPage, UnopenedFileAndReadOnlyFolderAreExplained)
{
    clicks = {1};
    seam.answer = 0;
    seam.opens = false;
    const QString file = dir.filePath(QStringLiteral("open me.xlsx"));
    ASSERT_TRUE(exportNow(file));
    ASSERT_EQ(seam.opened.size(), 1);
    EXPECT_EQ(seam.boxes.last(), QStringLiteral("提示/没有可以打开此文件的程序。文件已保存在：\n%1").arg(file));

    zvtest::ReadOnlyFolder readOnly;
    const QString why = readOnly.make();
    if (!why.isEmpty())
        GTEST_SKIP() << "no read-only folder: " << why.toStdString();
    const QString folder = readOnly.path();
    ASSERT_TRUE(exportNow(folder + QStringLiteral("/x.xlsx")));
    EXPECT_EQ(seam.boxes.last(), QStringLiteral("失败/文件无法导出：文件夹 %1 不能写入").arg(folder));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/x.xlsx")));
}
