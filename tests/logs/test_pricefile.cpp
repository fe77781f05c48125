// The price window's files without the window: price lists made by
// openpyxl read through the bounded reader (valid, skipped and refused
// rows, hostile files), and the two exports read back with openpyxl.
#include <gtest/gtest.h>

#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

#include "xlsx_package.h"
#include "xlsxdump.h"
#include "zvpricefile.h"
#include "zvspreadsheet.h"

using namespace logtest;

namespace {

// Every fixture, made once by one openpyxl run: the path of kind, empty
// with *skip set when openpyxl is missing.
QString fixture(const QString& kind, QString* skip)
{
    static QTemporaryDir dir;
    static int made = -1; // exit code of the one run
    if (made < 0) {
        QProcess p;
        p.start(QStringLiteral(LOGS_PYTHON),
                {QStringLiteral(PRICE_FIXTURES), dir.path(), "header", "duplicate", "lowdata", "noheader", "invalid",
                 "allinvalid", "many", "binary", "dtd", "bomb", "digits", "english", "headerless", "foobar",
                 "swapped"});
        made = p.waitForFinished(120000) ? p.exitCode() : 1;
    }
    if (made == 77)
        *skip = QStringLiteral("python3-openpyxl");
    return made == 0 ? dir.filePath(kind + QStringLiteral(".xlsx")) : QString();
}

} // namespace

TEST(PriceFile, PriceTexts)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"12.5", true, 12.5}, {"12.50", true, 12.5}, {"0", true, 0},          {"1234.56", true, 1234.56},
        {"0.85", true, 0.85}, {"99999.5", true, 99999.5}, {"999999", true, 999999},
        // More digits than cents: what comes back still reads the same to two decimals.
        {"12.345678", true, 12.345678},
        // What the server would keep differs: 12345.7, 1e+06, 100000.
        {"12345.67", false, 0}, {"999999.99", false, 0}, {"99999.99", false, 0},
        {"1000000", false, 0}, {"12,5", false, 0},  {"-1", false, 0},        {"1e3", false, 0},
        {"", false, 0},        {".5", false, 0},    {"5.", false, 0},        {"nan", false, 0},
        {"٣", false, 0}, // a digit of another script
    };
    // The system's locale must not matter: a German one reads "12,5" as 12.5.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = -7;
        EXPECT_EQ(zvParsePriceText(QString::fromUtf8(c.text), &v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
    QLocale::setDefault(saved);

    // Why a number is refused, judged on the text the server gets.
    const struct {
        double price;
        ZVPriceCheck check;
        const char* wire;
    } checks[] = {
        {1234.56, ZVPriceCheck::Ok, "1234.56"},
        {0.85, ZVPriceCheck::Ok, "0.85"},
        {0.001, ZVPriceCheck::Ok, "0.001"},
        {12345.67, ZVPriceCheck::LosesDigits, "12345.7"},
        {999999.99, ZVPriceCheck::LosesDigits, "1e+06"},
        {999999.4, ZVPriceCheck::LosesDigits, "999999"},
        {1000000.0, ZVPriceCheck::TooLarge, "1e+06"},
        {-0.5, ZVPriceCheck::Invalid, "-0.5"},
        {std::nan(""), ZVPriceCheck::Invalid, "nan"},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.wire);
        EXPECT_EQ(zvCheckPrice(c.price), c.check);
        EXPECT_EQ(zvPriceWireText(c.price), QString::fromLatin1(c.wire));
    }
}

TEST(PriceFile, ReadsValidRowsAndReportsSkippedOnes)
{
    struct Case {
        const char* kind;
        QMap<QString, double> prices;
        int skipped;
        QList<int> rows;
        int lossy = 0;
        QList<int> lossyRows = {};
    };
    const Case cases[] = {
        {"header", {}, 0, {}},
        // Prices the server would keep as other values are counted apart.
        {"digits", {{"keep1", 1234.56}, {"keep2", 0.85}, {"keep3", 99999.5}}, 1, {8}, 3, {4, 5, 6}},
        // First row of a name wins; names trimmed; numbers as a person sees them.
        {"duplicate", {{"A", 1.5}, {"B", 3.25}, {"1001", 4}, {"12.5", 0}}, 0, {}},
        // The header is the first used row, wherever it is.
        {"lowdata", {{"S3", 3}, {"S4", 4}, {"S5", 5}, {"S6", 6}, {"S7", 7}, {"S8", 8}}, 0, {}},
        // The list as the English program writes it.
        {"english", {{"E1", 1.25}}, 0, {}},
        // Blank, text, "12,5", negative, NaN, TRUE, a million and "1e3".
        {"invalid", {{"ok1", 1}, {"ok2", 12.5}}, 8, {3, 4, 5, 6, 7, 8, 9, 11}},
        {"allinvalid", {}, 2, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QString skip;
        const QString path = fixture(QString::fromLatin1(c.kind), &skip);
        if (!skip.isEmpty())
            GTEST_SKIP() << qPrintable(skip);
        ASSERT_FALSE(path.isEmpty());
        const ZVPriceImport got = zvReadFilePrices(path);
        EXPECT_TRUE(got.readable) << qPrintable(got.error);
        EXPECT_EQ(got.prices, c.prices);
        EXPECT_EQ(got.skipped, c.skipped);
        EXPECT_EQ(got.firstSkippedRows, c.rows);
        EXPECT_EQ(got.lossy, c.lossy);
        EXPECT_EQ(got.firstLossyRows, c.lossyRows);
    }

    // More skipped rows than a message names: every one is counted, the
    // first ten are named.
    QTemporaryDir dir;
    ZVSpreadsheet book;
    book.addSheet(QStringLiteral("Sheet1"));
    book.write(1, 1, QStringLiteral("款式"));
    book.write(1, 2, QStringLiteral("单价"));
    for (int row = 2; row <= 13; ++row) {
        book.write(row, 1, QStringLiteral("S%1").arg(row));
        book.write(row, 2, QStringLiteral("x"));
    }
    const QString many = dir.filePath(QStringLiteral("many.xlsx"));
    ASSERT_TRUE(book.save(many)) << qPrintable(book.errorString());
    const ZVPriceImport got = zvReadFilePrices(many);
    EXPECT_TRUE(got.prices.isEmpty());
    EXPECT_EQ(got.skipped, 12);
    EXPECT_EQ(got.firstSkippedRows, (QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(PriceFile, RefusesHostileAndForeignFilesWithAReason)
{
    const struct {
        const char* kind;
        const char* reason; // part of the reader's reason
    } cases[] = {
        {"binary", "旧的二进制"},
        {"dtd", "DTD"},
        {"bomb", ""},
        {"many", "款式超过 100000 个"},
        // Sheets that are not price lists lose no first price to a header
        // they do not have: they are refused, the row named.
        {"headerless", "第 1 行不是工价表的表头\n表头应依次为：款式、单价"},
        {"noheader", "第 2 行不是工价表的表头"},
        {"foobar", "第 1 行不是工价表的表头"},
        {"swapped", "第 1 行不是工价表的表头"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QString skip;
        const QString path = fixture(QString::fromLatin1(c.kind), &skip);
        if (!skip.isEmpty())
            GTEST_SKIP() << qPrintable(skip);
        ASSERT_FALSE(path.isEmpty());
        const ZVPriceImport got = zvReadFilePrices(path);
        EXPECT_FALSE(got.readable);
        EXPECT_FALSE(got.error.isEmpty());
        EXPECT_TRUE(got.error.contains(QString::fromUtf8(c.reason))) << qPrintable(got.error);
        EXPECT_TRUE(got.prices.isEmpty());
    }
    const ZVPriceImport missing = zvReadFilePrices(QStringLiteral("/nonexistent/none.xlsx"));
    EXPECT_FALSE(missing.readable);
    EXPECT_FALSE(missing.error.isEmpty());
}

// Price lists from other programs: a date is read as the date shown, never
// as its serial number, an error value is no name, and a formula nothing
// has calculated refuses the file instead of passing for an empty cell.
TEST(PriceFile, ReadsDatesAndFormulasAsOtherProgramsShowThem)
{
    using xlsxtest::text;
    const QByteArray styles = "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"22\"/>"
                              "<xf numFmtId=\"21\"/></cellXfs>";
    const QByteArray rows = "<row r=\"1\">" + text("A1", "款式") + text("B1", "单价") + "</row>"
        "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>45000</v></c><c r=\"B2\"><v>5</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" s=\"2\"><v>45000.5</v></c><c r=\"B3\"><v>6</v></c></row>"
        "<row r=\"4\">" + text("A4", "S4") + "<c r=\"B4\" s=\"1\"><v>45002</v></c></row>"
        "<row r=\"5\"><c r=\"A5\" t=\"str\"><f>\"S\"&amp;5</f><v>S5</v></c><c r=\"B5\"><f>2*3</f><v>6</v></c></row>"
        "<row r=\"6\"><c r=\"A6\" t=\"e\"><f>VLOOKUP(1,X:Y,2,0)</f><v>#N/A</v></c><c r=\"B6\"><v>7</v></c></row>"
        "<row r=\"7\"><c r=\"A7\" s=\"3\"><v>0.5</v></c><c r=\"B7\"><v>8</v></c></row>";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dates.xlsx"));
    ASSERT_TRUE(xlsxtest::save(path, xlsxtest::workbook(rows, styles)));
    const ZVPriceImport got = zvReadFilePrices(path);
    EXPECT_TRUE(got.readable) << qPrintable(got.error);
    const QMap<QString, double> prices{{"2023-03-15", 5}, {"2023-03-15 12:00:00", 6}, {"S5", 6}, {"12:00:00", 8}};
    EXPECT_EQ(got.prices, prices);
    EXPECT_EQ(got.firstSkippedRows, QList<int>({4, 6}));  // a date is no price, #N/A no name

    const QString uncalculated = dir.filePath(QStringLiteral("formula.xlsx"));
    ASSERT_TRUE(xlsxtest::save(uncalculated, xlsxtest::workbook(rows + "<row r=\"8\">" + text("A8", "S8")
                                                                + "<c r=\"B8\"><f>B5+1</f></c></row>")));
    const ZVPriceImport refused = zvReadFilePrices(uncalculated);
    EXPECT_FALSE(refused.readable);
    EXPECT_TRUE(refused.prices.isEmpty());
    EXPECT_TRUE(refused.error.contains(QStringLiteral("单元格 B8"))) << qPrintable(refused.error);
}

TEST(PriceFile, ExportsTheListAndTheStatistics)
{
    QTemporaryDir dir;
    const QString list = dir.filePath("list.xlsx");
    QString error;
    ASSERT_TRUE(zvExportPriceTable(QStringLiteral("工价表"),
                                   {{QStringLiteral("款式"), QStringLiteral("单价")},
                                    {QStringLiteral("A"), QStringLiteral("12.50").toDouble()}},
                                   list, &error))
        << qPrintable(error);
    Workbook wb = readWorkbook(list);
    if (!wb.missing.isEmpty())
        GTEST_SKIP() << qPrintable(wb.missing);
    ASSERT_TRUE(wb.error.isEmpty()) << qPrintable(wb.error);
    EXPECT_EQ(wb.sheets, QStringList{QStringLiteral("工价表")});
    QJsonObject cells = wb.cells(QStringLiteral("工价表"));
    EXPECT_EQ(cells.value("A1").toString(), QStringLiteral("款式"));
    EXPECT_EQ(cells.value("A2").toString(), QStringLiteral("A"));
    EXPECT_TRUE(cells.value("B2").isDouble());
    EXPECT_EQ(cells.value("B2").toDouble(), 12.5);

    // Styles then operators over three rows, one of them worth more than
    // six digits show.
    const QVector<ZVPriceRecord> recs =
        zvPriceRecords({QStringList{"d1", "A", "Tom", "3"}, QStringList{"d1", "A", "Ann", "2"},
                        QStringList{"d2", "B", "Tom", "2469135"}});
    const ZVPriceStats stats = zvPriceStats(recs, {{"A", 1.5}, {"B", 0.5}}, false, ZVPriceLevels::StyleThenOperator);
    const QStringList headers{"文件", "件数", "价格", "操作员", "件数", "价格", "总计"};
    const QString sheet = dir.filePath("stats.xlsx");
    ASSERT_TRUE(zvExportPriceStats(QStringLiteral("工价统计表"), headers, stats, false, sheet, &error))
        << qPrintable(error);
    wb = readWorkbook(sheet);
    ASSERT_TRUE(wb.error.isEmpty()) << qPrintable(wb.error);
    const QString name = QStringLiteral("工价统计表");
    EXPECT_EQ(wb.merges(name), (QStringList{"A2:A3", "B2:B3", "C2:C3", "G2:G4"}));
    cells = wb.cells(name);
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_EQ(cells.value(cellRef(1, c + 1)).toString(), headers[c]);
    EXPECT_NEAR(wb.width(name, "A"), 30, 1);
    EXPECT_LT(wb.width(name, "B"), 20);
    for (const char* ref : {"A2", "D2", "D3", "A4", "D4"})
        EXPECT_TRUE(cells.value(ref).isString()) << ref;
    for (const char* ref : {"B2", "C2", "E2", "F2", "G2", "E3", "F3", "B4", "C4", "E4", "F4"})
        EXPECT_TRUE(cells.value(ref).isDouble()) << ref;
    EXPECT_EQ(cells.value("A4").toString(), QStringLiteral("B"));
    EXPECT_EQ(cells.value("F4").toDouble(), 1234567.5); // the exact value, not 1234570
    EXPECT_EQ(cells.value("G2").toDouble(), 7.5 + 1234567.5);
    EXPECT_FALSE(cells.contains("A3")); // covered by the merge
}
