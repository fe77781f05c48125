// The production log page's export read back by openpyxl (sheets, active
// sheet, merges, fills, row heights, widths, text cells) and, under the
// "logs-office" label, by LibreOffice (what a person sees): only the run
// records; a summary group of three rows; the hidden file column; the
// default name and the remembered folder; no tab checked; a folder that
// cannot be written.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "boxseam.h"
#include "dkmodalseam.h"
#include "dklogtable.h"
#include "recordingservices.h"
#include "xlsxdump.h"

using namespace logtest;

namespace {

struct LogTableSeam : BoxSeam {
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

// Runs the spreadsheet tests' checker on the file against an expectation;
// an empty text when it matches, "skip: ..." when openpyxl is missing.
QString check(const QString& file, const QJsonObject& expect, const QString& dir)
{
    const QString expectFile = dir + QStringLiteral("/expect.json");
    QFile f(expectFile);
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write the expectation");
    f.write(QJsonDocument(expect).toJson());
    f.close();
    QProcess p;
    p.start(QStringLiteral(LOGS_PYTHON), {QStringLiteral(LOGS_XLSX_CHECKER), QStringLiteral("check"), file, expectFile});
    if (!p.waitForFinished(60000))
        return QStringLiteral("the checker did not finish");
    if (p.exitCode() == 77)
        return QStringLiteral("skip: python3-openpyxl");
    return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

struct LogTableExport : ::testing::Test {
    RecordingServices services;
    LogTableSeam seam;
    QTemporaryDir dir;
    std::unique_ptr<DKLogTable> page;

    void SetUp() override
    {
        page.reset(new DKLogTable);
        page->loadLogPageCfgResult(0, 1, 0, 0, 0, false, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"),
                                   QString(), 0, 0);
        for (int i = 0; i < 7; ++i)
            page->tabCheckBox(i)->setChecked(true);
        page->queryLogs({"u1"});
        const QString ts = page->queryTimestamp;
        MapQueryStatistic s;
        s.keys << "ua"
               << "ub";
        s.statistics.insert("ua", zv_statistic_mac{"A-01", {zv_statistic_item{"T1001.dst", 3, "赵磊"},
                                                           zv_statistic_item{"T1001.dst", 4, "钱敏"}}});
        s.statistics.insert("ub", zv_statistic_mac{"A-02", {zv_statistic_item{"T1001.dst", 2, "赵磊"},
                                                           zv_statistic_item{"0012", 5, "孙强"}}});
        page->queryProcessStatisticResult(ts, s);
        zv_log_process p;
        p.macName = "A-01";
        p.processDate = "2024-03-05";
        p.fileName = "T1001.dst";
        p.items << zv_log_process_item{"08:00:00", 3600, 35, 12000, 20, 180, 60, 60};
        page->queryProcessLogResult(ts, {p});
        page->queryRuntimeLogResult(
            ts, {zv_log_runtime{"A-01", "10.0.0.9", "2024-03-05", {zv_log_runtime_item{"07:45:00", "17:40:00", 35700, 3600, 60}}}});
        page->queryProcessStopLogResult(ts, {zv_log_processstop{"A-01", "", 3, "12:00:00", "12:20:00", 1200}});
        page->queryLogsResult(ts);
        services.reset();
    }
    void checkOnly(QList<int> tabs)
    {
        for (int i = 0; i < 7; ++i)
            page->tabCheckBox(i)->setChecked(tabs.contains(i));
    }
    bool exportNow(const QString& file)
    {
        services.saveAnswer = file;
        const int before = seam.boxes.size();
        page->on_btn_export_clicked();
        return QTest::qWaitFor([&] { return seam.boxes.size() > before; }, 20000);
    }
};

// The LibreOffice reads: tens of seconds each, run under a label of their own.
struct LogTableExportInOffice : LogTableExport {
};

} // namespace

TEST_F(LogTableExport, OnlyTheRunRecords)
{
    checkOnly({2});
    const QString file = dir.filePath(QStringLiteral("run.xlsx"));
    ASSERT_TRUE(exportNow(file));
    EXPECT_EQ(seam.boxes.last(), QStringLiteral("完成/文件已经导出，是否马上打开?"));
    EXPECT_EQ(services.busy, 0);
    EXPECT_TRUE(services.calls.contains(QStringLiteral("busy 提示 正在导出……")));
    const QJsonObject expect = QJsonDocument::fromJson(R"({
        "sheets": ["运行记录"], "active": 0,
        "content": {"运行记录": {
            "values": {"A1": "设备名称", "B1": "IP地址", "H1": "异常时长", "A2": "A-01", "B2": "10.0.0.9",
                       "F2": "09:55:00", "G2": "01:00:00", "A3": null},
            "widths": {"A": 30, "B": 15, "C": 15, "D": 10, "H": 10},
            "heights": {"1": 30, "2": 30},
            "looks": {"A1": {"centred": true, "wrap": true, "fill": null}, "F2": {"centred": true, "fill": null}}}}})")
                                    .object();
    const QString problem = check(file, expect, dir.path());
    if (problem.startsWith(QLatin1String("skip")))
        GTEST_SKIP() << qPrintable(problem);
    EXPECT_TRUE(problem.isEmpty()) << qPrintable(problem);
}

TEST_F(LogTableExport, SummaryGroupsMergeAndKeepTheirColours)
{
    checkOnly({0, 1, 6});
    const QString file = dir.filePath(QStringLiteral("sum.xlsx"));
    ASSERT_TRUE(exportNow(file));
    // File first: T1001.dst has three rows (赵磊 on A-01 and A-02, 钱敏 on
    // A-01); "0012" stays a text.
    ASSERT_EQ(page->tableOf(0)->rowCount(), 4);
    const QJsonObject expect = QJsonDocument::fromJson(R"({
        "sheets": ["汇总统计", "加工统计", "生产停机记录"], "active": 0,
        "content": {
          "汇总统计": {
            "values": {"A1": "序号", "B1": "文件名称", "I1": "总计", "A2": "1", "B2": "0012", "I2": "5",
                       "A3": "2", "B3": "T1001.dst", "C3": "1", "D3": "赵磊", "E3": "1", "F3": "A-01", "G3": "3", "H3": "5",
                       "F4": "A-02", "G4": "2", "D5": "钱敏", "G5": "4", "I3": "9", "A4": null, "I5": null},
            "merges": ["A3:A5", "B3:B5", "I3:I5", "C3:C4", "D3:D4", "H3:H4"],
            "widths": {"A": 5, "B": 30, "C": 5, "D": 30, "E": 5, "F": 30, "G": 10, "H": 10, "I": 10},
            "heights": {"1": 30, "3": 30, "5": 30},
            "looks": {"A1": {"fill": null}, "A2": {"fill": "FBCF6C"}, "A3": {"fill": "91CC75", "centred": true},
                      "B3": {"fill": "91CC75"}, "I3": {"fill": "91CC75"}, "F5": {"fill": "91CC75", "wrap": true}}},
          "加工统计": {
            "values": {"B1": "加工文件", "B2": "T1001.dst", "A2": "2024-03-05", "D2": "12000", "H2": "20"},
            "widths": {"A": 15, "B": 30, "C": 30, "D": 10, "K": 10}},
          "生产停机记录": {
            "values": {"E1": "停机原因", "D2": "00:20:00", "E2": null},
            "widths": {"A": 30, "B": 15, "E": 15}}}})")
                                    .object();
    // The process table hides its file column (merged, files not
    // distinguished); the workbook has it all the same.
    ASSERT_TRUE(page->tableOf(1)->isColumnHidden(1));
    const QString problem = check(file, expect, dir.path());
    if (problem.startsWith(QLatin1String("skip")))
        GTEST_SKIP() << qPrintable(problem);
    EXPECT_TRUE(problem.isEmpty()) << qPrintable(problem);
}

// What a person sees: LibreOffice opens the same workbook and shows the
// summary group's first line and the hidden file column's header.
TEST_F(LogTableExportInOffice, SummaryGroupReadsTheSame)
{
    checkOnly({0, 1, 6});
    const QString file = dir.filePath(QStringLiteral("sum.xlsx"));
    ASSERT_TRUE(exportNow(file));
    QString missing, error;
    const QMap<QString, QString> csv =
        sofficeCsv(file, {QStringLiteral("汇总统计"), QStringLiteral("加工统计")}, &missing, &error);
    if (!missing.isEmpty())
        GTEST_SKIP() << qPrintable(missing);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    const QStringList lines = csv.value(QStringLiteral("汇总统计")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 5) << qPrintable(csv.value(QStringLiteral("汇总统计")));
    EXPECT_EQ(lines[2].trimmed(), QStringLiteral("2,T1001.dst,1,赵磊,1,A-01,3,5,9"));
    EXPECT_TRUE(csv.value(QStringLiteral("加工统计")).contains(QStringLiteral("加工文件")));
}

TEST_F(LogTableExport, DefaultNameFolderAndOutcomes)
{
    EXPECT_EQ(page->defaultExportName(), QStringLiteral("设备工作统计2024年3月1日-2024年3月31日"));
    checkOnly({5});
    // Cancelled: nothing written, nothing asked further.
    services.saveAnswer.clear();
    page->on_btn_export_clicked();
    EXPECT_EQ(services.saveAsked.value(0),
              QStringLiteral("存为|设备工作统计2024年3月1日-2024年3月31日|EXCEL(*.xlsx *.xls)|xlsx"));
    EXPECT_TRUE(seam.boxes.isEmpty());

    // A chosen ".xls" name still gets xlsx content; the folder is kept and
    // proposed next time; "确定" opens the file.
    seam.answer = 0;
    const QString file = dir.filePath(QStringLiteral("a.xls"));
    ASSERT_TRUE(exportNow(file));
    EXPECT_EQ(page->exportPath, dir.path() + QLatin1Char('/'));
    EXPECT_EQ(services.last("QryLogsExportPath"), dir.path() + QLatin1Char('/'));
    EXPECT_EQ(seam.opened, (QList<QUrl>{QUrl::fromLocalFile(file)}));
    // The reader goes by the suffix; the content is the same.
    QFile::copy(file, dir.filePath(QStringLiteral("a-copy.xlsx")));
    const Workbook wb = readWorkbook(dir.filePath(QStringLiteral("a-copy.xlsx")));
    if (wb.missing.isEmpty()) {
        ASSERT_TRUE(wb.error.isEmpty()) << qPrintable(wb.error);
        EXPECT_EQ(wb.sheets, QStringList{QStringLiteral("停机记录")});
    }
    services.reset();
    seam.answer = 1;
    ASSERT_TRUE(exportNow(dir.filePath(QStringLiteral("b.xlsx"))));
    EXPECT_EQ(services.saveAsked.last().section(QLatin1Char('|'), 1, 1),
              dir.path() + QStringLiteral("/设备工作统计2024年3月1日-2024年3月31日"));
    EXPECT_TRUE(services.saves.isEmpty()); // same folder: not saved again
    EXPECT_EQ(seam.opened.size(), 1);      // "取消" opens nothing

    // No tab checked: one empty sheet, and success.
    checkOnly({});
    const QString empty = dir.filePath(QStringLiteral("empty.xlsx"));
    ASSERT_TRUE(exportNow(empty));
    EXPECT_EQ(seam.boxes.last(), QStringLiteral("完成/文件已经导出，是否马上打开?"));
    const Workbook none = readWorkbook(empty);
    if (none.missing.isEmpty()) {
        ASSERT_TRUE(none.error.isEmpty()) << qPrintable(none.error);
        EXPECT_EQ(none.sheets.size(), 1);
        EXPECT_TRUE(none.cells(none.sheets.value(0)).isEmpty());
    }

    // A folder that cannot be written: the failure box, the folder kept.
    services.reset();
    const QString before = page->exportPath;
    checkOnly({2});
    ASSERT_TRUE(exportNow(dir.filePath(QStringLiteral("no/such/folder/c.xlsx"))));
    EXPECT_EQ(seam.boxes.last(),
              QStringLiteral("失败/文件无法导出：文件夹 %1 不存在").arg(dir.filePath(QStringLiteral("no/such/folder"))));
    EXPECT_EQ(page->exportPath, before);
    EXPECT_TRUE(services.saves.isEmpty());
    EXPECT_EQ(services.busy, 0);
}
