// The operator list file: what the reader accepts, what refuses a file and
// with which row, and the writer's round trip and file mode.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "operatorlistfile.h"
#include "refusal_language.h"
#include "xlsx_package.h"
#include "zvspreadsheet.h"

namespace {

using operatorlist::ReadResult;

// A workbook from rows of cells (a null variant leaves a cell empty).
QString book(const QTemporaryDir& dir, const QString& name, const QList<QVariantList>& rows)
{
    ZVSpreadsheet sheet;
    sheet.addSheet(QStringLiteral("Sheet1"));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            sheet.write(r + 1, c + 1, rows.at(r).at(c));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(sheet.save(path)) << sheet.errorString().toStdString();
    return path;
}

const QVariantList kHeader{QStringLiteral("用户名"), QStringLiteral("昵称"), QStringLiteral("密码")};

} // namespace

TEST(OperatorListFile, ReadsRowsAndRefusesWhatDoesNotFit)
{
    QTemporaryDir dir;
    using F = operatorlist::RowFault;
    struct Case {
        const char* what;
        QList<QVariantList> rows;
        ReadResult::Status status;
        int badRow;
        F fault;
        QList<QStringList> expected;
    };
    const Case cases[] = {
        {"three columns", {kHeader, {"op1", "一", "p1"}, {"op2", "二", "p2"}}, ReadResult::Ok, 0, F::None,
         {{"op1", "一", "p1"}, {"op2", "二", "p2"}}},
        {"numbers read as integers", {kHeader, {13800000000.0, 7.0, 12.5}}, ReadResult::Ok, 0, F::None,
         {{"13800000000", "7", "12.5"}}},
        {"empty rows are skipped", {kHeader, {}, {"op1", "一", "p"}, {QVariant(), QVariant()}, {"op2", "二", "q"}},
         ReadResult::Ok, 0, F::None, {{"op1", "一", "p"}, {"op2", "二", "q"}}},
        {"header only", {kHeader}, ReadResult::Empty, 0, F::None, {}},
        // The export's header in each language, as any of them wrote it.
        {"traditional header", {{"用戶名", "暱稱", "密碼"}, {"op1", "一", "p"}}, ReadResult::Ok, 0, F::None,
         {{"op1", "一", "p"}}},
        {"english header", {{" user name ", "NICKNAME", "Password"}, {"op1", "一", "p"}}, ReadResult::Ok, 0, F::None,
         {{"op1", "一", "p"}}},
        // Not an operator list: its columns would become operators.
        {"another list's header", {{"姓名", "工号"}, {"张三", 1001.0}}, ReadResult::BadHeader, 1, F::None, {}},
        {"a header in another order", {{"昵称", "用户名", "密码"}, {"一", "op1", "p"}}, ReadResult::BadHeader, 1,
         F::None, {}},
        {"a header with a fourth title", {{"用户名", "昵称", "密码", "备注"}, {"op1", "一", "p"}},
         ReadResult::BadHeader, 1, F::None, {}},
        {"no header", {{"op1", "一", "p1"}, {"op2", "二", "p2"}}, ReadResult::BadHeader, 1, F::None, {}},
        {"a fourth column", {kHeader, {"op1", "一", "p"}, {"op2", "二", "p", "x"}}, ReadResult::BadRow, 3,
         F::ExtraColumns, {}},
        {"an empty user name", {kHeader, {QVariant(), "一", "p"}}, ReadResult::BadRow, 2, F::NoUser, {}},
        {"an empty nickname", {kHeader, {"op1", "", "p"}}, ReadResult::BadRow, 2, F::NoName, {}},
        {"two columns, no password", {kHeader, {"op1", "一"}}, ReadResult::BadRow, 2, F::NoPassword, {}},
        {"a blank password", {kHeader, {"op1", "一", "p"}, {"op2", "二", "  "}}, ReadResult::BadRow, 3,
         F::NoPassword, {}},
        {"a user name twice", {kHeader, {"op1", "一", "p"}, {"op1", "二", "q"}}, ReadResult::BadRow, 3, F::Twice, {}},
        // A name that shows like another one is a second operator on the
        // server that nobody can tell apart.
        {"a user name with a blank after it", {kHeader, {"op1", "一", "p"}, {"op1 ", "二", "q"}}, ReadResult::BadRow,
         3, F::LookAlike, {}},
        {"a user name with a blank before it", {kHeader, {" op1", "一", "p"}}, ReadResult::BadRow, 2, F::LookAlike,
         {}},
        {"a user name with a tab inside", {kHeader, {"op\t1", "一", "p"}}, ReadResult::BadRow, 2, F::LookAlike, {}},
        {"a user name with a zero-width space", {kHeader, {QStringLiteral("op1\u200b"), "一", "p"}},
         ReadResult::BadRow, 2, F::LookAlike, {}},
        {"a blank inside a user name", {kHeader, {"op 1", "一", "p"}}, ReadResult::Ok, 0, F::None,
         {{"op 1", "一", "p"}}},
        {"a cell of the longest length", {kHeader, {"op1", QString(64, QLatin1Char('x')), "p"}}, ReadResult::Ok, 0,
         F::None, {{"op1", QString(64, QLatin1Char('x')), "p"}}},
        {"a cell too long", {kHeader, {"op1", QString(65, QLatin1Char('x')), "p"}}, ReadResult::BadRow, 2,
         F::TooLong, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult r = operatorlist::read(book(dir, QStringLiteral("c%1.xlsx").arg(n++), c.rows));
        EXPECT_EQ(r.status, c.status) << r.reason.toStdString();
        EXPECT_EQ(r.badRow, c.badRow);
        EXPECT_EQ(r.fault, c.fault);
        EXPECT_EQ(r.rows, c.expected);
        // Each operator keeps the sheet row it came from.
        if (c.status == ReadResult::Ok) {
            EXPECT_EQ(r.sheetRows.size(), r.rows.size());
        }
    }
    // Rows are known by their place in the sheet, empty rows counted.
    const ReadResult gaps = operatorlist::read(
        book(dir, QStringLiteral("gaps.xlsx"), {kHeader, {}, {"op1", "一", "p"}, {}, {}, {"op2", "二", "q"}}));
    EXPECT_EQ(gaps.sheetRows, (QList<int>{3, 6}));
}

TEST(OperatorListFile, RefusesFilesTheReaderWillNotOpen)
{
    QTemporaryDir dir;
    // A renamed binary and an old binary workbook.
    QFile binary(dir.filePath(QStringLiteral("bin.xlsx")));
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    binary.write(QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(4000, '\0'));
    binary.close();
    QFile old(dir.filePath(QStringLiteral("old.xls")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(4000, '\0'));
    old.close();
    for (const QString& name : {QStringLiteral("bin.xlsx"), QStringLiteral("old.xls"), QStringLiteral("none.xlsx")}) {
        SCOPED_TRACE(name.toStdString());
        const ReadResult r = operatorlist::read(dir.filePath(name));
        EXPECT_EQ(r.status, ReadResult::Unreadable);
        EXPECT_FALSE(r.reason.isEmpty());
        EXPECT_TRUE(r.rows.isEmpty());
    }
    // More operators than a list may hold.
    QList<QVariantList> rows{kHeader};
    for (int i = 0; i <= operatorlist::kMaxRows; ++i)
        rows << QVariantList{QStringLiteral("op%1").arg(i), QStringLiteral("n"), QStringLiteral("p")};
    const ReadResult big = operatorlist::read(book(dir, QStringLiteral("big.xlsx"), rows));
    EXPECT_EQ(big.status, ReadResult::Unreadable);
    EXPECT_TRUE(big.rows.isEmpty());
}

// Lists as scripts and other spreadsheet programs write them: what a cell
// shows there is what is imported, or the file is refused with a reason.
TEST(OperatorListFile, TakesCellsAsOtherProgramsShowThem)
{
    QTemporaryDir dir;
    using xlsxtest::text;
    const QByteArray header =
        "<row r=\"1\">" + text("A1", "用户名") + text("B1", "昵称") + text("C1", "密码") + "</row>";
    struct Case {
        const char* what;
        QByteArray row2;  // cells of row 2 after A2 "op1" and B2 "nick"
        ReadResult::Status status;
        QString password;  // Ok: the third text
        const char* reason; // Unreadable: part of the reason
    };
    const Case cases[] = {
        {"formula with its result", "<c r=\"C2\" t=\"str\"><f>A2&amp;\"-pw\"</f><v>op1-pw</v></c>", ReadResult::Ok,
         QStringLiteral("op1-pw"), nullptr},
        // A script's formula that nothing has calculated yet.
        {"formula without a result", "<c r=\"C2\"><f>A2&amp;\"-pw\"</f><v></v></c>", ReadResult::Unreadable, {},
         "单元格 C2 中的公式没有保存计算结果"},
        {"boolean", "<c r=\"C2\" t=\"b\"><v>1</v></c>", ReadResult::Ok, QStringLiteral("TRUE"), nullptr},
        {"number in a text format", "<c r=\"C2\" s=\"1\"><v>12.0</v></c>", ReadResult::Ok, QStringLiteral("12"), nullptr},
        // 1990-01-01 typed into a cell becomes a date; its serial number is
        // no password, and which text it is depends on the program.
        {"date", "<c r=\"C2\" s=\"2\"><v>32874</v></c>", ReadResult::BadRow, {}, nullptr},
        {"time", "<c r=\"C2\" s=\"3\"><v>0.5</v></c>", ReadResult::BadRow, {}, nullptr},
        {"error value", "<c r=\"C2\" t=\"e\"><f>VLOOKUP(A2,X:Y,2,0)</f><v>#N/A</v></c>", ReadResult::BadRow, {},
         nullptr},
        {"text like an error value", text("C2", "#N/A"), ReadResult::Ok, QStringLiteral("#N/A"), nullptr},
        // The usual way to keep leading zeros in a number: a "0000" format.
        {"zero-padded number", "<c r=\"C2\" s=\"4\"><v>12</v></c>", ReadResult::Ok, QStringLiteral("0012"), nullptr},
    };
    const QByteArray styles = "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"hh:mm\"/>"
                              "<numFmt numFmtId=\"165\" formatCode=\"0000\"/></numFmts>"
                              "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"49\"/><xf numFmtId=\"14\"/>"
                              "<xf numFmtId=\"164\"/><xf numFmtId=\"165\"/></cellXfs>";
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("o%1.xlsx").arg(n++));
        ASSERT_TRUE(xlsxtest::save(path, xlsxtest::workbook(header + "<row r=\"2\">" + text("A2", "op1")
                                                             + text("B2", "nick") + c.row2 + "</row>",
                                                         styles)));
        const ReadResult r = operatorlist::read(path);
        EXPECT_EQ(r.status, c.status) << r.reason.toStdString();
        EXPECT_EQ(r.badRow, c.status == ReadResult::BadRow ? 2 : 0);
        if (c.status == ReadResult::Ok) {
            EXPECT_EQ(r.rows, QList<QStringList>({{"op1", "nick", c.password}}));
        } else {
            EXPECT_TRUE(r.rows.isEmpty());
        }
        if (c.reason) {
            EXPECT_TRUE(r.reason.contains(QString::fromUtf8(c.reason))) << r.reason.toStdString();
        }
    }
}

TEST(OperatorListFile, WritesAnOwnerOnlyFileThatReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("操作员列表.xlsx"));
    const QList<QStringList> rows{{"op1", "赵磊", "op01-pw"}, {"13800000000", "钱敏", "0012"}};
    QString error;
    ASSERT_TRUE(operatorlist::write(path, {"用户名", "昵称", "密码"}, rows, &error)) << error.toStdString();
    // The passwords are in it: 0600.
    const QFile::Permissions mode = QFile::permissions(path);
    EXPECT_TRUE(mode & QFile::ReadOwner);
    EXPECT_TRUE(mode & QFile::WriteOwner);
    EXPECT_FALSE(mode & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    const ReadResult back = operatorlist::read(path);
    EXPECT_EQ(back.status, ReadResult::Ok);
    EXPECT_EQ(back.rows, rows);
    // An empty table writes the header alone, which reads as empty.
    ASSERT_TRUE(operatorlist::write(path, {"用户名", "昵称", "密码"}, {}, &error));
    EXPECT_EQ(operatorlist::read(path).status, ReadResult::Empty);
    EXPECT_FALSE(operatorlist::write(dir.filePath(QStringLiteral("no/such/dir.xlsx")), {}, rows, &error));
}

#ifdef ZV_GROUPS_LANGRC
// The reason a list is refused for reads in the language the user chose,
// whether the reader or the list's own checks refused it; the cell and the
// figures it names stay as they are.
TEST(OperatorListFile, RefusalReasonsReadInTheChosenLanguage)
{
    QTemporaryDir dir;
    QList<refusaltest::Refused> files = refusaltest::refusedWorkbooks(QDir(dir.path()));
    using xlsxtest::text;
    const QByteArray header =
        "<row r=\"1\">" + text("A1", "用户名") + text("B1", "昵称") + text("C1", "密码") + "</row>";
    const QString wide = dir.filePath(QStringLiteral("wide.xlsx"));
    ASSERT_TRUE(xlsxtest::save(wide, xlsxtest::workbook(header + "<row r=\"3\">" + text("BZ3", "x") + "</row>")));
    files.append({"too wide", wide, QStringLiteral("78")});
    QByteArray rows = header;
    for (int r = 2; r <= operatorlist::kMaxRows + 2; ++r) {
        const QByteArray n = QByteArray::number(r);
        rows += "<row r=\"" + n + "\">" + text(("A" + n).constData(), "op" + n) + text(("B" + n).constData(), "n")
            + text(("C" + n).constData(), "p") + "</row>";
    }
    const QString many = dir.filePath(QStringLiteral("many.xlsx"));
    ASSERT_TRUE(xlsxtest::save(many, xlsxtest::workbook(rows)));
    files.append({"too many operators", many, QString::number(operatorlist::kMaxRows)});

    const QStringList faults =
        refusaltest::languageFaults(files, QStringLiteral(ZV_GROUPS_LANGRC), [](const refusaltest::Refused& f) {
            const ReadResult r = operatorlist::read(f.path);
            EXPECT_EQ(r.status, ReadResult::Unreadable) << f.what;
            return refusaltest::Shown{r.reason, r.reason};
        });
    EXPECT_EQ(faults, QStringList()) << qPrintable(faults.join(QLatin1Char('\n')));
}
#endif
