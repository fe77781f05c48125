// The price window with its requests recorded and its boxes answered: the
// form, the list's checks and answers, search, the statistics side with
// its grouping controls, the import and export roads with real files.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QLocale>

#include <cstdio>
#include <memory>

#include "dark_palette.h"
#include "dklogpricetable.h"
#include "focus_walk.h"
#include "local_zone.h"
#include "olddays.h"
#include "pricetesting.h"
#include "refusal_language.h"
#include "system_locale.h"
#include "turnwatch.h"
#include "xlsxdump.h"

using namespace pricetest;

namespace {

struct PriceWindow : ::testing::Test {
    PriceServices services;
    BoxSeam seam;
    std::unique_ptr<DKLogPriceTable> w;

    void SetUp() override { w.reset(new DKLogPriceTable); }

    template <typename T> T* child(const char* name) const
    {
        T* c = w->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    QTableWidget* list() const { return child<QTableWidget>("tableWidget_priceTable"); }
    QTableWidget* stats() const { return child<QTableWidget>("tableWidget_filePriceTable"); }
    void click(const char* name) { child<QAbstractButton>(name)->click(); }

    void loadThree()
    {
        w->loadFilePriceResult({"A", "B", "C"}, {{"A", 1.5}, {"B", 2.0}, {"C", 12.5}});
    }
    // A query answered with rows: the window's own stamp, then the end.
    void query(const QVariantList& rows)
    {
        click("btnMultiQuery");
        w->queryFileProcessInfo(services.stamp, rows);
        w->queryFilePriceResult(services.stamp);
    }
    static QVariantList threeRows()
    {
        return {QStringList{"d1", "A", "Tom", "3"}, QStringList{"d1", "A", "Ann", "2"},
                QStringList{"d2", "B", "Tom", "1"}};
    }
    void selectRows(std::initializer_list<int> rows)
    {
        list()->clearSelection();
        for (int r : rows)
            list()->selectionModel()->select(list()->model()->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// A few of the window's texts in English, as the program's translations
// give them.
struct FewWords : QTranslator {
    QString translate(const char* context, const char* source, const char* disambiguation, int) const override
    {
        static const QHash<QString, QString> words{
            {"文件", "File"},   {"操作员", "Operator"}, {"日期", "Date"},          {"件数", "Pieces"},
            {"价格", "Amount"}, {"总计", "Total"},      {"工价设置:", "Style price"}, {"款式:", "Style:"}};
        if (qstrcmp(context, "DKLogPriceTable") != 0 || disambiguation)
            return QString();
        return words.value(QString::fromUtf8(source));
    }
    bool isEmpty() const override { return false; }
};

} // namespace

TEST_F(PriceWindow, FormAndLanguageChange)
{
    EXPECT_EQ(w->objectName(), QStringLiteral("DKLogPriceTable"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("款式工价"));
    EXPECT_TRUE(w->parent() == nullptr);
    const struct {
        const char* name;
        const char* text;
    } buttons[] = {{"btnAdd", "新增单价"},     {"btnModify", "修改单价"},       {"btnDel", "删除单价"},
                   {"importFilePrice", "导入工价"}, {"exportFilePrice", "导出工价"}, {"btnSearch", "搜索"},
                   {"btnCurDay", "当天"},       {"btnExport", "导出表格"},       {"btnMultiQuery", "查询"},
                   {"btnFilterQuery", "筛选"}};
    for (const auto& b : buttons)
        EXPECT_EQ(child<QPushButton>(b.name)->text(), QString::fromUtf8(b.text)) << b.name;
    EXPECT_EQ(headersOf(list()), (QStringList{"款式", "单价"}));
    EXPECT_EQ(child<QDateTimeEdit>("dateTimeEdit_Begin")->date(), QDate::currentDate());
    EXPECT_EQ(child<QDateTimeEdit>("dateTimeEdit_End")->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    auto* dialog = w->priceEditDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("工价设置:"));
    EXPECT_EQ(dialog->maximumSize(), QSize(620, 140));
    auto* price = dialog->findChild<QLineEdit*>(QStringLiteral("priceEdit"));
    ASSERT_TRUE(price && dialog->findChild<QLineEdit*>(QStringLiteral("fileEdit")));
    for (const char* text : {"12,5", "-1", "1e3", "a"}) {
        QString s = QString::fromLatin1(text);
        int pos = 0;
        EXPECT_NE(price->validator()->validate(s, pos), QValidator::Acceptable) << text;
    }

    // A language change keeps rows, choices, texts, checks and dates.
    loadThree();
    w->loadFilePriceCfg("2024-03-01", "2024-03-31", true, true, true, "/out/", "/list/");
    query(threeRows());
    child<QLineEdit>("lineEdit")->setText("x");
    child<QLineEdit>("lineEdit_key")->setText("A");
    const QStringList before = rowsOf(stats());
    w->retranslate();
    EXPECT_EQ(rowsOf(list()).size(), 3);
    EXPECT_EQ(rowsOf(stats()), before);
    EXPECT_EQ(itemsOf(child<QComboBox>("comboBox_idx1")), (QStringList{"文件", "操作员"}));
    EXPECT_EQ(child<QLineEdit>("lineEdit")->text(), QStringLiteral("x"));
    EXPECT_EQ(child<QLineEdit>("lineEdit_key")->text(), QStringLiteral("A"));
    EXPECT_TRUE(child<QCheckBox>("checkBox_date")->isChecked());
    EXPECT_EQ(child<QDateTimeEdit>("dateTimeEdit_Begin")->date(), QDate(2024, 3, 1));
}

// Tab walks the price list on the left, then the statistics on the right,
// each top to bottom and left to right (a date field takes one Tab per
// part of the date).
TEST_F(PriceWindow, HeaderTextsStayReadableUnderADarkDesktopScheme)
{
    // The headers are light blue whatever the desktop's scheme.
    DarkPaletteScope dark;
    loadThree();
    w->resize(1200, 700);
    w->show();
    for (QTableWidget* table : {list(), stats()})
        for (QHeaderView* header : {table->horizontalHeader(), table->verticalHeader()})
            if (header->count() > 0 && !header->isHidden()) {
                EXPECT_GT(lightnessSpread(header, 0), 100) << table->objectName().toStdString() << header->orientation();
            }
}

TEST_F(PriceWindow, TabWalksEachSideInReadingOrder)
{
    ASSERT_TRUE(focuswalk::openWindow(w.get()));
    EXPECT_EQ(focuswalk::currentFocus().toStdString(), "btnAdd");
    QStringList seen;
    for (const QString& name : focuswalk::walk(40)) {
        if (seen.isEmpty() || seen.last() != name)
            seen << name;
        if (name == QLatin1String("btnAdd"))
            break;
    }
    EXPECT_EQ(seen.join(QLatin1Char(' ')).toStdString(),
              "btnModify btnDel importFilePrice exportFilePrice btnSearch lineEdit_key tableWidget_priceTable "
              "dateTimeEdit_Begin dateTimeEdit_End btnCurDay btnExport btnMultiQuery checkBox_date checkBox_file "
              "checkBox_operator comboBox_idx1 comboBox_idx2 comboBox_filter lineEdit btnFilterQuery "
              "tableWidget_filePriceTable btnAdd");
}

// Switching to English renames the levels where they are chosen and in
// the headers without regrouping: operator first stays operator first.
TEST_F(PriceWindow, LanguageSwitchKeepsTheChosenOrder)
{
    loadThree();
    w->loadFilePriceCfg("2024-03-01", "2024-03-31", true, true, true, "", "");
    query(threeRows());
    child<QComboBox>("comboBox_idx1")->setCurrentText(QStringLiteral("操作员"));
    child<QComboBox>("comboBox_filter")->setCurrentText(QStringLiteral("操作员"));
    const QStringList before = rowsOf(stats());
    const int requests = services.requests().size();

    FewWords english;
    QCoreApplication::installTranslator(&english);
    w->retranslate();
    QCoreApplication::removeTranslator(&english);

    EXPECT_EQ(itemsOf(child<QComboBox>("comboBox_idx1")), (QStringList{"File", "Operator"}));
    EXPECT_EQ(child<QComboBox>("comboBox_idx1")->currentText(), QStringLiteral("Operator"));
    EXPECT_EQ(itemsOf(child<QComboBox>("comboBox_idx2")), QStringList{"File"});
    EXPECT_EQ(child<QComboBox>("comboBox_filter")->currentText(), QStringLiteral("Operator"));
    const QStringList english8{"Date", "Operator", "Pieces", "Amount", "File", "Pieces", "Amount", "Total"};
    EXPECT_EQ(headersOf(stats()), english8);
    EXPECT_EQ(rowsOf(stats()), before);
    EXPECT_EQ(services.requests().size(), requests);
    EXPECT_EQ(w->priceEditDialog()->windowTitle(), QStringLiteral("Style price"));
    auto* fileLabel = w->priceEditDialog()->findChild<QLabel*>(QStringLiteral("fileLabel"));
    ASSERT_TRUE(fileLabel);
    EXPECT_EQ(fileLabel->text(), QStringLiteral("Style:"));
}

TEST_F(PriceWindow, LoadsOnceUntilReset)
{
    w->loadCfg();
    w->loadCfg();
    EXPECT_EQ(services.requests(), QStringList{"load prices"});
    loadThree();
    w->resetTable();
    EXPECT_TRUE(w->prices().isEmpty());
    EXPECT_EQ(list()->rowCount(), 0);
    w->loadCfg();
    EXPECT_EQ(services.requests().count("load prices"), 2);
}

TEST_F(PriceWindow, AddAndModifyCheckBeforeSending)
{
    loadThree();
    struct Case {
        const char* action; // "add" or "modify"
        QString file, price;
        bool accept;
        QString box;      // message shown, if any
        QString request;  // request sent, if any
    };
    const Case cases[] = {
        {"add", "N", "", true, "提示/工价无效", ""},
        {"add", "A", "3", true, "提示/该款式已存在工价", ""},
        {"add", "N", "2.5", false, "", ""},
        {"add", "N", "2.5", true, "", "add N 2.5"},
        // A price the server would keep as another value, and one at the
        // bound, are refused with the reason; so is an empty style.
        {"add", "N", "12345.67", true, "提示/工价 12345.67 无法按原值保存：工价最多保存 6 位有效数字，会变成 12345.7", ""},
        {"add", "N", "1000000", true, "提示/工价须小于 1000000", ""},
        {"add", "N", "1234.56", true, "", "add N 1234.56"},
        {"add", "", "2.5", true, "提示/款式不能为空", ""},
        {"add", " ", "2.5", true, "提示/款式不能为空", ""},
        // A style copied from a spreadsheet cell comes with its line end.
        {"add", "A\r\n", "3", true, "提示/该款式已存在工价", ""},
        {"add", "N\n", "2.5", true, "", "add N 2.5"},
        {"modify", "B", "2", true, "提示/未修改", ""},
        {"modify", "B", "", true, "提示/工价无效", ""},
        {"modify", "B2", "2", false, "", ""},
        {"modify", "B2", "2.25", true, "", "update B B2 2.25"},
        {"modify", "B", "999999.99", true, "提示/工价 999999.99 无法按原值保存：工价最多保存 6 位有效数字，会变成 1e+06", ""},
        {"modify", "", "2", true, "提示/款式不能为空", ""},
        {"modify", "B\t2", "2.25", true, "", "update B B 2 2.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.action, c.file, c.price).toStdString());
        services.reset();
        seam.boxes.clear();
        services.answerDialog(c.file, c.price, c.accept);
        if (QLatin1String(c.action) == QLatin1String("add")) {
            click("btnAdd");
        } else {
            selectRows({1}); // B, 2
            click("btnModify");
        }
        EXPECT_EQ(seam.boxes, c.box.isEmpty() ? QStringList() : QStringList{c.box});
        EXPECT_EQ(services.requests(), c.request.isEmpty() ? QStringList() : QStringList{c.request});
        EXPECT_EQ(services.busy, c.request.isEmpty() ? 0 : 1);
        services.busy = 0;
    }
    // Nothing selected.
    list()->clearSelection();
    seam.boxes.clear();
    click("btnModify");
    click("btnDel");
    EXPECT_EQ(seam.boxes, (QStringList{"提示/请选择要修改的项", "提示/请选择要删除的项"}));
}

TEST_F(PriceWindow, AnswersChangeTheList)
{
    w->loadFilePriceResult({"A", "B", "B", "C"}, {{"A", 1.5}, {"B", 2.0}, {"C", 1234567}});
    EXPECT_EQ(rowsOf(list()), (QStringList{"A|1.5", "B|2", "B|2", "C|1.23457e+06"}));

    w->addFilePriceResult(true, "N", "12.50");
    EXPECT_EQ(rowsOf(list()).last(), QStringLiteral("N|12.50"));
    EXPECT_EQ(w->prices().value("N"), 12.5);

    // A failed answer changes nothing.
    w->updateFilePriceResult(false, "A", "Z", "9");
    w->deleteFilePriceResult(false, {"A"});
    EXPECT_EQ(rowsOf(list()).size(), 5);

    // Rename: the first row of the name changes.
    w->updateFilePriceResult(true, "B", "B2", "3.0");
    EXPECT_EQ(rowsOf(list()), (QStringList{"A|1.5", "B2|3.0", "B|2", "C|1.23457e+06", "N|12.50"}));
    EXPECT_FALSE(w->prices().contains("B"));
    EXPECT_EQ(w->prices().value("B2"), 3.0);

    // Deleting two rows rebuilds the rest from the prices, each name once.
    selectRows({0, 3});
    seam.answer = 0;
    services.reset();
    click("btnDel");
    EXPECT_EQ(services.requests(), QStringList{"delete A,C"});
    w->deleteFilePriceResult(true, {"A", "C"});
    EXPECT_EQ(rowsOf(list()), (QStringList{"B2|3", "B|0", "N|12.5"}));
    EXPECT_EQ(seam.boxes, (QStringList{"提示/新增成功", "提示/修改失败", "提示/删除失败", "提示/修改成功",
                                       "提示/确认删除?", "提示/删除成功"}));

    // Declining the question sends nothing.
    services.reset();
    seam.answer = 1;
    selectRows({0});
    click("btnDel");
    EXPECT_TRUE(services.requests().isEmpty());
}

// The server may list a style it has no price for (shown as 0). A price
// given to it by a modify answer is its price from then on: in the
// statistics and when the list is rebuilt, not only in its row's text.
TEST_F(PriceWindow, ModifiedPriceOfAnUnpricedStyleHolds)
{
    w->loadFilePriceResult({"A", "Z", "Y"}, {{"A", 1.5}});
    EXPECT_EQ(rowsOf(list()), (QStringList{"A|1.5", "Z|0", "Y|0"}));
    w->loadFilePriceCfg("", "", true, false, false, "", "");
    query({QStringList{"d1", "Z", "Tom", "2"}, QStringList{"d1", "W", "Tom", "1"}});

    w->updateFilePriceResult(true, "Z", "Z", "3");
    w->updateFilePriceResult(true, "Y", "W", "4");
    EXPECT_EQ(w->prices().value("Z", -1), 3.0);
    EXPECT_EQ(w->prices().value("W", -1), 4.0);
    EXPECT_FALSE(w->prices().contains("Y"));
    EXPECT_EQ(rowsOf(stats()), (QStringList{"Z|2|6|10", "W|1|4|"}));

    w->deleteFilePriceResult(true, {"A"});
    EXPECT_EQ(rowsOf(list()), (QStringList{"Z|3", "W|4"}));
}

// An import answer for a style the list shows without a price prices its
// row in place: no second row of the same style with the old 0 beside it.
TEST_F(PriceWindow, ImportAnswerPricesAnUnpricedRowInPlace)
{
    w->loadFilePriceResult({"A", "Z", "Z"}, {{"A", 1.5}});
    w->addFilePricesResult(true, {{"N", 2.0}, {"Z", 3.0}});
    EXPECT_EQ(rowsOf(list()), (QStringList{"A|1.5", "Z|3", "Z|3", "N|2"}));
    EXPECT_EQ(w->prices().value("Z", -1), 3.0);
}

// An import answer of tens of thousands of names goes into the list over
// several turns; an answer that comes meanwhile waits for it to be in, so
// both land on the rows they were meant for, and none of them makes the
// rest of the import go in at once.
TEST_F(PriceWindow, ALargeImportAnswerGoesInBeforeTheNextAnswer)
{
    loadThree();
    QMap<QString, double> answer{{"A", 4.0}};
    for (int i = 0; i < 40000; ++i)
        answer.insert(QStringLiteral("N%1").arg(i, 5, 10, QLatin1Char('0')), 0.5 + i % 7);
    w->addFilePricesResult(true, answer);
    w->deleteFilePriceResult(true, {"B"});
    w->addFilePriceResult(true, "New", "2.5");
    EXPECT_TRUE(w->importApplying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->importApplying(); }, 20000));
    QStringList rows = rowsOf(list());
    ASSERT_EQ(rows.size(), 2 + 40000 + 1);
    EXPECT_EQ(rows.mid(0, 3), (QStringList{"A|4", "C|12.5", "N00000|0.5"}));
    EXPECT_EQ(rows.at(2 + 39999), QStringLiteral("N39999|1.5"));
    EXPECT_EQ(rows.last(), QStringLiteral("New|2.5"));
    EXPECT_EQ(w->prices().size(), 2 + 40000 + 1);

    // Each listed style is priced in place.
    seam.boxes.clear();
    answer.insert("C", 2.25);
    w->addFilePricesResult(true, answer);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->importApplying(); }, 20000));
    rows = rowsOf(list());
    ASSERT_EQ(rows.size(), 2 + 40000 + 1);
    EXPECT_EQ(rows.at(1), QStringLiteral("C|2.25"));
    EXPECT_EQ(rows.at(2), QStringLiteral("N00000|0.5"));
    EXPECT_EQ(seam.boxes, QStringList{"提示/导入成功\n已导入 40002 个工价"});

    // A list loaded meanwhile replaces it and what waits behind it.
    w->addFilePricesResult(true, answer);
    w->addFilePriceResult(true, "Late", "1");
    w->loadFilePriceResult({"X"}, {{"X", 1.0}});
    EXPECT_FALSE(w->importApplying());
    QTest::qWait(50);
    EXPECT_EQ(rowsOf(list()), QStringList{"X|1"});
}

// An import of 70 000 names comes back as two answers; between and after
// them come a modification and an addition. No turn of the GUI thread
// takes over 50 ms of its processor time more than an empty timer loop's
// longest turn in the same run, and every answer lands where it was meant
// to.
TEST_F(PriceWindow, AnInterruptedImportIntakeKeepsEveryTurnShort)
{
    loadThree();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xlsx"));
    ASSERT_TRUE(writePriceList(path, 70000));
    services.openAnswer = path;
    click("importFilePrice");
    ASSERT_TRUE(QTest::qWaitFor([&] { return services.imported.size() == 70000; }, 30000));
    EXPECT_EQ(services.busy, 1); // open until the last answer
    // The requests as the network client sends them: the names in order,
    // as many as a count holds in each.
    QMap<QString, double> first, second;
    for (auto it = services.imported.cbegin(); it != services.imported.cend(); ++it)
        (first.size() < 65535 ? first : second).insert(it.key(), it.value());
    logtest::TurnWatch watch;
    watch.run([&] { return !w->importApplying(); }, 30000, [&] {
        w->addFilePricesResult(true, first);
        w->updateFilePriceResult(true, "B", "B2", "7");
        w->addFilePricesResult(true, second);
        w->addFilePriceResult(true, "New", "2.5");
    });
    ASSERT_TRUE(watch.finished);
    logtest::expectShortTurns(watch, "intake");
    EXPECT_EQ(services.busy, 0);
    const QStringList rows = rowsOf(list());
    ASSERT_EQ(rows.size(), 3 + 70000 + 1);
    EXPECT_EQ(rows.mid(0, 4), (QStringList{"A|1.5", "B2|7", "C|12.5", "N00000|0.5"}));
    EXPECT_EQ(rows.at(3 + 69999), QStringLiteral("N69999|6.5"));
    EXPECT_EQ(rows.last(), QStringLiteral("New|2.5"));
    EXPECT_EQ(seam.boxes, (QStringList{"提示/修改成功", "提示/导入成功\n已导入 70000 个工价", "提示/新增成功"}));
}

// What the price field takes is judged on the text the server keeps (six
// significant digits): 999999.995 is below the bound as typed but goes out
// as 1e+06, at the bound.
TEST_F(PriceWindow, APriceTypedIntoTheFieldIsJudgedAsTheServerKeepsIt)
{
    loadThree();
    const struct {
        const char* typed;
        const char* box; // empty: sent
    } cases[] = {
        {"999999.995", "提示/工价须小于 1000000"},
        {"999999.999", "提示/工价须小于 1000000"},
        {"1000000", "提示/工价须小于 1000000"},
        {"999999.4", "提示/工价 999999.4 无法按原值保存：工价最多保存 6 位有效数字，会变成 999999"},
        {"999999", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        services.reset();
        seam.boxes.clear();
        services.onDialog = [&](QDialog* d) {
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileEdit"));
            auto* price = d->findChild<QLineEdit*>(QStringLiteral("priceEdit"));
            name->clear();
            price->clear();
            QTest::keyClicks(name, QStringLiteral("Big"));
            QTest::keyClicks(price, QString::fromLatin1(c.typed));
            EXPECT_EQ(price->text(), QString::fromLatin1(c.typed)); // the field took every key
            return int(QDialog::Accepted);
        };
        click("btnAdd");
        if (*c.box) {
            EXPECT_EQ(seam.boxes, QStringList{QString::fromUtf8(c.box)});
            EXPECT_TRUE(services.requests().isEmpty());
        } else {
            EXPECT_TRUE(seam.boxes.isEmpty());
            EXPECT_EQ(services.requests(), QStringList{QStringLiteral("add Big %1").arg(c.typed)});
        }
    }
}

TEST_F(PriceWindow, SearchWrapsAround)
{
    w->loadFilePriceResult({"xa1", "b", "xa2", "c"}, {});
    struct Case {
        int current; // -1: none
        const char* key;
        int expect; // current row afterwards
    };
    const Case cases[] = {
        {-1, "xa1", 0}, {-1, "xa", 0}, {0, "xa", 2}, {2, "xa", 0}, {3, "xa1", 0},
        {0, "xa1", 0},  // only the current (first) row holds it: nothing moves
        {1, "zz", 1},   {1, "", 1}, {1, "XA", 1},
        {-1, "xa1\n", 0}, // pasted with a spreadsheet cell's line end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " " + c.key);
        list()->setCurrentCell(c.current, c.current < 0 ? -1 : 0);
        child<QLineEdit>("lineEdit_key")->setText(QString::fromLatin1(c.key));
        click("btnSearch");
        EXPECT_EQ(list()->currentRow(), c.expect);
    }
}

TEST_F(PriceWindow, StatisticsFollowTheGroupingControls)
{
    w->loadFilePriceResult({"A", "B"}, {{"A", 1.5}, {"B", 2.0}});
    // Nothing stored yet: only 文件 is checked.
    w->loadFilePriceCfg("", "", false, false, false, "", "");
    EXPECT_TRUE(child<QCheckBox>("checkBox_file")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("checkBox_operator")->isChecked());
    query(threeRows());
    EXPECT_EQ(services.requests().filter("price query").size(), 1);
    EXPECT_EQ(services.last("QryLogPriceBeginDate"), QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(headersOf(stats()), (QStringList{"文件", "件数", "价格", "总计"}));
    EXPECT_EQ(rowsOf(stats()), (QStringList{"A|5|7.5|9.5", "B|1|2|"}));
    EXPECT_EQ(stats()->rowSpan(0, 3), 2);

    // Rows of another stamp are not taken.
    w->queryFileProcessInfo("19990101000000", {QStringList{"d1", "A", "Tom", "100"}});
    w->queryFilePriceResult("19990101000000");
    EXPECT_EQ(rowsOf(stats()), (QStringList{"A|5|7.5|9.5", "B|1|2|"}));

    auto* op = child<QCheckBox>("checkBox_operator");
    auto* file = child<QCheckBox>("checkBox_file");
    auto* idx1 = child<QComboBox>("comboBox_idx1");
    auto* idx2 = child<QComboBox>("comboBox_idx2");
    op->click();
    EXPECT_EQ(services.last("QryLogPriceOperatorCheck"), QStringLiteral("1"));
    EXPECT_EQ(rowsOf(stats()), (QStringList{"A|5|7.5|Ann|2|3|9.5", "|||Tom|3|4.5|", "B|1|2|Tom|1|2|"}));
    EXPECT_FALSE(idx2->isHidden());

    // Operators first, chosen in the first selector.
    idx1->setCurrentText("操作员");
    EXPECT_EQ(itemsOf(idx2), QStringList{"文件"});
    EXPECT_EQ(headersOf(stats()), (QStringList{"操作员", "件数", "价格", "文件", "件数", "价格", "总计"}));
    EXPECT_EQ(rowsOf(stats()), (QStringList{"Tom|4|6.5|A|3|4.5|9.5", "|||B|1|2|", "Ann|2|3|A|2|3|"}));

    // Unchecking 文件, then 操作员: the last level comes back, saved as "1".
    file->click();
    const QStringList operatorsOnly{"Tom|4|6.5|9.5", "Ann|2|3|"};
    EXPECT_EQ(rowsOf(stats()), operatorsOnly);
    EXPECT_TRUE(idx2->isHidden());
    services.reset();
    op->click();
    EXPECT_TRUE(op->isChecked());
    EXPECT_EQ(services.saves.last(), qMakePair(QStringLiteral("QryLogPriceOperatorCheck"), QStringLiteral("1")));
    EXPECT_EQ(rowsOf(stats()), operatorsOnly);

    // The date column.
    child<QCheckBox>("checkBox_date")->click();
    EXPECT_EQ(services.last("QryLogPriceDateCheck"), QStringLiteral("1"));
    EXPECT_EQ(rowsOf(stats()), (QStringList{"d1|Tom|3|4.5|7.5", "|Ann|2|3|", "d2|Tom|1|2|2"}));

    // Filter on the operator: typing alone does nothing, 筛选 applies it,
    // clearing the text removes it at once.
    file->click();
    idx1->setCurrentText("文件");
    child<QComboBox>("comboBox_filter")->setCurrentText("操作员");
    child<QLineEdit>("lineEdit")->setText("Ann");
    EXPECT_EQ(rowsOf(stats()).size(), 3);
    click("btnFilterQuery");
    EXPECT_EQ(rowsOf(stats()), QStringList{"d1|A|2|3|Ann|2|3|3"});
    child<QLineEdit>("lineEdit")->clear();
    EXPECT_EQ(rowsOf(stats()).size(), 3);

    // A price change re-prices without a new query; a large amount shows in
    // full, the value behind it.
    services.reset();
    w->updateFilePriceResult(true, "A", "A", "0.5");
    EXPECT_TRUE(services.requests().isEmpty());
    EXPECT_EQ(rowsOf(stats()).first(), QStringLiteral("d1|A|5|2.5|Ann|2|1|2.5"));
    w->addFilePriceResult(true, "C", "0.5");
    click("btnMultiQuery");
    w->queryFileProcessInfo(services.stamp, {QStringList{"d3", "C", "Eve", "2469135"}, QStringList{"d3", "C"}});
    w->queryFilePriceResult(services.stamp);
    EXPECT_EQ(rowsOf(stats()), QStringList{"d3|C|2469135|1234567.5|Eve|2469135|1234567.5|1234567.5"});
    EXPECT_EQ(stats()->item(0, 3)->data(Qt::UserRole).toDouble(), 1234567.5);
}

TEST_F(PriceWindow, QueryRefusesARangeThatRunsBackwards)
{
    w->loadFilePriceResult({"A", "B"}, {{"A", 1.5}, {"B", 2.0}});
    w->loadFilePriceCfg("2024-03-01", "2024-03-01", true, false, false, "", "");
    query(threeRows());
    const QStringList shown = rowsOf(stats());
    ASSERT_FALSE(shown.isEmpty());
    // Refused before anything is sent, saved or emptied; one day is a range.
    const struct {
        const char* begin;
        const char* end;
        bool sent;
    } cases[] = {{"2024-03-02", "2024-03-01", false}, {"2024-03-01", "2024-03-01", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.begin);
        w->loadFilePriceCfg(c.begin, c.end, true, false, false, "", "");
        services.reset();
        seam.boxes.clear();
        click("btnMultiQuery");
        if (c.sent) {
            EXPECT_EQ(services.requests(), QStringList{QStringLiteral("price query 2024-03-01 2024-03-01")});
            EXPECT_TRUE(seam.boxes.isEmpty());
            continue;
        }
        EXPECT_EQ(seam.boxes, QStringList{QStringLiteral("提示/开始时间不能晚于结束时间")});
        EXPECT_TRUE(services.calls.isEmpty()) << services.calls.join(", ").toStdString();
        // An end for the window's stamp: the old query's, so its rows stay.
        w->queryFilePriceResult(services.stamp);
        EXPECT_EQ(rowsOf(stats()), shown);
    }
}

// Days an earlier version saved in the user's digits are the days queried,
// and the query keeps them in ASCII.
TEST_F(PriceWindow, DaysSavedInTheLocalesDigitsByAnEarlierVersionAreRead)
{
    w->loadFilePriceResult({"A"}, {{"A", 1.5}});
    for (const char* locale : logtest::kOtherDigitLocales) {
        SCOPED_TRACE(locale);
        SystemLocale system(locale);
        const QString begin = logtest::oldDayText(QDate(2024, 3, 1));
        ASSERT_NE(begin, QStringLiteral("2024-03-01"));
        w->loadFilePriceCfg(begin, logtest::oldDayText(QDate(2024, 3, 31)), true, false, false, "", "");
        services.reset();
        click("btnMultiQuery");
        EXPECT_EQ(services.requests(), QStringList{QStringLiteral("price query 2024-03-01 2024-03-31")});
        EXPECT_EQ(services.last("QryLogPriceBeginDate"), QStringLiteral("2024-03-01"));
        EXPECT_EQ(services.last("QryLogPriceEndDate"), QStringLiteral("2024-03-31"));
    }
}

#ifdef ZV_LOGS_LANGRC
// A refused file is told with its reason in the language the user chose:
// the reason came in English once under a Chinese headline. The cell or
// part it names stays as it is.
TEST_F(PriceWindow, RefusalReasonsReadInTheChosenLanguage)
{
    QTemporaryDir dir;
    const QList<refusaltest::Refused> files = refusaltest::refusedWorkbooks(QDir(dir.path()));
    const QStringList faults =
        refusaltest::languageFaults(files, QStringLiteral(ZV_LOGS_LANGRC), [&](const refusaltest::Refused& f) {
            services.reset();
            seam.boxes.clear();
            services.openAnswer = f.path;
            click("importFilePrice");
            // The worker reads the file; the end arrives through the event loop.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !seam.boxes.isEmpty(); }, 30000)) << f.what;
            EXPECT_TRUE(services.requests().isEmpty()) << f.what;
            const QString box = seam.boxes.value(0);
            return refusaltest::Shown{box, box.section(QLatin1Char('\n'), 1)};
        });
    EXPECT_EQ(faults, QStringList()) << qPrintable(faults.join(QLatin1Char('\n')));
}
#endif

TEST_F(PriceWindow, NothingIsSentWithoutAClient)
{
    services.client = false;
    loadThree();
    selectRows({0});
    services.answerDialog("N", "1");
    services.openAnswer = "/tmp/x.xlsx";
    for (const char* b : {"btnAdd", "btnModify", "btnDel", "importFilePrice", "btnMultiQuery"})
        click(b);
    EXPECT_TRUE(services.requests().isEmpty());
    EXPECT_EQ(services.busy, 0);
    EXPECT_TRUE(services.openAsked.isEmpty());
}

TEST_F(PriceWindow, ImportRoads)
{
    static QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral(LOGS_PYTHON),
            {QStringLiteral(PRICE_FIXTURES), dir.path(), "header", "invalid", "bomb", "allinvalid", "digits"});
    ASSERT_TRUE(p.waitForFinished(120000));
    if (p.exitCode() == 77)
        GTEST_SKIP() << "python3-openpyxl";
    ASSERT_EQ(p.exitCode(), 0);
    loadThree();

    auto run = [&](const char* kind) {
        services.reset();
        seam.boxes.clear();
        services.openAnswer = dir.filePath(QString::fromLatin1(kind) + ".xlsx");
        click("importFilePrice");
        // The worker reads the file; the end arrives through the event loop.
        return QTest::qWaitFor([&] { return !seam.boxes.isEmpty() || services.requests().size() > 0; }, 30000);
    };
    ASSERT_TRUE(run("header"));
    EXPECT_EQ(seam.boxes, QStringList{"失败/文件为空"});
    EXPECT_EQ(services.calls, (QStringList{"busy 提示 正在导入……", "end"}));

    ASSERT_TRUE(run("bomb"));
    ASSERT_EQ(seam.boxes.size(), 1);
    EXPECT_TRUE(seam.boxes[0].startsWith("失败/文件无法导入\n")) << qPrintable(seam.boxes[0]);
    EXPECT_GT(seam.boxes[0].size(), QStringLiteral("失败/文件无法导入\n").size());
    EXPECT_TRUE(services.requests().isEmpty());

    ASSERT_TRUE(run("allinvalid"));
    EXPECT_EQ(seam.boxes, QStringList{"失败/文件中没有可导入的工价\n2 行的工价无效，已跳过（第 2, 3 行）"});
    EXPECT_TRUE(services.requests().isEmpty());

    ASSERT_TRUE(run("invalid"));
    EXPECT_EQ(services.requests(), QStringList{"import ok1,ok2"});
    EXPECT_EQ(services.busy, 1); // open until the answer
    EXPECT_TRUE(seam.boxes.isEmpty());
    w->addFilePricesResult(true, {{"A", 4.0}, {"ok1", 1.0}, {"ok2", 12.5}});
    EXPECT_EQ(services.busy, 0);
    EXPECT_EQ(seam.boxes,
              QStringList{"提示/导入成功\n已导入 3 个工价\n8 行的工价无效，已跳过（第 3, 4, 5, 6, 7, 8, 9, 11 行）"});
    EXPECT_EQ(rowsOf(list()), (QStringList{"A|4", "B|2", "C|12.5", "ok1|1", "ok2|12.5"}));
    EXPECT_EQ(services.openAsked.last(),
              QStringLiteral("选择文件导入|%1|EXCEL(*.xlsx *.xls)").arg(QDir::currentPath()));

    // Prices the server would keep as other values stay out, named with
    // their reason.
    ASSERT_TRUE(run("digits"));
    EXPECT_EQ(services.requests(), QStringList{"import keep1,keep2,keep3"});
    EXPECT_EQ(services.imported.value("keep1"), 1234.56);
    w->addFilePricesResult(true, services.imported);
    EXPECT_EQ(seam.boxes, QStringList{"提示/导入成功\n已导入 3 个工价\n1 行的工价无效，已跳过（第 8 行）\n"
                                      "3 行的工价超过 6 位有效数字，无法按原值保存，已跳过（第 4, 5, 6 行）"});
}

TEST_F(PriceWindow, ExportsTheListAndTheStatistics)
{
    QTemporaryDir dir;
    w->loadFilePriceResult({}, {});
    w->addFilePriceResult(true, "A", "12.50");
    w->loadFilePriceCfg("", "", true, true, false, "", "");
    query(threeRows());

    services.saveAnswer = dir.filePath("list.xlsx");
    seam.answer = 0;
    click("exportFilePrice");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !services.opened.isEmpty(); }, 30000));
    EXPECT_EQ(services.saveAsked.last(), QStringLiteral("存为|工价表|EXCEL(*.xlsx *.xls)|xlsx"));
    EXPECT_EQ(services.opened.last(), QUrl::fromLocalFile(services.saveAnswer));
    EXPECT_EQ(services.last("QryLogPriceTableExportPath"), dir.path() + "/");

    services.saveAnswer = dir.filePath("sub/none/stats.xlsx"); // a folder that is not there
    seam.boxes.clear();
    click("btnExport");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seam.boxes.isEmpty(); }, 30000));
    EXPECT_EQ(seam.boxes, QStringList{"失败/文件无法导出"});
    EXPECT_TRUE(services.last("QryLogPriceExportPath").isNull());

    services.saveAnswer = dir.filePath("stats.xlsx");
    click("btnExport");
    ASSERT_TRUE(QTest::qWaitFor([&] { return services.opened.size() == 2; }, 30000));
    EXPECT_EQ(services.saveAsked.last(), QStringLiteral("存为|工价统计表|EXCEL(*.xlsx *.xls)|xlsx"));
    EXPECT_EQ(services.last("QryLogPriceExportPath"), dir.path() + "/");

    const logtest::Workbook list = logtest::readWorkbook(dir.filePath("list.xlsx"));
    if (!list.missing.isEmpty())
        GTEST_SKIP() << qPrintable(list.missing);
    const QJsonObject cells = list.cells("工价表");
    EXPECT_EQ(cells.value("A1").toString(), QStringLiteral("款式"));
    EXPECT_EQ(cells.value("B1").toString(), QStringLiteral("单价"));
    EXPECT_EQ(cells.value("A2").toString(), QStringLiteral("A"));
    EXPECT_TRUE(cells.value("B2").isDouble());
    EXPECT_EQ(cells.value("B2").toDouble(), 12.5);

    const logtest::Workbook sheet = logtest::readWorkbook(dir.filePath("stats.xlsx"));
    EXPECT_EQ(sheet.sheets, QStringList{"工价统计表"});
    EXPECT_EQ(sheet.merges("工价统计表"), (QStringList{"A2:A3", "B2:B3", "C2:C3", "G2:G4"}));
}

// Where the clocks go forward at midnight (Beirut, last Sunday of March),
// that day has no 00:00 in local time; it can still begin and end the
// statistics' range.
TEST_F(PriceWindow, DayWithoutALocalMidnightCanBeChosen)
{
    LocalZone zone("Asia/Beirut");
    w->loadFilePriceCfg("2024-03-31", "2024-03-31", true, true, true, "", "");
    EXPECT_EQ(child<QDateTimeEdit>("dateTimeEdit_Begin")->date(), QDate(2024, 3, 31));
    EXPECT_EQ(child<QDateTimeEdit>("dateTimeEdit_End")->date(), QDate(2024, 3, 31));
}
