// The spreadsheet class: what it writes is checked by openpyxl (a real
// reader), what it reads comes from openpyxl-made fixtures, and hostile
// files are refused with an error.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <future>
#include <climits>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_mask.h"
#include "system_locale.h"
#include "xlsx_package.h"
#include "zvspreadsheet.h"

namespace {

// Runs the checker by argument vector; 77 means openpyxl is missing.
int runChecker(const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(ZVSS_PYTHON), QStringList{QStringLiteral(ZVSS_CHECKER)} + args);
    if (!p.waitForFinished(30000))
        return -1;
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

#define SKIP_WITHOUT_OPENPYXL(rc)                                   \
    if ((rc) == 77) {                                               \
        GTEST_SKIP() << "python3-openpyxl";                         \
    }

int check(const QString& file, const QString& json, QString* out)
{
    const QString expect = file + QStringLiteral(".json");
    QFile f(expect);
    f.open(QIODevice::WriteOnly);
    f.write(json.toUtf8());
    f.close();
    return runChecker({QStringLiteral("check"), file, expect}, out);
}

class Spreadsheet : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(Spreadsheet, WritesCellsLooksLayoutAndReadsThemBack)
{
    const ZVCellLook centred{true, true, QColor()};
    const ZVCellLook filled{true, false, QColor(0xFF, 0xCC, 0x00)};
    ZVSpreadsheet w;
    EXPECT_EQ(w.addSheet(QStringLiteral("Alpha")), QStringLiteral("Alpha"));
    w.setColumnWidth(1, 1, 25);
    w.setColumnWidth(2, 3, 15);
    w.setRowHeight(1, 30);
    w.write(1, 1, QStringLiteral(" x "), centred);
    w.write(1, 2, QStringLiteral("=1+1"), centred);
    w.write(1, 3, QStringLiteral("=HYPERLINK(\"http://x\")"));
    w.write(1, 4, QStringLiteral("a\x01" "b"));
    w.write(1, 5, QString(40000, QLatin1Char('y')));
    w.write(1, 6, std::numeric_limits<double>::quiet_NaN());
    w.write(1, 7, std::numeric_limits<double>::infinity());
    w.write(1, 8, 42);
    w.write(1, 9, 2.5, filled);
    w.write(1, 10, true);
    w.write(1, 11, qint64(INT_MAX) + 3); // wide counts are numbers too
    w.mergeCells(2, 1, 3, 1, centred);
    w.write(2, 1, 7, centred);
    w.mergeCells(4, 1, 4, 1);  // 1x1: skipped
    w.addSheet(QStringLiteral("Beta"));
    w.write(3, 2, QStringLiteral("中文"));
    w.setActiveSheet(1);
    const QString file = path(QStringLiteral("out.xlsx"));
    ASSERT_TRUE(w.save(file)) << qPrintable(w.errorString());

    // The control character is kept escaped in the xml so the file opens;
    // openpyxl shows the escape as it stands, our reader decodes it.
    QString out;
    const int rc = check(file, QString::fromUtf8(R"J({
      "sheets": ["Alpha", "Beta"], "active": 1,
      "content": {
        "Alpha": {
          "values": {"A1": " x ", "B1": "=1+1", "C1": "=HYPERLINK(\"http://x\")", "D1": "a_x0001_b",
                     "F1": null, "G1": null, "H1": 42, "I1": 2.5, "J1": true, "K1": 2147483650, "A2": 7, "A3": null},
          "lengths": {"E1": 32767},
          "merges": ["A2:A3"],
          "widths": {"A": 25, "B": 15, "C": 15},
          "heights": {"1": 30},
          "looks": {"A1": {"centred": true, "wrap": true, "fill": null},
                    "I1": {"centred": true, "wrap": false, "fill": "FFCC00"},
                    "H1": {"centred": false, "wrap": false}}
        },
        "Beta": {"values": {"B3": "中文"}}
      }})J"), &out);
    if (rc != 77) {
        EXPECT_EQ(rc, 0) << qPrintable(out);
    }

    // Our own reader gets the same back.
    ZVSpreadsheet r;
    ASSERT_TRUE(r.open(file)) << qPrintable(r.errorString());
    EXPECT_EQ(r.activeSheet(), 1);
    EXPECT_EQ(r.activeSheetName(), QStringLiteral("Beta"));
    ZVSpreadsheet a;
    // Reading the first sheet needs it active: write a copy whose active is 0.
    w.setActiveSheet(0);
    ASSERT_TRUE(w.save(file));
    ASSERT_TRUE(a.open(file)) << qPrintable(a.errorString());
    EXPECT_EQ(a.read(1, 1), QVariant(QStringLiteral(" x ")));
    EXPECT_EQ(a.read(1, 2), QVariant(QStringLiteral("=1+1")));
    EXPECT_EQ(a.read(1, 4), QVariant(QStringLiteral("a\x01" "b")));
    EXPECT_EQ(a.read(1, 5).toString().size(), 32767);
    EXPECT_FALSE(a.read(1, 6).isValid());
    EXPECT_EQ(a.read(1, 8).toDouble(), 42.0);
    EXPECT_EQ(a.read(1, 9).toDouble(), 2.5);
    EXPECT_EQ(a.read(1, 10), QVariant(true));
    EXPECT_EQ(a.read(1, 11).toDouble(), 2147483650.0);
    EXPECT_EQ(a.read(2, 1).toDouble(), 7.0);
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    ASSERT_TRUE(a.usedRange(&r1, &c1, &r2, &c2));
    EXPECT_EQ(QList<int>({r1, c1, r2, c2}), QList<int>({1, 1, 2, 11}));
}

TEST_F(Spreadsheet, SheetNamesAreMadeAcceptable)
{
    struct Case { QString in, want; };
    const Case cases[] = {
        {QStringLiteral("a[b]c:d*e?f/g\\h"), QStringLiteral("a_b_c_d_e_f_g_h")},
        {QStringLiteral("'quoted'"), QStringLiteral("quoted")},
        {QString(40, QLatin1Char('n')), QString(31, QLatin1Char('n'))},
        {QString(), QStringLiteral("Sheet")},
        {QStringLiteral("报警记录"), QStringLiteral("报警记录")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZVSpreadsheet::sanitizeSheetName(c.in), c.want) << qPrintable(c.in);

    ZVSpreadsheet w;
    EXPECT_EQ(w.addSheet(QStringLiteral("Log")), QStringLiteral("Log"));
    EXPECT_EQ(w.addSheet(QStringLiteral("log")), QStringLiteral("log (2)"));
    EXPECT_EQ(w.addSheet(QString(31, QLatin1Char('z'))), QString(31, QLatin1Char('z')));
    EXPECT_EQ(w.addSheet(QString(35, QLatin1Char('z'))), QString(27, QLatin1Char('z')) + QStringLiteral(" (2)"));
    const QString file = path(QStringLiteral("names.xlsx"));
    ASSERT_TRUE(w.save(file)) << qPrintable(w.errorString());
    QString out;
    const int rc = check(file, QString::fromUtf8(R"J({"sheets": ["Log", "log (2)", "%1", "%2 (2)"], "active": 0})J")
                                   .arg(QString(31, QLatin1Char('z')), QString(27, QLatin1Char('z'))), &out);
    if (rc != 77) {
        EXPECT_EQ(rc, 0) << qPrintable(out);
    }
}

// The C library prints the workbook's numbers: under a decimal-comma locale
// (set for the process, as the application object does) the file must still
// open elsewhere and give its numbers back.
TEST_F(Spreadsheet, NumbersKeepThePointUnderADecimalCommaLocale)
{
    SystemLocale german("de_DE.UTF-8");
    if (!german.cLibrary())
        GTEST_SKIP() << "the C library has no de_DE.UTF-8 locale (make one with localedef and point LOCPATH at it)";
    ZVSpreadsheet w;
    w.addSheet(QStringLiteral("Alpha"));
    w.setColumnWidth(1, 1, 12.5);
    w.write(1, 1, 2.5);
    const QString file = path(QStringLiteral("comma.xlsx"));
    ASSERT_TRUE(w.save(file)) << qPrintable(w.errorString());
    QString out;
    const int rc = check(file, QString::fromUtf8(R"J({"content": {"Alpha": {"values": {"A1": 2.5},
                                                        "widths": {"A": 12.5}}}})J"), &out);
    if (rc != 77) {
        EXPECT_EQ(rc, 0) << qPrintable(out);
    }
    ZVSpreadsheet r;
    ASSERT_TRUE(r.open(file)) << qPrintable(r.errorString());
    EXPECT_EQ(r.read(1, 1), QVariant(2.5));
}

TEST_F(Spreadsheet, WorkbookWithoutSheetOpensWithOneEmptySheet)
{
    ZVSpreadsheet w;
    const QString file = path(QStringLiteral("empty.xlsx"));
    ASSERT_TRUE(w.save(file)) << qPrintable(w.errorString());
    QString out;
    const int rc = check(file, QString::fromUtf8(R"J({"active": 0, "content": {}})J"), &out);
    if (rc != 77) {
        EXPECT_EQ(rc, 0) << qPrintable(out);
    }
    ZVSpreadsheet r;
    ASSERT_TRUE(r.open(file)) << qPrintable(r.errorString());
    int a, b, c, d;
    EXPECT_FALSE(r.usedRange(&a, &b, &c, &d));
}

TEST_F(Spreadsheet, FailedSaveLeavesNoPartialFileAndTheOldOneIntact)
{
    ZVSpreadsheet w;
    w.addSheet(QStringLiteral("S"));
    w.write(1, 1, 1);
    EXPECT_FALSE(w.save(path(QStringLiteral("missing/a.xlsx"))));
    EXPECT_FALSE(w.errorString().isEmpty());

    // A folder in the way of the rename: the save fails, nothing is left.
    QDir(dir.path()).mkpath(QStringLiteral("blocked.xlsx/inner"));
    EXPECT_FALSE(w.save(path(QStringLiteral("blocked.xlsx"))));
    EXPECT_FALSE(w.errorString().isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);

    // A successful save replaces an old file whole.
    const QString file = path(QStringLiteral("old.xlsx"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(100000, 'x'));
    f.close();
    ASSERT_TRUE(w.save(file)) << qPrintable(w.errorString());
    ZVSpreadsheet r;
    ASSERT_TRUE(r.open(file)) << qPrintable(r.errorString());
    EXPECT_EQ(r.read(1, 1).toDouble(), 1.0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.xlsx")});
}

// A saved workbook is written to a private temporary file and renamed into
// place. A new one then gets what the user's mask gives a new file (an
// account that keeps its files to itself gets 0600, not a file every other
// account can read); one that replaces an older file keeps the older
// file's mode; an owner-only one is 0600 whatever the mask.
TEST_F(Spreadsheet, SavedFileModeFollowsTheMaskOrTheReplacedFile)
{
    std::vector<std::pair<zvtest::MaskedFileCase, bool>> cases; // with owner-only
    for (const zvtest::MaskedFileCase& c : zvtest::maskedFileCases())
        cases.push_back({c, false});
    cases.push_back({{"owner-only, mask 002", 002, -1, 0600}, true});
    for (const auto& [c, ownerOnly] : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("mode.xlsx"));
        QFile::remove(file);
        if (c.oldMode >= 0) {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.close();
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode_t(c.oldMode)), 0);
        }
        ZVSpreadsheet w;
        w.addSheet(QStringLiteral("S"));
        w.write(1, 1, 1);
        w.setOwnerOnly(ownerOnly);
        {
            const zvtest::FileMask mask(c.mask);
            ASSERT_TRUE(w.save(file)) << qPrintable(w.errorString());
        }
        EXPECT_EQ(zvtest::permissionBits(QFile::encodeName(file).constData()), c.expected);
    }
}

// Cells past the sheet's last row or column cannot be stored; the save
// refuses rather than hand over a file that looks whole without them, and
// an old file of that name stays. The last row and column themselves fit.
TEST_F(Spreadsheet, RefusesToSaveCellsPastTheSheetsEdge)
{
    struct Case {
        const char* what;
        std::function<void(ZVSpreadsheet&)> put;
        bool saved;
    };
    const Case cases[] = {
        {"last row and column", [](ZVSpreadsheet& w) { w.write(1048576, 16384, 7); }, true},
        {"merge to the last row", [](ZVSpreadsheet& w) { w.mergeCells(1048575, 1, 1048576, 1); }, true},
        {"row past the last", [](ZVSpreadsheet& w) { w.write(1048577, 1, 7); }, false},
        {"column past the last", [](ZVSpreadsheet& w) { w.write(1, 16385, QStringLiteral("x")); }, false},
        {"merge past the last row", [](ZVSpreadsheet& w) { w.mergeCells(1048576, 1, 1048577, 1); }, false},
        {"past the edge on a sheet not written last",
         [](ZVSpreadsheet& w) {
             w.write(1048577, 1, 7);
             w.addSheet(QStringLiteral("T"));
             w.write(1, 1, 1);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("edge.xlsx"));
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("old");
        old.close();
        ZVSpreadsheet w;
        w.addSheet(QStringLiteral("S"));
        w.write(1, 1, QStringLiteral("head"));
        c.put(w);
        EXPECT_EQ(w.save(file), c.saved) << qPrintable(w.errorString());
        if (c.saved) {
            ZVSpreadsheet r;
            EXPECT_TRUE(r.open(file)) << qPrintable(r.errorString());
        } else {
            EXPECT_TRUE(w.errorString().contains(QStringLiteral("1048576"))) << qPrintable(w.errorString());
            QFile kept(file);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("old"));
        }
    }
}

// A name near the file system's 255-byte limit is saved like any other; one
// beyond it fails with the name in the error and leaves nothing behind.
TEST_F(Spreadsheet, SavesNamesUpToTheLongestTheFileSystemTakes)
{
    const QString cjk = QString::fromUtf8("\xe8\xae\xbe");  // 3 bytes in UTF-8
    struct Case {
        QString name;
        bool saved;
    };
    const Case cases[] = {
        {QString(250, QLatin1Char('a')) + QStringLiteral(".xlsx"), true},
        {cjk.repeated(83) + QStringLiteral(".xlsx"), true},
        {QString(248, QLatin1Char('b')) + QStringLiteral(".xlsx"), true},
        {QString(251, QLatin1Char('c')) + QStringLiteral(".xlsx"), false},
    };
    for (const Case& c : cases) {
        const QByteArray label = QFile::encodeName(c.name).left(12) + " " + QByteArray::number(QFile::encodeName(c.name).size());
        QTemporaryDir folder;
        ZVSpreadsheet w;
        w.addSheet(QStringLiteral("S"));
        w.write(1, 1, 7);
        const QString file = folder.filePath(c.name);
        EXPECT_EQ(w.save(file), c.saved) << label.constData() << " " << qPrintable(w.errorString());
        const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        if (c.saved) {
            EXPECT_EQ(left, QStringList{c.name}) << label.constData();
            ZVSpreadsheet r;
            EXPECT_TRUE(r.open(file)) << label.constData() << " " << qPrintable(r.errorString());
            EXPECT_EQ(r.read(1, 1).toDouble(), 7.0) << label.constData();
        } else {
            EXPECT_TRUE(left.isEmpty()) << label.constData();
            EXPECT_TRUE(w.errorString().contains(file)) << qPrintable(w.errorString());
        }
    }
}

class Fixture : public Spreadsheet {
protected:
    // Makes a fixture with openpyxl; false when openpyxl is missing.
    int make(const QString& kind, QString* file)
    {
        *file = path(kind + QStringLiteral(".xlsx"));
        QString out;
        const int rc = runChecker({QStringLiteral("make"), *file, kind}, &out);
        EXPECT_TRUE(rc == 0 || rc == 77) << qPrintable(out);
        return rc;
    }
};

TEST_F(Fixture, ReadsTheActiveSheetOfAnOpenpyxlWorkbook)
{
    QString file;
    const int rc = make(QStringLiteral("values"), &file);
    SKIP_WITHOUT_OPENPYXL(rc);
    ZVSpreadsheet r;
    ASSERT_TRUE(r.open(file)) << qPrintable(r.errorString());
    EXPECT_EQ(r.activeSheet(), 1);
    EXPECT_EQ(r.activeSheetName(), QStringLiteral("Second"));
    EXPECT_EQ(r.read(3, 1), QVariant(QStringLiteral("shared")));
    EXPECT_EQ(r.read(3, 2), QVariant(2.5));
    EXPECT_EQ(r.read(3, 3), QVariant(true));
    EXPECT_EQ(r.read(4, 1).toDouble(), 7.0);
    EXPECT_FALSE(r.read(1, 1).isValid());
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    ASSERT_TRUE(r.usedRange(&r1, &c1, &r2, &c2));
    EXPECT_EQ(QList<int>({r1, c1, r2, c2}), QList<int>({3, 1, 4, 4}));
}

TEST_F(Fixture, ReadsInlineRichSharedCachedAndUnaddressedCells)
{
    QString file;
    const int rc = make(QStringLiteral("raw"), &file);
    SKIP_WITHOUT_OPENPYXL(rc);
    ZVSpreadsheet r;
    ASSERT_TRUE(r.open(file)) << qPrintable(r.errorString());
    EXPECT_EQ(r.read(3, 2), QVariant(QStringLiteral("inline")));
    EXPECT_EQ(r.read(3, 3), QVariant(QStringLiteral("rich")));
    EXPECT_EQ(r.read(3, 4), QVariant(3.0));
    EXPECT_EQ(r.read(3, 5), QVariant(QStringLiteral("ab")));
    EXPECT_EQ(r.read(3, 6), QVariant(true));
    EXPECT_EQ(r.read(3, 7), QVariant(QStringLiteral("plain")));
    EXPECT_EQ(r.read(4, 1), QVariant(1.5));
    EXPECT_EQ(r.read(4, 2), QVariant(QStringLiteral("rich shared")));
    EXPECT_EQ(r.read(4, 3), QVariant(-2000.0));
    EXPECT_EQ(r.read(5, 1), QVariant(QStringLiteral("#DIV/0!")));
    // The range comes from the cells, not from the lying <dimension> A1:B2.
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    ASSERT_TRUE(r.usedRange(&r1, &c1, &r2, &c2));
    EXPECT_EQ(QList<int>({r1, c1, r2, c2}), QList<int>({3, 1, 5, 7}));
}

TEST_F(Fixture, RefusesHostileOrBrokenFiles)
{
    ZVSpreadsheet::Limits small;
    small.maxPartBytes = 1 << 20;
    small.maxTotalBytes = 4 << 20;
    ZVSpreadsheet::Limits fewCells;
    fewCells.maxCells = 100;
    struct Case { QString kind; ZVSpreadsheet::Limits limits; QString error; };
    const Case cases[] = {
        {QStringLiteral("dtd"), {}, QStringLiteral("DTD")},
        {QStringLiteral("bomb"), small, QStringLiteral("解压后超出允许的大小")},
        {QStringLiteral("bomblying"), small, QStringLiteral("sheet1.xml")},
        {QStringLiteral("manycells"), fewCells, QStringLiteral("单元格超过 100 个")},
    };
    for (const Case& c : cases) {
        QString file;
        const int rc = make(c.kind, &file);
        SKIP_WITHOUT_OPENPYXL(rc);
        ZVSpreadsheet r;
        EXPECT_FALSE(r.open(file, c.limits)) << qPrintable(c.kind);
        EXPECT_TRUE(r.errorString().contains(c.error)) << qPrintable(c.kind + ": " + r.errorString());
        int a, b, d, e;
        EXPECT_FALSE(r.usedRange(&a, &b, &d, &e)) << qPrintable(c.kind);
    }
    // Within the default caps, the same many-cell sheet is read.
    QString file;
    make(QStringLiteral("manycells"), &file);
    ZVSpreadsheet ok;
    EXPECT_TRUE(ok.open(file)) << qPrintable(ok.errorString());
    EXPECT_EQ(ok.read(50, 4).toDouble(), 200.0);
}

// A formula's stored result is the cell's value; a writer that cannot
// calculate leaves none (or an empty one), and that cell must not read as
// empty: the file is refused, naming the cell, until a spreadsheet program
// has calculated and saved it.
TEST(SpreadsheetFormulas, ReadStoredResultsAndRefuseMissingOnes)
{
    struct Case {
        const char* what;
        QByteArray cell;  // in row 2
        QVariant value;   // of B2 when read
        const char* error;
    };
    const Case cases[] = {
        {"number", "<c r=\"B2\"><f>2*3</f><v>6</v></c>", 6.0, nullptr},
        {"text", "<c r=\"B2\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c>", QStringLiteral("ab"), nullptr},
        {"empty text result", "<c r=\"B2\" t=\"str\"><f>\"\"</f><v></v></c>", QString(""), nullptr},
        {"shared formula", "<c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>8</v></c>", 8.0, nullptr},
        {"boolean", "<c r=\"B2\" t=\"b\"><f>1=1</f><v>1</v></c>", true, nullptr},
        {"no result", "<c r=\"B2\"><f>2*3</f></c>", {}, "单元格 B2 中的公式没有保存计算结果"},
        {"empty result", "<c r=\"B2\"><f>2*3</f><v></v></c>", {}, "单元格 B2 中的公式没有保存计算结果"},
        {"text without result", "<c r=\"B2\" t=\"str\"><f>A1</f></c>", {}, "单元格 B2 中的公式没有"},
        {"far cell", "<c r=\"AB2\" t=\"b\"><f>TRUE()</f><v/></c>", {}, "单元格 AB2 中的公式没有"},
        {"last single-letter column", "<c r=\"Z2\" t=\"b\"><f>TRUE()</f><v/></c>", {}, "单元格 Z2 中的公式没有"},
        {"unaddressed cell", "<c><v>1</v></c><c><f>A2</f></c>", {}, "单元格 B2 中的公式没有"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZVSpreadsheet r;
        const bool opened = r.open(xlsxtest::workbook("<row r=\"1\">" + xlsxtest::text("A1", "h") + "</row><row r=\"2\">"
                                                      + c.cell + "</row>"));
        if (!c.error) {
            ASSERT_TRUE(opened) << qPrintable(r.errorString());
            EXPECT_EQ(r.read(2, 2), c.value);
            continue;
        }
        EXPECT_FALSE(opened);
        EXPECT_TRUE(r.errorString().contains(QString::fromUtf8(c.error))) << qPrintable(r.errorString());
        int a, b, d, e;
        EXPECT_FALSE(r.usedRange(&a, &b, &d, &e));
    }
    // A failed formula's error value reads as its text and is told from a
    // text that only looks like one.
    ZVSpreadsheet r;
    ASSERT_TRUE(r.open(xlsxtest::workbook("<row r=\"2\"><c r=\"A2\" t=\"e\"><f>NA()</f><v>#N/A</v></c>"
                                          + xlsxtest::text("B2", "#N/A") + "<c r=\"A2\"><v>1</v></c></row>"
                                          "<row r=\"3\"><c r=\"A3\" t=\"e\"><v>#DIV/0!</v></c></row>")));
    EXPECT_EQ(r.read(2, 2), QVariant(QStringLiteral("#N/A")));
    EXPECT_FALSE(r.isError(2, 2));
    EXPECT_EQ(r.read(2, 1), QVariant(1.0));  // the later of two cells in one place
    EXPECT_FALSE(r.isError(2, 1));
    EXPECT_EQ(r.read(3, 1), QVariant(QStringLiteral("#DIV/0!")));
    EXPECT_TRUE(r.isError(3, 1));
}

// A number in a date or time format is the date a person sees in the
// cell, not its serial number, and a whole number in a zero-padded format
// is its padded text; other formats leave numbers alone.
TEST(SpreadsheetNumberFormats, NumbersReadAsTheirFormatShowsThem)
{
    const QByteArray styles =
        "<numFmts count=\"8\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"0.00\"/>"
        "<numFmt numFmtId=\"166\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>"
        "<numFmt numFmtId=\"167\" formatCode=\"[h]:mm:ss\"/>"
        "<numFmt numFmtId=\"168\" formatCode=\"[Red]#,##0.00_);[Blue]\\(#,##0.00\\)\"/>"
        "<numFmt numFmtId=\"169\" formatCode=\"#,##0&quot; days&quot;\"/>"
        "<numFmt numFmtId=\"170\" formatCode=\"[$-804]yyyy/m/d\"/>"
        "<numFmt numFmtId=\"171\" formatCode=\"[$&#165;-804]#,##0.00\"/>"
        "<numFmt numFmtId=\"172\" formatCode=\"000\"/>"
        "<numFmt numFmtId=\"173\" formatCode=\"h:mm AM/PM\"/>"
        "<numFmt numFmtId=\"174\" formatCode=\"mm:ss\"/>"
        "<numFmt numFmtId=\"175\" formatCode=\"mmm d, h:mm\"/>"
        "<numFmt numFmtId=\"176\" formatCode=\"h&quot;时&quot;mm&quot;分&quot;\"/>"
        "<numFmt numFmtId=\"177\" formatCode=\"mm&quot;分&quot;ss&quot;秒&quot;\"/></numFmts>"
        "<cellXfs count=\"20\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"22\"/>"
        "<xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"167\"/>"
        "<xf numFmtId=\"168\"/><xf numFmtId=\"169\"/><xf numFmtId=\"170\"/><xf numFmtId=\"171\"/>"
        "<xf numFmtId=\"49\"/><xf numFmtId=\"172\"/><xf numFmtId=\"21\"/><xf numFmtId=\"173\"/>"
        "<xf numFmtId=\"174\"/><xf numFmtId=\"175\"/><xf numFmtId=\"176\"/><xf numFmtId=\"177\"/></cellXfs>"
        // Conditional formatting may give a number of the list another
        // code; that is no cell's format.
        "<dxfs count=\"1\"><dxf><numFmt numFmtId=\"172\" formatCode=\"yyyy\\-mm\\-dd\"/></dxf></dxfs>";
    auto at = [](int y, int m, int d, int h = 0, int min = 0) {
        return QVariant(QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC));
    };
    struct Case {
        const char* what;
        QByteArray cell;  // B2
        QVariant value;
        bool from1904;
    };
    const Case cases[] = {
        {"general", "<c r=\"B2\" s=\"0\"><v>45000</v></c>", 45000.0, false},
        {"no style", "<c r=\"B2\"><v>45000</v></c>", 45000.0, false},
        {"built-in date", "<c r=\"B2\" s=\"1\"><v>45000</v></c>", at(2023, 3, 15), false},
        {"built-in date and time", "<c r=\"B2\" s=\"2\"><v>45000.5</v></c>", at(2023, 3, 15, 12), false},
        {"custom date", "<c r=\"B2\" s=\"3\"><v>45001</v></c>", at(2023, 3, 16), false},
        {"two decimals", "<c r=\"B2\" s=\"4\"><v>12.5</v></c>", 12.5, false},
        {"quoted CJK date", "<c r=\"B2\" s=\"5\"><v>45000</v></c>", at(2023, 3, 15), false},
        {"elapsed time", "<c r=\"B2\" s=\"6\"><v>45000.25</v></c>", at(2023, 3, 15, 6), false},
        {"colours and padding", "<c r=\"B2\" s=\"7\"><v>12.5</v></c>", 12.5, false},
        {"quoted letters", "<c r=\"B2\" s=\"8\"><v>3</v></c>", 3.0, false},
        {"locale bracket date", "<c r=\"B2\" s=\"9\"><v>45000</v></c>", at(2023, 3, 15), false},
        {"currency bracket", "<c r=\"B2\" s=\"10\"><v>12.5</v></c>", 12.5, false},
        {"text format", "<c r=\"B2\" s=\"11\"><v>7</v></c>", 7.0, false},
        {"text in a date style", "<c r=\"B2\" s=\"1\" t=\"inlineStr\"><is><t>007</t></is></c>", QStringLiteral("007"), false},
        {"before the false leap day", "<c r=\"B2\" s=\"1\"><v>59</v></c>", at(1900, 2, 28), false},
        {"after the false leap day", "<c r=\"B2\" s=\"1\"><v>61</v></c>", at(1900, 3, 1), false},
        {"1904 system", "<c r=\"B2\" s=\"1\"><v>0</v></c>", at(1904, 1, 1), true},
        {"1904 system later", "<c r=\"B2\" s=\"1\"><v>43538</v></c>", at(2023, 3, 15), true},
        {"before any date", "<c r=\"B2\" s=\"1\"><v>-1</v></c>", -1.0, false},
        {"an ISO date cell", "<c r=\"B2\" t=\"d\"><v>2023-03-15T12:00:00</v></c>", at(2023, 3, 15, 12), false},
        {"a style past the list", "<c r=\"B2\" s=\"99\"><v>45000</v></c>", 45000.0, false},
        {"zero-padded", "<c r=\"B2\" s=\"12\"><v>7</v></c>", QStringLiteral("007"), false},
        {"zero-padded, wider", "<c r=\"B2\" s=\"12\"><v>12345</v></c>", QStringLiteral("12345"), false},
        {"zero-padded fraction", "<c r=\"B2\" s=\"12\"><v>7.5</v></c>", 7.5, false},
        {"zero-padded negative", "<c r=\"B2\" s=\"12\"><v>-7</v></c>", -7.0, false},
        // A time format shows the time of day, never the day 0 stands for.
        {"built-in time", "<c r=\"B2\" s=\"13\"><v>0.5</v></c>", QTime(12, 0), false},
        {"time of a later day", "<c r=\"B2\" s=\"13\"><v>45000.75</v></c>", QTime(18, 0), false},
        {"time in the 1904 system", "<c r=\"B2\" s=\"13\"><v>0.25</v></c>", QTime(6, 0), true},
        {"custom AM/PM time", "<c r=\"B2\" s=\"14\"><v>0.5</v></c>", QTime(12, 0), false},
        {"minutes and seconds", "<c r=\"B2\" s=\"15\"><v>0.001</v></c>", QTime(0, 1, 26, 400), false},
        {"month and time", "<c r=\"B2\" s=\"16\"><v>45000.5</v></c>", at(2023, 3, 15, 12), false},
        // A sum a hair short of midnight shows the next day, as it rounds.
        {"rounded up to midnight", "<c r=\"B2\" s=\"2\"><v>45000.999999999996</v></c>", at(2023, 3, 16), false},
        // Quoted words between the hour and its minutes, or the minutes and
        // the seconds, as Chinese time formats put them.
        {"quoted hour and minutes", "<c r=\"B2\" s=\"17\"><v>0.5</v></c>", QTime(12, 0), false},
        {"quoted minutes and seconds", "<c r=\"B2\" s=\"18\"><v>0.001</v></c>", QTime(0, 1, 26, 400), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZVSpreadsheet r;
        ASSERT_TRUE(r.open(xlsxtest::workbook("<row r=\"2\">" + c.cell + "</row>", styles,
                                              c.from1904 ? "<workbookPr date1904=\"1\"/>" : "")))
            << qPrintable(r.errorString());
        const QVariant got = r.read(2, 2);
        EXPECT_EQ(got.type(), c.value.type());
        if (c.value.type() == QVariant::DateTime) {
            EXPECT_EQ(got.toDateTime().toString(Qt::ISODate), c.value.toDateTime().toString(Qt::ISODate));
        } else {
            EXPECT_EQ(got, c.value);
        }
    }
    // A cell without a style has the first one, here a date format; a value
    // that is no number stays its text.
    ZVSpreadsheet r;
    ASSERT_TRUE(r.open(xlsxtest::workbook("<row r=\"2\"><c r=\"A2\"><v>45000</v></c><c r=\"B2\"><v>n/a</v></c></row>",
                                          "<cellXfs count=\"1\"><xf numFmtId=\"14\"/></cellXfs>")));
    EXPECT_EQ(r.read(2, 1).toDateTime().date(), QDate(2023, 3, 15));
    EXPECT_EQ(r.read(2, 2), QVariant(QStringLiteral("n/a")));
}

// Archives whose sizes and offsets sit in the 64-bit fields, as some
// writers make every file; a locator pointing past the file is refused.
TEST(SpreadsheetArchive, ReadsThe64BitForm)
{
    const QByteArray rows = "<row r=\"1\">" + xlsxtest::text("A1", "wide") + "<c r=\"B1\"><v>2.5</v></c></row>";
    ZVSpreadsheet r;
    ASSERT_TRUE(r.open(xlsxtest::workbook(rows, {}, {}, true))) << qPrintable(r.errorString());
    EXPECT_EQ(r.read(1, 1), QVariant(QStringLiteral("wide")));
    EXPECT_EQ(r.read(1, 2), QVariant(2.5));

    QByteArray broken = xlsxtest::workbook(rows, {}, {}, true);
    const int locator = broken.size() - 22 - 20;
    ASSERT_EQ(broken.mid(locator, 4), QByteArray("PK\x06\x07"));
    broken[locator + 8] = char(0xF0);  // the record's offset, now past the locator
    ZVSpreadsheet b;
    EXPECT_FALSE(b.open(broken));
    EXPECT_EQ(b.errorString(), QStringLiteral("压缩包已损坏或不完整"));
}

TEST_F(Spreadsheet, RefusesNonWorkbooks)
{
    ZVSpreadsheet w;
    w.addSheet(QStringLiteral("S"));
    for (int i = 1; i <= 2000; ++i)
        w.write(i, 1, QStringLiteral("row %1").arg(i));
    const QString good = path(QStringLiteral("good.xlsx"));
    ASSERT_TRUE(w.save(good));
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray bytes = g.readAll();

    struct Case { const char* name; QByteArray data; };
    const Case cases[] = {
        {"truncated", bytes.left(bytes.size() / 2)},
        {"old binary", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(4096, '\0')},
        {"text", QByteArray("name,price\nx,1\n")},
        {"empty", QByteArray()},
    };
    for (const Case& c : cases) {
        ZVSpreadsheet r;
        EXPECT_FALSE(r.open(c.data)) << c.name;
        EXPECT_FALSE(r.errorString().isEmpty()) << c.name;
    }
    // Other files renamed to .xlsx are named for what they are.
    auto utf16le = [](const char* name) {
        QByteArray out;
        for (; *name; ++name)
            out.append(*name).append('\0');
        return out;
    };
    const struct {
        const char* name;
        QByteArray data;
        const char* error;
    } renamed[] = {
        {"OpenDocument spreadsheet",
         xlsxtest::zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", "<x/>"}}),
         "这是 OpenDocument 电子表格（.ods），不是 xlsx 工作簿"},
        {"other zip", xlsxtest::zip({{"word/document.xml", "<x/>"}}), "不是 xlsx 工作簿：其中没有 xl/workbook.xml"},
        // A workbook saved with a password: a compound file whose directory
        // names the encrypted package (in UTF-16).
        {"password-protected workbook",
         QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(1024, '\0')
             + utf16le("EncryptedPackage") + QByteArray(512, '\0'),
         "工作簿受密码保护"},
        {"old binary workbook",
         QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(1024, '\0')
             + utf16le("Workbook") + QByteArray(512, '\0'),
         "这是旧的二进制电子表格"},
    };
    for (const auto& c : renamed) {
        ZVSpreadsheet r;
        EXPECT_FALSE(r.open(c.data)) << c.name;
        EXPECT_TRUE(r.errorString().contains(QString::fromUtf8(c.error))) << c.name << ": " << qPrintable(r.errorString());
    }
    ZVSpreadsheet r;
    EXPECT_FALSE(r.open(path(QStringLiteral("nope.xlsx"))));
    EXPECT_TRUE(r.open(bytes)) << qPrintable(r.errorString());
    EXPECT_EQ(r.read(2000, 1), QVariant(QStringLiteral("row 2000")));
}

// Something other than a file where the workbook should be: refused at
// once, naming the path, instead of waiting on a pipe for a writer or
// reading a device until memory runs out.
TEST_F(Spreadsheet, RefusesPipesAndDevicesAtOnce)
{
    const QString fifo = path(QStringLiteral("pipe.xlsx"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = path(QStringLiteral("zero.xlsx"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    for (const QString& name : {fifo, device}) {
        SCOPED_TRACE(name.toStdString());
        auto reading = std::async(std::launch::async, [name] {
            ZVSpreadsheet r;
            const bool ok = r.open(name);
            return std::make_pair(ok, r.errorString());
        });
        if (reading.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            // Lets a reader stuck on the pipe go, so the test ends.
            const int w = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (w >= 0)
                ::close(w);
            ADD_FAILURE() << "open() still waits after 5 s";
        }
        const auto result = reading.get();
        EXPECT_FALSE(result.first);
        EXPECT_EQ(result.second.toStdString(), QStringLiteral("无法打开 %1：不是普通文件").arg(name).toStdString());
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
