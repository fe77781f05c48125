// The production log page: its cell texts and helpers, the summary trees
// and their drawing, and the page against recorded services (settings,
// interval, query value and flags, range texts, filter items, saving only
// what changed, answers of older queries, language switch, header sort,
// live updates, slices of a large answer).
#include <gtest/gtest.h>

#include "local_zone.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QThreadPool>
#include <QTimeEdit>
#include <QLocale>

#include "boxseam.h"
#include "dklogrecords.h"
#include "dklogstatistic.h"
#include "dklogtable.h"
#include "dklogtablefiller.h"
#include "olddays.h"
#include "recordingservices.h"
#include "system_locale.h"
#include "zvlogstamp.h"

namespace {

// Read once at program start and compared with the dates the page fills in itself, so the tests
// count on one calendar day for the whole run.
const QDate kToday = QDate::currentDate();

// Written with the C locale because the query texts it is compared with carry ASCII digits.
QString today()
{
    return QLocale::c().toString(kToday, QStringLiteral("yyyy-MM-dd"));
}

// Each row's cell texts joined with "|" ("-" for a cell without an item).
QStringList rowsOf(const QTableWidget& t)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.columnCount(); ++c)
            cells << (t.item(r, c) ? t.item(r, c)->text() : QStringLiteral("-"));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

zv_statistic_item item(const char* file, int count, const char* op)
{
    return zv_statistic_item{QString::fromUtf8(file), count, QString::fromUtf8(op)};
}

// Builds an answer in its two parts: the key list keeps the order given here, while the map holds
// the entry for each key.
MapQueryStatistic statistic(const QList<QPair<QString, zv_statistic_mac>>& machines)
{
    MapQueryStatistic s;
    for (const auto& m : machines) {
        s.keys << m.first;
        s.statistics.insert(m.first, m.second);
    }
    return s;
}

} // namespace

// ---- cell texts and helpers

TEST(LogTableTexts, DurationsStopTextsIpKeysReasonsAndFilterItems)
{
    // The two texts differ in one row: exactly 86400 seconds reads 00:00:00(+1) as a plain
    // duration and 24:00:00 as a running time. 180000 is 2 days and 7200 seconds, hence
    // 02:00:00(+2). 2^32 is 49710 days and 23296 seconds, a length that 32 bits cannot hold.
    const struct {
        qint64 seconds;
        const char* plain;
        const char* run;
    } durations[] = {
        {0, "00:00:00", "00:00:00"},
        {3661, "01:01:01", "01:01:01"},
        {86399, "23:59:59", "23:59:59"},
        // A day or more keeps its whole days: an alarm left over a weekend
        // must not read as two hours. Exactly one day of running stays 24:00:00.
        {86400, "00:00:00(+1)", "24:00:00"},
        {86401, "00:00:01(+1)", "00:00:01(+1)"},
        {90000, "01:00:00(+1)", "01:00:00(+1)"},
        {180000, "02:00:00(+2)", "02:00:00(+2)"},
        {qint64(1) << 32, "06:28:16(+49710)", "06:28:16(+49710)"},
        // A clock set back gives no time, not the end of the previous day.
        {-60, "00:00:00", "00:00:00"},
    };
    for (const auto& d : durations) {
        EXPECT_EQ(DKLogRecords::durationText(d.seconds), QString::fromUtf8(d.plain)) << d.seconds;
        EXPECT_EQ(DKLogRecords::runDurationText(d.seconds), QString::fromUtf8(d.run)) << d.seconds;
    }

    // A positive number of seconds is used as it stands, even with unreadable times: 90061 is one
    // day and 3661 seconds. At 0 the length comes from the two times. A day count goes in front, a
    // shorter stop has a space there instead, and both end in a space; a bare 00:00:00 means no
    // length could be had.
    const struct {
        int seconds;
        const char* on;
        const char* off;
        const char* text;
    } stops[] = {
        {0, "2024-01-01 08:00:00", "2024-01-02 09:30:00", "1天 01:30:00 "},
        {90061, "x", "y", "1天 01:01:01 "},
        {3600, "2024-01-01 08:00:00", "2024-01-01 08:00:00", " 01:00:00 "},
        {2 * 86400, "", "", "2天 00:00:00 "},
        {0, "2024-01-01 08:00:00", "2024-01-01 08:00:00", "00:00:00"},
        {0, "2024-01-02 08:00:00", "2024-01-01 08:00:00", "00:00:00"}, // backwards
        {0, "not a time", "2024-01-01 08:00:00", "00:00:00"},
        {-5, "", "", "00:00:00"},
    };
    for (const auto& s : stops)
        EXPECT_EQ(DKLogRecords::stopDurationText(s.seconds, QString::fromUtf8(s.on), QString::fromUtf8(s.off)),
                  QString::fromUtf8(s.text))
            << s.seconds << " " << s.on;
    {
        // A server elsewhere can write times that the clocks here skip:
        // still a stop, not none. Where both are local times the real time
        // between them counts (an hour less over the spring change).
        LocalZone zone("Europe/Berlin");
        // On this day the clocks in Berlin jump from 02:00 to 03:00. 02:10 and 02:40 do not exist
        // there, so their difference is taken as written. 01:30 and 03:30 both exist and lie one
        // real hour apart.
        const struct {
            const char* on;
            const char* off;
            const char* text;
        } skipped[] = {
            {"2026-03-29 02:10:00", "2026-03-29 02:40:00", " 00:30:00 "},
            {"2026-03-29 01:30:00", "2026-03-29 02:30:00", " 01:00:00 "},
            {"2026-03-29 01:30:00", "2026-03-29 03:30:00", " 01:00:00 "},
        };
        for (const auto& s : skipped)
            EXPECT_EQ(DKLogRecords::stopDurationText(0, QString::fromUtf8(s.on), QString::fromUtf8(s.off)),
                      QString::fromUtf8(s.text))
                << s.on << " " << s.off;
    }

    const struct {
        const char* ip;
        quint64 number;
    } ips[] = {{"192.168.1.10", 3232235786ull}, {"10.0.0.9", 167772169ull}, {"10.0.0.10", 167772170ull},
               {"", 0}, {"a.b", 0}, {"1..2", 65538ull}, {"7", 7}};
    for (const auto& i : ips)
        EXPECT_EQ(DKLogTable::ipToNumber(QString::fromUtf8(i.ip)), i.number) << i.ip;

    EXPECT_EQ(DKLogRecords::stopReasonText(1), QStringLiteral("离岗"));
    EXPECT_EQ(DKLogRecords::stopReasonText(2), QStringLiteral("换料"));
    // Codes other than 1 and 2 give an empty text, not a placeholder.
    EXPECT_EQ(DKLogRecords::stopReasonText(3), QString());
    EXPECT_EQ(DKLogRecords::stopReasonText(0), QString());

    // The text is split at colons and each piece trimmed; blanks inside a piece stay. The
    // full-width colon separates only where no ASCII one occurs. An empty text gives no items at
    // all, but a trailing colon leaves an empty last item.
    const struct {
        const char* text;
        QStringList items;
    } filters[] = {
        {"x:y : z", {"x", "y", "z"}},
        {"甲.dst：乙.dst", {"甲.dst", "乙.dst"}},
        {"  a b  ", {"a b"}},
        {"", {}},
        {"a:", {"a", ""}},
        {"a:b：c", {"a", "b：c"}}, // the ASCII colon wins
    };
    for (const auto& f : filters)
        EXPECT_EQ(DKLogRecords::filterItems(QString::fromUtf8(f.text)), f.items) << f.text;
}

TEST(LogTableTexts, CellsCompareCountsAndDurationsByValue)
{
    // Mixed columns need one consistent order for sorting. If numbers went by value but numbers
    // and texts by character, 2 < 10, 10 < 1a and 1a < 2 would run in a circle; ranking every
    // number before every text prevents that. One direction is tested per pair, so equal values
    // show as false. 24:00:00 is 86400 seconds and 00:00:01(+1) is 86401.
    const struct {
        const char* a;
        const char* b;
        bool less; // a sorts before b
    } cases[] = {
        {"9", "10", true},
        {"1200", "20", false},
        {"-1", "0", true},
        {"2.5", "10", true},
        {"007", "7", false}, // equal values
        {"00:00:00", " 00:00:59 ", true},
        {" 23:59:59 ", "1天 00:00:00 ", true},
        {"2天 00:00:00 ", "10天 00:00:00 ", true},
        {"2 d 01:00:00 ", "10 d 00:00:00 ", true}, // the English day unit
        {"10 d 00:00:00 ", "2 d 01:00:00 ", false},
        {"08:00:00", "24:00:00", true},
        // Whole days after the clock, as alarms and process times read.
        {"02:00:00(+2)", "03:00:00", false},
        {"23:59:59", "00:00:00(+1)", true},
        {"01:00:00(+2)", "00:00:00(+10)", true},
        {"24:00:00", "00:00:01(+1)", true},
        {"01:00:00(+)", "02:00:00", false}, // no day count: a text, after durations
        // Mixed kinds in one column keep one order: empty, numbers,
        // durations, texts.
        {"", "5", true},
        {"10", "1a", true},
        {"1a", "2", false},
        {"99", "00:00:01", true},
        {"10", " 00:00:59 ", true},
        {"1.2.3", "1.10", false}, // a text after a number
        // Anything else stays text: names, dates, date and time.
        {"file10", "file9", true},
        {"2024-03-05 08:00:00", "2024-03-05 10:00:00", true},
        {"2024-10-01", "2024-09-30", false},
    };
    for (const auto& c : cases) {
        const DKLogCellItem a(QString::fromUtf8(c.a)), b(QString::fromUtf8(c.b));
        EXPECT_EQ(a < b, c.less) << c.a << " < " << c.b;
    }
}

TEST(LogTableTexts, RecordRowsFillTheColumnsInOrder)
{
    zv_log_process p;
    p.macName = "A-01";
    p.processDate = "2024-05-13";
    p.fileName = "T1.dst";
    // The record has bobbin usage (35) before stitches (12000), the row shows them the other way
    // round. The seconds become texts: 3700 is 01:01:40, 185 is 00:03:05 and 90000 is one day and
    // one hour.
    p.items << zv_log_process_item{"08:00:00", 3700, 35, 12000, 20, 185, 90000, 60};
    // value(0) gives an empty row when there is none, so a missing row fails the comparison and
    // does not crash the test.
    EXPECT_EQ(DKLogRecords::processRows({p}).value(0).texts.toList(),
              (QStringList{"2024-05-13", "T1.dst", "A-01", "12000", "35", "08:00:00", "01:01:40", "20", "00:03:05",
                           "01:00:00(+1)", "00:01:00"}));

    zv_log_runtime run{"A-01", "10.0.0.9", "2024-05-13", {}};
    // The first two durations tell the formats apart: a running time of exactly one day stays
    // 24:00:00, one second more goes over to the day count.
    run.items << zv_log_runtime_item{"07:45:00", "17:40:00", 86400, 86401, 59};
    const DKLogRow runRow = DKLogRecords::runtimeRows({run}).value(0);
    EXPECT_EQ(runRow.texts.toList(), (QStringList{"A-01", "10.0.0.9", "2024-05-13", "07:45:00", "17:40:00",
                                                  "24:00:00", "00:00:01(+1)", "00:00:59"}));
    // Tells which column holds the address; the page sorts that one by its number.
    EXPECT_EQ(runRow.ipColumn, 1);

    // One record with two alarms gives two rows that repeat its date, machine and address. The
    // second alarm has no end time yet.
    zv_log_alarm alarm{"A-01", "10.0.0.9", "2024-05-13", {}};
    alarm.items << alarm_log_info{"09:10:05", "断线", "09:12:30", 145} << alarm_log_info{"11:40:00", "缺底线", "", 0};
    const QVector<DKLogRow> alarms = DKLogRecords::alarmRows({alarm});
    ASSERT_EQ(alarms.size(), 2);
    EXPECT_EQ(alarms[0].texts.toList(),
              (QStringList{"2024-05-13", "09:10:05", "A-01", "10.0.0.9", "断线", "09:12:30", "00:02:25"}));
    EXPECT_EQ(alarms[0].ipColumn, 3);

    // Here a record is a single row, its times taken over as texts and its 300 seconds written as
    // 00:05:00.
    zv_abnormal_info a;
    a.date = "2024-05-13";
    a.macName = "A-01";
    a.abnormalType = "断线";
    a.startTime = "09:10:00";
    a.inplaceTime = "09:11:30";
    a.endTime = "09:15:00";
    a.duration = 300;
    EXPECT_EQ(DKLogRecords::abnormalRows({a}).value(0).texts.toList(),
              (QStringList{"2024-05-13", "A-01", "断线", "09:10:00", "09:11:30", "09:15:00", "00:05:00"}));

    // Three reason codes: two with a text and a third without. The second field, "x", appears in
    // no column.
    const QVector<DKLogRow> stops = DKLogRecords::processStopRows(
        {zv_log_processstop{"A-01", "x", 1, "12:10:00", "12:40:00", 1800},
         zv_log_processstop{"A-02", "x", 2, "1", "2", 60}, zv_log_processstop{"A-03", "x", 3, "1", "2", 61}});
    EXPECT_EQ(stops[0].texts.toList(), (QStringList{"A-01", "12:10:00", "12:40:00", "00:30:00", "离岗"}));
    EXPECT_EQ(stops[1].texts.value(4), QStringLiteral("换料"));
    EXPECT_EQ(stops[2].texts.value(4), QString());

    // The same two times in both orders with a stored length of 0. Backwards they give no length,
    // forwards one day and an hour and a half.
    const QVector<DKLogRow> off = DKLogRecords::shutdownRows(
        {zv_log_shutdown{"A-01", "10.0.0.10", "2024-01-02 09:30:00", "2024-01-01 08:00:00", 0},
         zv_log_shutdown{"A-01", "10.0.0.10", "2024-01-01 08:00:00", "2024-01-02 09:30:00", 0}});
    EXPECT_EQ(off[0].texts.value(4), QStringLiteral("00:00:00"));
    EXPECT_EQ(off[1].texts.value(4), QStringLiteral("1天 01:30:00 "));
    EXPECT_EQ(off[1].ipColumn, 1);
}

// ---- summary trees and their drawing

TEST(LogTableStatistic, TreesOfTheThreeBasesAddUp)
{
    // A's "x" by p 3 times, B's "x" by p 2 times; A's item repeated adds.
    const MapQueryStatistic answer = statistic(
        {{"ua", zv_statistic_mac{"A", {item("x", 3, "p"), item("y", 1, "q"), item("x", 4, "p")}}},
         {"ub", zv_statistic_mac{"B", {item("x", 2, "p")}}},
         {"missing", zv_statistic_mac{}}});
    // A key listed without an entry in the map. It must be passed over, and it is a different case
    // from "missing", whose entry exists but is empty.
    MapQueryStatistic withUnknownKey = answer;
    withUnknownKey.keys << "no-entry";
    DKLogStatisticTrees trees;
    trees.addAnswer(withUnknownKey);

    EXPECT_EQ(trees.fileFirst.keys(), (QStringList{"x", "y"}));
    // 3 + 4 from A and 2 from B. The repeated item of A is added to its leaf, which therefore
    // holds 7, not the last value 4.
    EXPECT_EQ(trees.fileFirst["x"].total, 9);
    EXPECT_EQ(trees.fileFirst["x"].subItems["p"].counts, (QMap<QString, qint64>{{"A", 7}, {"B", 2}}));
    // A machine's total runs over its files: 7 for x and 1 for y.
    EXPECT_EQ(trees.machineFirst["A"].total, 8);
    EXPECT_EQ(trees.machineFirst["A"].subItems["p"].counts["x"], 7);
    EXPECT_EQ(trees.machineFirst["B"].total, 2);
    EXPECT_EQ(trees.operatorFirst["p"].subItems["x"].total, 9);
    EXPECT_FALSE(trees.machineFirst.contains(QString())); // the key without items adds no machine
    // Every leaf sums to its block and group totals.
    for (const MapMainItem* tree : {&trees.fileFirst, &trees.machineFirst, &trees.operatorFirst}) {
        for (const MainItem& main : *tree) {
            qint64 groupSum = 0;
            for (const SubItem& sub : main.subItems) {
                qint64 blockSum = 0;
                for (qint64 n : sub.counts)
                    blockSum += n;
                EXPECT_EQ(blockSum, sub.total);
                groupSum += sub.total;
            }
            EXPECT_EQ(groupSum, main.total);
        }
    }
    // The bases are 0, 1 and 2; any other number has no tree, and callers get a null pointer.
    EXPECT_EQ(trees.forBasis(3), nullptr);
}

TEST(LogTableStatistic, CountsNearTheIntLimitAddUpWithoutWrapping)
{
    // Counts from the server anywhere in the int range: a repeated item and
    // the block and group totals above it stay exact.
    DKLogStatisticTrees trees;
    trees.add("A", "x", "p", INT_MAX);
    trees.add("A", "x", "p", 1);
    trees.add("B", "x", "p", INT_MAX);
    trees.add("B", "x", "q", INT_MIN);
    EXPECT_EQ(trees.fileFirst["x"].subItems["p"].counts["A"], qint64(INT_MAX) + 1);
    // A's leaf is already INT_MAX + 1, B adds another INT_MAX. The negative count of operator q
    // then brings the file's total back to INT_MAX, which comes out right only if the steps before
    // it did not wrap.
    EXPECT_EQ(trees.fileFirst["x"].subItems["p"].total, 2 * qint64(INT_MAX) + 1);
    EXPECT_EQ(trees.fileFirst["x"].total, qint64(INT_MAX));
    EXPECT_EQ(trees.machineFirst["A"].total, qint64(INT_MAX) + 1);

    const DKLogRows drawn = DKLogStatistic::layout(trees.fileFirst);
    ASSERT_EQ(drawn.rows.size(), 3);
    // Column 6 is the count, 7 the block total and 8 the group total, so the wide numbers must
    // also survive being written as text.
    EXPECT_EQ(drawn.rows[0].texts[6], "2147483648");
    EXPECT_EQ(drawn.rows[0].texts[7], "4294967295");
    EXPECT_EQ(drawn.rows[2].texts[6], "-2147483648");
    EXPECT_EQ(drawn.rows[0].texts[8], "2147483647");
}

TEST(LogTableStatistic, LayoutNumbersSpansAndColours)
{
    // File x gets two operators, p with two machines and q with one; file y gets a single leaf.
    // That gives a group with a block inside it and a group without any span.
    DKLogStatisticTrees trees;
    trees.add("A", "x", "p", 3);
    trees.add("B", "x", "p", 2);
    trees.add("C", "x", "q", 4);
    trees.add("A", "y", "p", 1);
    const DKLogRows drawn = DKLogStatistic::layout(trees.fileFirst);
    QStringList rows;
    for (const DKLogRow& r : drawn.rows) {
        QStringList cells;
        // Bit c of the mask marks a cell that lies under a span and gets no item. Showing it as
        // "-" keeps it apart from a cell that is written but empty.
        for (int c = 0; c < r.texts.size(); ++c)
            cells << ((r.unwritten & (1u << c)) ? QStringLiteral("-") : r.texts[c]);
        rows << cells.join(QLatin1Char('|'));
    }
    // Numbers and names alternate for group, block and leaf, then come count, block total and
    // group total. Leaf numbers start again in each block, so C is 1 under q. The totals of x are
    // 3 + 2 = 5 for p, 4 for q and 9 in all, written in the first row of what they cover.
    EXPECT_EQ(rows, (QStringList{"1|x|1|p|1|A|3|5|9", "-|-|-|-|2|B|2|-|-", "-|-|2|q|1|C|4|4|-",
                                 "2|y|1|p|1|A|1|1|1"}));
    QStringList spans;
    for (const DKLogSpan& s : drawn.spans)
        spans << QStringLiteral("%1,%2,%3").arg(s.row).arg(s.column).arg(s.rowSpan);
    // The 3-row group spans columns 0, 1 and 8; its 2-row block 2, 3 and
    // 7; the one-row group none.
    EXPECT_EQ(spans, (QStringList{"0,2,2", "0,3,2", "0,7,2", "0,0,3", "0,1,3", "0,8,3"}));
    // The colour belongs to the group: the first and last row of x share one, y takes the next.
    EXPECT_EQ(drawn.rows[0].fill, QColor("#FBCF6C"));
    EXPECT_EQ(drawn.rows[2].fill, QColor("#FBCF6C"));
    EXPECT_EQ(drawn.rows[3].fill, QColor("#91CC75"));

    // Groups 1, 13, 14 and 15 of one basis.
    DKLogStatisticTrees many;
    // Two digits with a leading zero, because the groups come in text order and "f10" would
    // otherwise stand before "f2" and upset the row numbers used below.
    for (int g = 1; g <= 15; ++g)
        many.add(QStringLiteral("m"), QStringLiteral("f%1").arg(g, 2, 10, QLatin1Char('0')), "o", g);
    const DKLogRows fifteen = DKLogStatistic::layout(many.fileFirst);
    ASSERT_EQ(fifteen.rows.size(), 15);
    EXPECT_EQ(fifteen.rows[0].fill, QColor("#FBCF6C"));
    EXPECT_EQ(fifteen.rows[12].fill, QColor("#C0C0C0"));
    EXPECT_EQ(fifteen.rows[13].fill, QColor("#FF8080"));
    // Group 15 has the colour of group 1 again.
    EXPECT_EQ(fifteen.rows[14].fill, QColor("#FBCF6C"));
    EXPECT_TRUE(fifteen.spans.isEmpty());
}

// ---- the page against recorded services

namespace {

// A page is built by each test itself, after the fixture has put the recorder and the clock in
// place, since the page calls the services as soon as it is constructed.
struct LogTable : ::testing::Test {
    RecordingServices services;
    void SetUp() override
    {
        // The clock stands still, so the first stamp can be written out in full. It also means
        // that two queries of one test fall into the same second and must still get different
        // stamps.
        ZVLogStamp::setClock([]() { return QDateTime(QDate(2024, 3, 5), QTime(14, 25, 36)); });
    }
    // The clock setting outlives the fixture, so the fixed one has to be taken away again for the
    // tests that follow.
    void TearDown() override { ZVLogStamp::setClock({}); }

    // Looks a child up by object name. The callers use the pointer at once; the expectation puts
    // the wrong name in the log before that happens.
    template <typename T>
    static T* w(DKLogTable& page, const char* name)
    {
        T* widget = page.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Stored settings: the eleven values in the loader's order.
    static void load(DKLogTable& page, int process = 0, int fileMerge = 0, int runtime = 0, int runtimeMerge = 0,
                     int basis = 0, bool dateTime = false, const QString& begin = QString(),
                     const QString& end = QString(), int saveType = 0, int tabs = 0)
    {
        // Tests name only the settings they care about. Empty date texts stand for nothing stored,
        // and the export path is the same for all of them.
        page.loadLogPageCfgResult(process, fileMerge, runtime, runtimeMerge, basis, dateTime, begin, end,
                                  QStringLiteral("/out/"), saveType, tabs);
    }
};

} // namespace

TEST_F(LogTable, FirstStartAndTheFirstQueryChecksTheCurrentTab)
{
    DKLogTable page;
    // The constructor itself asks for the settings; load() then plays the part of the answer.
    EXPECT_EQ(services.calls.value(0), QStringLiteral("loadLogPageCfg"));
    load(page);
    for (const char* combo : {"comboBoxProcess", "cbx_fileNameMerge", "comboBoxRuntime", "comboBoxRuntimeMerge",
                              "comboBoxStatistic", "cbx_count", "cbx_dayOrMonth"})
        EXPECT_EQ(w<QComboBox>(page, combo)->currentIndex(), 0) << combo;
    EXPECT_FALSE(w<QCheckBox>(page, "checkBox_start")->isChecked());
    EXPECT_TRUE(w<QCheckBox>(page, "checkBox_saveLastQueryDate")->isChecked());
    EXPECT_FALSE(w<QCheckBox>(page, "checkBox_saveCurDay")->isChecked());
    // No stored dates: both edits show the current day.
    EXPECT_EQ(w<QDateEdit>(page, "dateEdit_beginDate")->date(), kToday);
    EXPECT_EQ(w<QDateEdit>(page, "dateEdit_endDate")->date(), kToday);
    EXPECT_EQ(page.exportPath, QStringLiteral("/out/"));
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(page.tabCheckBox(i), nullptr);
        EXPECT_FALSE(page.tabCheckBox(i)->isChecked());
        EXPECT_EQ(page.tabCheckBox(i)->text(), w<QTabWidget>(page, "tabWidget")->tabText(i));
    }
    // An index past the last tab gives null rather than a wrong box.
    EXPECT_EQ(page.tabCheckBox(7), nullptr);

    // Drops the calls made while starting, so the list checked below holds those of the query
    // alone.
    services.reset();
    page.queryLogs({"u1"});
    EXPECT_TRUE(page.tabCheckBox(0)->isChecked());
    ASSERT_EQ(services.logQueries.size(), 1);
    // The fields are stamp, tab bits, begin, end, four flags and the machines. Without times the
    // range covers the whole of today.
    EXPECT_EQ(services.logQueries[0],
              (QStringList{"20240305142536", "1", today() + " 00:00:00", today() + " 23:59:59", "0", "0", "0", "0",
                           "u1"}));
    // The tab selection is saved before anything is sent, and the busy dialog comes after the
    // request.
    EXPECT_EQ(services.calls, (QStringList{"save QryLogsTableSelection", "queryLogs 20240305142536",
                                           "busy 查询日志信息"}));
    EXPECT_EQ(services.last("QryLogsTableSelection"), QStringLiteral("1"));
    EXPECT_EQ(page.queryTimestamp, QStringLiteral("20240305142536"));

    // Stored tab bits check their boxes, never uncheck one.
    load(page, 0, 0, 0, 0, 0, false, QString(), QString(), 0, 4 | 64 | 128);
    // 4 is the box of tab 2 and 64 that of tab 6; 128 belongs to no tab and is ignored. Tab 0
    // keeps the tick it got from the query, though its bit is not set here.
    EXPECT_TRUE(page.tabCheckBox(0)->isChecked());
    EXPECT_TRUE(page.tabCheckBox(2)->isChecked());
    EXPECT_TRUE(page.tabCheckBox(6)->isChecked());
    EXPECT_FALSE(page.tabCheckBox(1)->isChecked());
}

TEST_F(LogTable, QueryValueAndFlags)
{
    // A flag is the index of its combo, but only while its tab is part of the query; otherwise it
    // is 0 whatever the combo says. The tab value is the sum of 1 << i over the checked tabs, so 4
    // is the run tab and 127 all seven.
    const struct {
        const char* name;
        int checked; // tab bits checked before the query
        int currentTab;
        // The last two are in the order of the flags, not in that of load(), which takes runtime
        // before runtimeMerge.
        int process, fileMerge, runtimeMerge, runtime;
        const char* value;
        const char* flags; // processMerge, process, runtimeMerge, runtime
    } cases[] = {
        {"process tab, no merge, files apart", 2, 0, 1, 0, 0, 0, "2", "1000"},
        {"process tab unchecked: its flags stay off", 1, 0, 1, 1, 1, 1, "1", "0000"},
        {"run tab current, none checked", 0, 2, 1, 1, 1, 1, "4", "0011"},
        {"run tab: merged, power-on dates", 4, 0, 0, 0, 0, 0, "4", "0000"},
        {"all tabs, second items everywhere", 127, 3, 1, 1, 1, 1, "127", "1111"},
        {"process merged, files not distinguished", 2, 0, 0, 1, 0, 0, "2", "0100"},
    };
    for (const auto& c : cases) {
        services.reset();
        DKLogTable page;
        load(page, c.process, c.fileMerge, c.runtime, c.runtimeMerge);
        for (int i = 0; i < 7; ++i)
            page.tabCheckBox(i)->setChecked(c.checked & (1 << i));
        // Counts only where no box is checked: the query then checks the current tab itself, and
        // that tab's flags apply as if the user had checked it.
        w<QTabWidget>(page, "tabWidget")->setCurrentIndex(c.currentTab);
        page.queryLogs({"u1", "u2"});
        ASSERT_EQ(services.logQueries.size(), 1) << c.name;
        const QStringList q = services.logQueries[0];
        EXPECT_EQ(q[1], QString::fromUtf8(c.value)) << c.name;
        // Fields 4 to 7 are the flags, joined here into one text such as "0011".
        EXPECT_EQ(q.mid(4, 4).join(QString()), QString::fromUtf8(c.flags)) << c.name;
        EXPECT_EQ(q[8], QStringLiteral("u1,u2")) << c.name;
        EXPECT_EQ(services.last("QryLogsTableSelection"), QString::fromUtf8(c.value)) << c.name;
    }
}

TEST_F(LogTable, MachinesOfAQueryAndNoQueryWithoutThem)
{
    DKLogTable page;
    load(page);
    // Nothing to query: the selection is still saved, nothing is sent.
    services.reset();
    // No machine is given and there is no earlier query to repeat.
    page.queryLogs({});
    EXPECT_EQ(services.calls, (QStringList{"save QryLogsTableSelection"}));
    page.on_btn_querySingle_clicked(); // no current machine
    // A cancelled dialog must send nothing even though it reports a machine, and an accepted one
    // without machines neither.
    services.pickOk = false;
    services.picked = QStringList{"u9"};
    page.on_btn_queryMulti_clicked();
    services.pickOk = true;
    services.picked.clear();
    page.on_btn_queryMulti_clicked();
    EXPECT_TRUE(services.logQueries.isEmpty());

    // From here on there is a current machine. The single query uses it, the multi query uses the
    // picked ones, and these become the machines to repeat.
    page.currentUuid = "u1";
    page.on_btn_querySingle_clicked();
    services.picked = QStringList{"u2", "u3"};
    page.on_btn_queryMulti_clicked();
    page.queryLogs({}); // repeats the last machines
    ASSERT_EQ(services.logQueries.size(), 3);
    EXPECT_EQ(services.logQueries[0][8], QStringLiteral("u1"));
    EXPECT_EQ(services.logQueries[1][8], QStringLiteral("u2,u3"));
    EXPECT_EQ(services.logQueries[2][8], QStringLiteral("u2,u3"));

    // Without a connection: no request and no busy dialog.
    services.reset();
    services.busy = 0;
    // The current machine is still set, so the missing connection is the one reason why both
    // queries stay silent.
    services.client = false;
    page.queryLogs({"u1"});
    page.on_btn_fileFilterQuery_clicked();
    // Saving the selection does not depend on the connection; the filter query adds no call of its
    // own.
    EXPECT_EQ(services.calls, (QStringList{"save QryLogsTableSelection"}));
    EXPECT_EQ(services.busy, 0);
}

TEST_F(LogTable, RangeTextsOfBothQueries)
{
    // A range that runs backwards is refused with a message by both queries
    // before anything is cleared or sent (no sent texts below).
    const struct {
        bool dateTime;
        const char* beginDate;
        const char* endDate;
        QTime begin, end;
        // The log query sends whole minutes, so 08:30:12 goes out as 08:30:00, while the filter
        // query keeps the seconds. A null text here marks a range that both queries refuse. Equal
        // begin and end times are still a valid range.
        const char* logsBegin;
        const char* logsEnd;
        const char* filterBegin;
        const char* filterEnd;
    } cases[] = {
        {false, "2024-03-01", "2024-03-31", QTime(8, 30), QTime(17, 45), "2024-03-01 00:00:00",
         "2024-03-31 23:59:59", "2024-03-01 00:00:00", "2024-03-31 23:59:59"},
        {true, "2024-03-01", "2024-03-31", QTime(8, 30), QTime(17, 45), "2024-03-01 08:30:00",
         "2024-03-31 17:45:00", "2024-03-01 08:30:00", "2024-03-31 17:45:00"},
        {true, "2024-03-01", "2024-03-31", QTime(8, 30, 12), QTime(17, 45, 59), "2024-03-01 08:30:00",
         "2024-03-31 17:45:00", "2024-03-01 08:30:12", "2024-03-31 17:45:59"},
        {false, "2024-03-31", "2024-03-01", QTime(8, 30), QTime(17, 45), nullptr, nullptr, nullptr, nullptr},
        // Without times one day is a whole day, whatever the time edits say.
        {false, "2024-03-01", "2024-03-01", QTime(17, 45), QTime(8, 30), "2024-03-01 00:00:00",
         "2024-03-01 23:59:59", "2024-03-01 00:00:00", "2024-03-01 23:59:59"},
        {true, "2024-03-01", "2024-03-01", QTime(17, 45), QTime(8, 30), nullptr, nullptr, nullptr, nullptr},
        {true, "2024-03-01", "2024-03-01", QTime(8, 30), QTime(8, 30), "2024-03-01 08:30:00",
         "2024-03-01 08:30:00", "2024-03-01 08:30:00", "2024-03-01 08:30:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.beginDate) + (c.dateTime ? " with times" : ""));
        services.reset();
        services.busy = 0;
        // Collects the message boxes as "title/text", which lets a refusal be checked without a
        // user to close it.
        BoxSeam seam;
        DKLogTable page;
        load(page, 0, 0, 0, 0, 0, c.dateTime, c.beginDate, c.endDate);
        // The page is never shown here, so the edit is asked whether it would be visible within
        // the page; isVisible() would be false in every case.
        EXPECT_EQ(w<QTimeEdit>(page, "timeEdit_beginDate")->isVisibleTo(&page), c.dateTime);
        // The stored settings carry no times, so these are put in after load().
        w<QTimeEdit>(page, "timeEdit_beginDate")->setTime(c.begin);
        w<QTimeEdit>(page, "timeEdit_endDate")->setTime(c.end);
        // A refused query must keep the old stamp, or answers still on their way for the rows on
        // screen would be turned away.
        const QString stampBefore = page.queryTimestamp;
        page.queryLogs({"u1"});
        page.currentUuid = "u1";
        page.on_btn_fileFilterQuery_clicked();
        if (!c.logsBegin) {
            EXPECT_TRUE(services.logQueries.isEmpty());
            EXPECT_TRUE(services.filterQueries.isEmpty());
            EXPECT_EQ(services.busy, 0);
            EXPECT_EQ(page.queryTimestamp, stampBefore);
            const QString refusal = QStringLiteral("提示/开始时间不能晚于结束时间");
            // One box from each of the two queries.
            EXPECT_EQ(seam.boxes, (QStringList{refusal, refusal}));
            continue;
        }
        EXPECT_TRUE(seam.boxes.isEmpty());
        ASSERT_EQ(services.logQueries.size(), 1);
        ASSERT_EQ(services.filterQueries.size(), 1);
        EXPECT_EQ(services.logQueries[0][2], QString::fromUtf8(c.logsBegin));
        EXPECT_EQ(services.logQueries[0][3], QString::fromUtf8(c.logsEnd));
        EXPECT_EQ(services.filterQueries[0][2], QString::fromUtf8(c.filterBegin));
        EXPECT_EQ(services.filterQueries[0][3], QString::fromUtf8(c.filterEnd));
        // The page remembers the dates of the range sent, apart from the edits, which may move on
        // afterwards.
        EXPECT_EQ(page.queryBeginDate, QDate::fromString(QString::fromLatin1(c.beginDate), Qt::ISODate));
        EXPECT_EQ(page.queryEndDate, QDate::fromString(QString::fromLatin1(c.endDate), Qt::ISODate));
    }
}

// Where the clocks go forward at midnight (Beirut, last Sunday of March),
// that day has no 00:00 in local time; it is still queried as itself.
TEST_F(LogTable, DayWithoutALocalMidnightIsQueriedAsItself)
{
    // Has to be in force before the page is built and its dates are set.
    LocalZone zone("Asia/Beirut");
    services.reset();
    BoxSeam seam;
    DKLogTable page;
    load(page, 0, 0, 0, 0, 0, false, "2024-03-31", "2024-03-31");
    page.queryLogs({"u1"});
    ASSERT_EQ(services.logQueries.size(), 1);
    // The text must come from the day itself: taken through a local date and time, the missing
    // midnight could turn into 01:00.
    EXPECT_EQ(services.logQueries[0][2].toStdString(), "2024-03-31 00:00:00");
    EXPECT_EQ(services.logQueries[0][3].toStdString(), "2024-03-31 23:59:59");
    // The first day after the range reversed is refused, also there.
    load(page, 0, 0, 0, 0, 0, false, "2024-03-31", "2024-03-30");
    page.queryLogs({"u1"});
    // Still the one query from above: the reversed range added a box and no request.
    EXPECT_EQ(services.logQueries.size(), 1);
    EXPECT_EQ(seam.boxes.size(), 1);
    // Stepping the day over it.
    w<QDateEdit>(page, "dateEdit_endDate")->setDate(QDate(2024, 3, 30));
    // stepBy() changes the section that is current, so the day has to be selected first.
    w<QDateEdit>(page, "dateEdit_endDate")->setCurrentSection(QDateTimeEdit::DaySection);
    w<QDateEdit>(page, "dateEdit_endDate")->stepBy(1);
    EXPECT_EQ(w<QDateEdit>(page, "dateEdit_endDate")->date(), QDate(2024, 3, 31));
}

TEST_F(LogTable, FilterQueryItemsMachinesAndBasis)
{
    const struct {
        int basis;
        const char* text;
        // The machines last picked in the dialog take precedence; an empty list falls back to the
        // current machine "u1".
        QStringList picked;
        // Basis name, machines and then one field per filter item. An empty filter sends no item,
        // while "a:" sends an empty one after "a". Basis 1 groups by machine and has no filter
        // query.
        QStringList sent; // empty: nothing sent
    } cases[] = {
        {0, "x:y : z", {}, {"file", "u1", "x", "y", "z"}},
        {0, "甲：乙", {"m1", "m2"}, {"file", "m1,m2", "甲", "乙"}},
        {2, "  张三  ", {}, {"operator", "u1", "张三"}},
        {0, "", {}, {"file", "u1"}},
        {0, "a:", {}, {"file", "u1", "a", ""}},
        {1, "x", {}, {}},
    };
    for (const auto& c : cases) {
        services.reset();
        services.busy = 0;
        services.lastPicked = c.picked;
        DKLogTable page;
        load(page, 0, 0, 0, 0, c.basis);
        page.currentUuid = "u1";
        w<QLineEdit>(page, "lineEdit_fileFilter")->setText(QString::fromUtf8(c.text));
        const QString stampBefore = page.queryTimestamp;
        page.on_btn_fileFilterQuery_clicked();
        EXPECT_NE(page.queryTimestamp, stampBefore) << c.text; // renewed in every basis
        if (c.sent.isEmpty()) {
            EXPECT_TRUE(services.filterQueries.isEmpty()) << c.text;
            // Nothing was sent, so no busy dialog may be left waiting for an answer.
            EXPECT_EQ(services.busy, 0);
            continue;
        }
        ASSERT_EQ(services.filterQueries.size(), 1) << c.text;
        QStringList q = services.filterQueries[0];
        EXPECT_EQ(q[1], page.queryTimestamp);
        // Takes out stamp, begin and end. The next field moves up to index 1 after each removal,
        // so the same index is used three times.
        q.removeAt(1);
        q.removeAt(1);
        q.removeAt(1);
        EXPECT_EQ(q, c.sent) << c.text;
        EXPECT_EQ(services.busy, 1);
    }
}

TEST_F(LogTable, FilterRowFollowsTheBasis)
{
    DKLogTable page;
    // isVisible() is true only for widgets of a shown window.
    page.show();
    QComboBox* basis = w<QComboBox>(page, "comboBoxStatistic");
    QTableWidget* table = w<QTableWidget>(page, "table_statistc");
    // The bases are gone through as 2, 1, 0 so that each step really changes the combo; setting
    // the index it already has would emit nothing. Under basis 1 the filter row is hidden, so its
    // texts are not looked at.
    const struct {
        int basis;
        bool shown;
        const char* label;
        const char* button;
        QStringList headers;
    } cases[] = {
        {2, true, "筛选操作员", "按操作员查询", {"操作员名称", "文件名称", "设备名称"}},
        {1, false, nullptr, nullptr, {"设备名称", "操作员名称", "文件名称"}},
        {0, true, "筛选文件", "按文件查询", {"文件名称", "操作员名称", "设备名称"}},
    };
    for (const auto& c : cases) {
        basis->setCurrentIndex(c.basis);
        EXPECT_EQ(w<QLineEdit>(page, "lineEdit_fileFilter")->isVisible(), c.shown);
        EXPECT_EQ(w<QPushButton>(page, "btn_fileFilterQuery")->isVisible(), c.shown);
        if (c.label) {
            EXPECT_EQ(w<QLabel>(page, "label_fileFilter")->text(), QString::fromUtf8(c.label));
            EXPECT_EQ(w<QPushButton>(page, "btn_fileFilterQuery")->text(), QString::fromUtf8(c.button));
        }
        // The names stand in columns 1, 3 and 5, each with its number in the column before it.
        EXPECT_EQ((QStringList{table->horizontalHeaderItem(1)->text(), table->horizontalHeaderItem(3)->text(),
                               table->horizontalHeaderItem(5)->text()}),
                  c.headers);
    }
}

TEST_F(LogTable, IntervalAndSaveType)
{
    {
        DKLogTable page;
        load(page, 0, 0, 0, 0, 0, false, "2024-03-01", "2024-03-31");
        EXPECT_EQ(w<QDateEdit>(page, "dateEdit_beginDate")->date(), QDate(2024, 3, 1));
        w<QComboBox>(page, "cbx_count")->setCurrentIndex(5);
        // The count's index is the distance itself: 5 days back from 31 March is 26 March.
        EXPECT_EQ(w<QDateEdit>(page, "dateEdit_beginDate")->date(), QDate(2024, 3, 26));
        w<QComboBox>(page, "cbx_dayOrMonth")->setCurrentIndex(1);
        // The same 5 now counts months from the end date, giving 31 October, not from the begin
        // date that the first choice had moved.
        EXPECT_EQ(w<QDateEdit>(page, "dateEdit_beginDate")->date(), QDate(2023, 10, 31));
        w<QComboBox>(page, "cbx_count")->setCurrentIndex(0);
        // A count of 0 puts the begin on the end date.
        EXPECT_EQ(w<QDateEdit>(page, "dateEdit_beginDate")->date(), QDate(2024, 3, 31));
        // Moving the end does not move the begin.
        w<QDateEdit>(page, "dateEdit_endDate")->setDate(QDate(2024, 4, 9));
        EXPECT_EQ(w<QDateEdit>(page, "dateEdit_beginDate")->date(), QDate(2024, 3, 31));
        w<QPushButton>(page, "btn_curDate")->click();
        EXPECT_EQ(w<QDateEdit>(page, "dateEdit_beginDate")->date(), kToday);
        EXPECT_EQ(w<QDateEdit>(page, "dateEdit_endDate")->date(), kToday);
        // Unparsable stored dates leave the edits as they were.
        load(page, 0, 0, 0, 0, 0, false, "03/01/2024", "garbage");
        EXPECT_EQ(w<QDateEdit>(page, "dateEdit_beginDate")->date(), kToday);
    }
    {
        // "当天日期保存" stored: both dates today whatever was saved.
        DKLogTable page;
        // The last but one value, 1, is the save type; it overrides both stored dates.
        load(page, 0, 0, 0, 0, 0, false, "2024-03-01", "2024-03-31", 1);
        EXPECT_EQ(w<QDateEdit>(page, "dateEdit_beginDate")->date(), kToday);
        EXPECT_EQ(w<QDateEdit>(page, "dateEdit_endDate")->date(), kToday);
        EXPECT_TRUE(w<QCheckBox>(page, "checkBox_saveCurDay")->isChecked());
        EXPECT_FALSE(w<QCheckBox>(page, "checkBox_saveLastQueryDate")->isChecked());

        // The pair: a click on either leaves exactly one checked.
        services.reset();
        QCheckBox* curDay = w<QCheckBox>(page, "checkBox_saveCurDay");
        QCheckBox* last = w<QCheckBox>(page, "checkBox_saveLastQueryDate");
        // Mouse events need a shown page.
        page.show();
        QTest::mouseClick(curDay, Qt::LeftButton); // the checked one
        // Clicking the checked box hands the tick to its partner, so the pair never ends up with
        // none.
        EXPECT_FALSE(curDay->isChecked());
        EXPECT_TRUE(last->isChecked());
        QTest::mouseClick(last, Qt::LeftButton); // the checked one again
        EXPECT_TRUE(curDay->isChecked());
        EXPECT_FALSE(last->isChecked());
        QTest::mouseClick(curDay, Qt::LeftButton);
        // 1 stands for always showing today and 0 for the last query's dates. Three clicks make
        // three saves: the value is stored on the click, not at the end of a query.
        EXPECT_EQ(services.saves, (QList<QPair<QString, QString>>{
                                      {"endDateSaveType", "0"}, {"endDateSaveType", "1"}, {"endDateSaveType", "0"}}));
    }
}

TEST_F(LogTable, EndOfAQuerySavesOnlyWhatChanged)
{
    DKLogTable page;
    load(page, 1, 0, 1, 0, 2, false, "2024-03-01", "2024-03-31");
    // A checked box keeps the query from checking the current tab by itself.
    page.tabCheckBox(0)->setChecked(true);
    page.queryLogs({"u1"});
    const QString stamp = page.queryTimestamp;
    services.reset();
    // The end of a query compares the widgets with the values known to be stored. Nothing was
    // touched since load(), so nothing is written.
    page.queryLogsResult(stamp);
    EXPECT_TRUE(services.saves.isEmpty());
    EXPECT_EQ(services.calls, (QStringList{"end"}));

    page.queryLogs({"u1"});
    // Changed while the query runs: what counts is the state of the widgets when the end arrives.
    w<QDateEdit>(page, "dateEdit_beginDate")->setDate(QDate(2024, 2, 1));
    services.reset();
    page.queryLogsResult("19990101000000"); // an older query's end
    // Not even "end" is recorded, so an old query's end cannot finish the one still running.
    EXPECT_TRUE(services.calls.isEmpty());
    page.queryLogsResult(page.queryTimestamp);
    EXPECT_EQ(services.saves, (QList<QPair<QString, QString>>{{"QryLogsBeginDate", "2024-02-01"}}));

    // Everything changed: saved in the fixed order.
    page.queryLogs({"u1"});
    w<QComboBox>(page, "comboBoxProcess")->setCurrentIndex(0);
    w<QComboBox>(page, "cbx_fileNameMerge")->setCurrentIndex(1);
    w<QComboBox>(page, "comboBoxRuntimeMerge")->setCurrentIndex(1);
    w<QComboBox>(page, "comboBoxRuntime")->setCurrentIndex(0);
    w<QComboBox>(page, "comboBoxStatistic")->setCurrentIndex(1);
    w<QCheckBox>(page, "checkBox_start")->setChecked(true);
    w<QDateEdit>(page, "dateEdit_endDate")->setDate(QDate(2024, 4, 1));
    services.reset();
    page.queryLogsResult(page.queryTimestamp);
    // The begin date is missing although it differs from the loaded one: it was saved by the round
    // before, and a saved value is what the next comparison starts from.
    EXPECT_EQ(services.saves, (QList<QPair<QString, QString>>{{"QryLogsProcess", "0"},
                                                              {"QryLogsFileMergeFilter", "1"},
                                                              {"QryLogsRuntimeMergeFilter", "1"},
                                                              {"QryLogsRuntimeFilter", "0"},
                                                              {"QryLogsProcessStatistic", "1"},
                                                              {"QryCheckBoxDateTime", "1"},
                                                              {"QryLogsEndDate", "2024-04-01"}}));
}

// The days kept in the settings are ASCII texts whatever digits the date
// fields show (Arabic-Indic ones under ar_EG): an unchanged day is not saved
// again, and a changed one is saved as the server and a later run read it.
TEST_F(LogTable, SavedDaysKeepAsciiDigitsUnderAnyLocale)
{
    // Set before the page is built, so that its date fields take on this locale.
    SystemLocale arabic("ar_EG.UTF-8");
    DKLogTable page;
    load(page, 1, 0, 1, 0, 2, false, "2024-03-01", "2024-03-31");
    page.tabCheckBox(0)->setChecked(true);
    page.queryLogs({"u1"});
    services.reset();
    page.queryLogsResult(page.queryTimestamp);
    // Comparing the text shown in the fields with the stored ASCII text would find a difference
    // here on every query.
    EXPECT_TRUE(services.saves.isEmpty());

    page.queryLogs({"u1"});
    w<QDateEdit>(page, "dateEdit_beginDate")->setDate(QDate(2024, 2, 1));
    services.reset();
    page.queryLogsResult(page.queryTimestamp);
    EXPECT_EQ(services.saves, (QList<QPair<QString, QString>>{{"QryLogsBeginDate", "2024-02-01"}}));
}

// Days an earlier version saved in the user's digits are still shown, and
// the first query's end keeps them in ASCII from then on.
TEST_F(LogTable, DaysSavedInTheLocalesDigitsByAnEarlierVersionAreRead)
{
    // Runs once per locale with digits of its own; the trace names the one that fails.
    for (const char* locale : logtest::kOtherDigitLocales) {
        SCOPED_TRACE(locale);
        SystemLocale system(locale);
        // What those versions saved: the date fields' own texts.
        QString begin;
        QString end;
        {
            // A page used just to produce the old texts, gone before the tested page is built.
            DKLogTable earlier;
            w<QDateEdit>(earlier, "dateEdit_beginDate")->setDate(QDate(2024, 3, 1));
            w<QDateEdit>(earlier, "dateEdit_endDate")->setDate(QDate(2024, 3, 31));
            begin = w<QDateEdit>(earlier, "dateEdit_beginDate")->text();
            end = w<QDateEdit>(earlier, "dateEdit_endDate")->text();
        }
        // Ties the text of the fields to the helper that describes the old form.
        ASSERT_EQ(begin, logtest::oldDayText(QDate(2024, 3, 1)));
        // If the locale were not in force, the digits would be ASCII and the rest would pass
        // without testing anything.
        ASSERT_NE(begin, QStringLiteral("2024-03-01"));
        DKLogTable page;
        load(page, 1, 0, 1, 0, 2, false, begin, end);
        EXPECT_EQ(w<QDateEdit>(page, "dateEdit_beginDate")->date(), QDate(2024, 3, 1));
        EXPECT_EQ(w<QDateEdit>(page, "dateEdit_endDate")->date(), QDate(2024, 3, 31));

        page.tabCheckBox(0)->setChecked(true);
        page.queryLogs({"u1"});
        services.reset();
        page.queryLogsResult(page.queryTimestamp);
        // Neither day was changed, but each stored text differs from its ASCII form, so both are
        // written once.
        EXPECT_EQ(services.saves, (QList<QPair<QString, QString>>{{"QryLogsBeginDate", "2024-03-01"},
                                                                  {"QryLogsEndDate", "2024-03-31"}}));
    }
}

TEST_F(LogTable, AnswersOfAnOlderQueryChangeNothing)
{
    DKLogTable page;
    load(page);
    // With every tab queried, a table that stays empty does so because of the stamp and not
    // because its tab was left out.
    for (int i = 0; i < 7; ++i)
        page.tabCheckBox(i)->setChecked(true);
    page.queryLogs({"u1"});
    const QString old = page.queryTimestamp;
    page.queryLogs({"u1"});
    // Both queries fall into the same second of the fixed clock. Equal stamps would let the old
    // answers below pass as new ones.
    ASSERT_NE(old, page.queryTimestamp);
    zv_log_runtime run{"A-01", "10.0.0.9", "2024-03-05", {zv_log_runtime_item{"08:00:00", "09:00:00", 1, 2, 3}}};
    page.queryRuntimeLogResult(old, {run});
    page.queryProcessStatisticResult(old, statistic({{"u1", zv_statistic_mac{"A", {item("x", 1, "p")}}}}));
    page.queryAbnormalLogResult(old, {zv_abnormal_info{}});
    page.queryAlarmLogResult(old, {zv_log_alarm{"A", "1.1.1.1", "d", {alarm_log_info{}}}});
    page.queryShutdownLogResult(old, {zv_log_shutdown{}});
    page.queryProcessStopLogResult(old, {zv_log_processstop{}});
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(page.tableOf(i)->rowCount(), 0) << i;
    // The summary is kept in trees besides its table, so an old answer must not get into those
    // either; it would show up at the next drawing.
    EXPECT_TRUE(page.trees().machineFirst.isEmpty());

    // The current stamp's answers accumulate until the next query.
    page.queryRuntimeLogResult(page.queryTimestamp, {run});
    page.queryRuntimeLogResult(page.queryTimestamp, {run, run});
    // One row from the first answer and two from the second, as answers are added and not
    // replaced.
    EXPECT_EQ(page.tableOf(2)->rowCount(), 3);
    page.queryLogs({"u1"});
    EXPECT_EQ(page.tableOf(2)->rowCount(), 0);
}

// A backward range is refused without touching what the same machines show;
// a newly selected machine refused the same way must not sit above the rows
// of the last one, nor carry later queries on for it.
TEST_F(LogTable, RefusedRangeKeepsOnlyItsOwnMachinesRows)
{
    // The same refused range twice: once for the machine already shown and once for another.
    const struct {
        const char* machine;
        bool rowsKept;
    } cases[] = {{"u1", true}, {"u2", false}};
    zv_log_runtime run{"A-01", "10.0.0.9", "2024-03-05", {zv_log_runtime_item{"08:00:00", "09:00:00", 1, 2, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        BoxSeam seam;
        DKLogTable page;
        load(page, 0, 0, 0, 0, 0, false, "2024-03-01", "2024-03-02");
        page.tabCheckBox(2)->setChecked(true);
        page.queryLogs({"u1"});
        const QString stamp = page.queryTimestamp;
        page.queryRuntimeLogResult(stamp, {run});
        ASSERT_EQ(page.tableOf(2)->rowCount(), 1);
        services.reset();
        // One day after the end date, which makes the range run backwards.
        w<QDateEdit>(page, "dateEdit_beginDate")->setDate(QDate(2024, 3, 3));
        page.queryLogs({QString::fromLatin1(c.machine)});
        EXPECT_EQ(seam.boxes, QStringList{QStringLiteral("提示/开始时间不能晚于结束时间")});
        EXPECT_TRUE(services.logQueries.isEmpty());
        EXPECT_EQ(page.tableOf(2)->rowCount(), c.rowsKept ? 1 : 0);
        // An empty list means there is nothing left to repeat. Had "u1" stayed in it, a later
        // query would go on for a machine the user has left.
        EXPECT_EQ(page.queryUuids, c.rowsKept ? QStringList{"u1"} : QStringList());
        // A late answer to the last query, and a repeat of it once the range
        // is fixed, add rows only while its machines are still the ones shown.
        page.queryRuntimeLogResult(stamp, {run});
        EXPECT_EQ(page.tableOf(2)->rowCount(), c.rowsKept ? 2 : 0);
        w<QDateEdit>(page, "dateEdit_beginDate")->setDate(QDate(2024, 3, 1));
        // An empty machine list repeats the last query. After the refusal for "u2" nothing is
        // remembered, so nothing is sent even though the range is valid again.
        page.queryLogs({});
        ASSERT_EQ(services.logQueries.size(), c.rowsKept ? 1 : 0);
        if (c.rowsKept) {
            EXPECT_EQ(services.logQueries[0][8], QStringLiteral("u1"));
        }
    }
}

TEST_F(LogTable, SummaryTabDrawsTheBasisAndSurvivesClearing)
{
    DKLogTable page;
    load(page);
    page.queryLogs({"u1"});
    page.queryProcessStatisticResult(
        page.queryTimestamp,
        statistic({{"ua", zv_statistic_mac{"A", {item("x", 3, "p")}}}, {"ub", zv_statistic_mac{"B", {item("x", 2, "p")}}}}));
    QTableWidget* table = page.tableOf(0);
    // One group, one block and two leaves. "-" in the second row are cells under a span, which
    // have no item.
    EXPECT_EQ(rowsOf(*table), (QStringList{"1|x|1|p|1|A|3|5|5", "-|-|-|-|2|B|2|-|-"}));
    EXPECT_EQ(table->rowSpan(0, 0), 2);
    EXPECT_EQ(table->rowSpan(0, 8), 2);
    EXPECT_EQ(table->item(1, 5)->background().color(), QColor("#FBCF6C"));
    EXPECT_EQ(table->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    QComboBox* basis = w<QComboBox>(page, "comboBoxStatistic");
    // Changing the basis draws another tree of the same answer; no query is needed.
    basis->setCurrentIndex(1);
    EXPECT_EQ(rowsOf(*table), (QStringList{"1|A|1|p|1|x|3|3|3", "2|B|1|p|1|x|2|2|2"}));
    // The span of the earlier drawing has to be taken off. Left in place it would cover machine
    // B's row.
    EXPECT_EQ(table->rowSpan(0, 0), 1);
    EXPECT_EQ(table->item(1, 0)->background().color(), QColor("#91CC75"));
    // Clearing keeps the trees: a change of basis draws them again.
    page.clearTables();
    EXPECT_EQ(table->rowCount(), 0);
    basis->setCurrentIndex(2);
    EXPECT_EQ(rowsOf(*table), (QStringList{"1|p|1|x|1|A|3|5|5", "-|-|-|-|2|B|2|-|-"}));
    // A header click on the summary does not sort.
    table->horizontalHeader()->sectionClicked(5);
    // The drawing relies on its row order for spans and totals, so the rows must stay as laid out.
    EXPECT_EQ(rowsOf(*table).value(0), QStringLiteral("1|p|1|x|1|A|3|5|5"));
}

TEST_F(LogTable, LiveUpdatesAddInsideTheDatesOnly)
{
    DKLogTable page;
    // Basis 1, so the rows read machine first.
    load(page, 0, 0, 0, 0, 1, false, "2024-03-01", "2024-03-31");
    // Before the first query every push is ignored.
    page.updateProcess("u", "A", "2024-03-10", {work_log{"x", "", 0, 5, "p", 0, 0, QString()}});
    EXPECT_TRUE(page.trees().machineFirst.isEmpty());
    // The range of this query, 1 to 31 March, decides which pushes count.
    page.queryLogs({"u1"});
    page.queryProcessStatisticResult(page.queryTimestamp,
                                     statistic({{"ua", zv_statistic_mac{"A", {item("x", 3, "p")}}}}));
    // A starts at 3 and only the pushes that count move it: 3 + 2 = 5, then + 1 = 6 on the last
    // day of the range, which still belongs to it. In between are dates outside the range, one
    // that cannot be read, and a machine without statistics, whose 9 pieces must leave no trace.
    const struct {
        const char* machine;
        const char* date;
        int count;
        const char* firstRow; // machine first
    } pushes[] = {
        {"A", "2024-03-10", 2, "1|A|1|p|1|x|5|5|5"},
        {"A", "2024-02-29", 9, "1|A|1|p|1|x|5|5|5"},  // before the dates
        {"A", "2024-04-01", 9, "1|A|1|p|1|x|5|5|5"},  // after them
        {"B", "2024-03-10", 9, "1|A|1|p|1|x|5|5|5"},  // not in the statistics
        {"A", "garbage", 9, "1|A|1|p|1|x|5|5|5"},
        {"A", "2024-03-31", 1, "1|A|1|p|1|x|6|6|6"},
    };
    for (const auto& p : pushes) {
        page.updateProcess("u", QString::fromUtf8(p.machine), QString::fromUtf8(p.date),
                           {work_log{"x", "", 0, p.count, "p", 0, 0, QString()}});
        EXPECT_EQ(rowsOf(*page.tableOf(0)).value(0), QString::fromUtf8(p.firstRow)) << p.machine << p.date;
    }
    // A new operator joins the machine's group.
    page.updateProcess("u", "A", "2024-03-01", {work_log{"y", "", 0, 4, "q", 0, 0, QString()}});
    // The first day of the range counts too. The group total is now 6 + 4 = 10 and stands in the
    // group's first row.
    EXPECT_EQ(rowsOf(*page.tableOf(0)), (QStringList{"1|A|1|p|1|x|6|6|10", "-|-|2|q|1|y|4|4|-"}));
    // A push goes into all three trees, not just the one on screen; otherwise a change of basis
    // would lose it.
    EXPECT_EQ(page.trees().fileFirst["y"].total, 4);
    EXPECT_EQ(page.trees().operatorFirst["q"].subItems["y"].counts["A"], 4);
}

TEST_F(LogTable, HeaderClicksSortAndAlternate)
{
    DKLogTable page;
    load(page);
    page.tabCheckBox(2)->setChecked(true);
    page.queryLogs({"u1"});
    const auto runOf = [](const char* mac, const char* ip) {
        return zv_log_runtime{mac, ip, "2024-03-05", {zv_log_runtime_item{"08:00:00", "09:00:00", 1, 2, 3}}};
    };
    // The rows arrive in neither order of name nor of address, so each sort has something to do.
    page.queryRuntimeLogResult(page.queryTimestamp, {runOf("M2", "10.0.0.10"), runOf("M1", "10.0.0.9"),
                                                     runOf("M3", "9.255.0.1")});
    w<QTabWidget>(page, "tabWidget")->setCurrentIndex(2);
    QTableWidget* table = page.tableOf(2);
    const auto column = [&](int c) {
        QStringList out;
        for (int r = 0; r < table->rowCount(); ++r)
            out << table->item(r, c)->text();
        return out;
    };
    QHeaderView* header = table->horizontalHeader();
    // The counter is shared by every table: start from an ascending click.
    header->sectionClicked(0);
    // The first click may sort either way. If it was descending, a second one brings the ascending
    // order the rest starts from.
    if (column(0).first() != QStringLiteral("M1"))
        header->sectionClicked(0);
    ASSERT_EQ(column(0), (QStringList{"M1", "M2", "M3"}));
    header->sectionClicked(1); // descending, by number
    EXPECT_EQ(column(1), (QStringList{"10.0.0.10", "10.0.0.9", "9.255.0.1"}));
    header->sectionClicked(1); // ascending
    EXPECT_EQ(column(1), (QStringList{"9.255.0.1", "10.0.0.9", "10.0.0.10"}));
    EXPECT_EQ(column(0), (QStringList{"M3", "M1", "M2"})); // rows move whole
    // The item carries the address as a number next to its text, and that number is what the sort
    // compares.
    EXPECT_EQ(table->item(0, 1)->data(Qt::UserRole).toULongLong(), DKLogTable::ipToNumber("9.255.0.1"));
    // A click on the production stop table's header does not sort it.
    page.queryProcessStopLogResult(page.queryTimestamp, {zv_log_processstop{"M2", "", 1, "b", "b", 1},
                                                         zv_log_processstop{"M1", "", 1, "a", "a", 1}});
    w<QTabWidget>(page, "tabWidget")->setCurrentIndex(6);
    // The last sort was ascending, so if these clicks sorted, the second would be ascending again
    // and bring M1 to the top.
    page.tableOf(6)->horizontalHeader()->sectionClicked(0);
    page.tableOf(6)->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(page.tableOf(6)->item(0, 0)->text(), QStringLiteral("M2"));
}

TEST_F(LogTable, NumberColumnsSortByValue)
{
    DKLogTable page;
    load(page);
    page.tabCheckBox(1)->setChecked(true);
    page.queryLogs({"u1"});
    // stitches, bobbin usage, pieces; the file name is the row's label
    const auto itemOf = [](int stitches, int bobbin, int pieces) {
        // Parameters go by the order of the columns, the record takes bobbin usage before
        // stitches.
        return zv_log_process_item{"2024-03-05 08:00:00", 60, bobbin, stitches, pieces, 0, 0, 0};
    };
    const auto groupOf = [](const char* file, zv_log_process_item item) {
        return zv_log_process{QString(), "M", QString(), "2024-03-05", file, {item}};
    };
    // Values chosen so that text and number order differ: as texts 1200 would come before 9, and
    // 100 before 20.
    page.queryProcessLogResult(page.queryTimestamp,
                               {groupOf("a", itemOf(10, 100, 9)), groupOf("b", itemOf(9, 20, 10)),
                                groupOf("c", itemOf(1200, 3, 100)), groupOf("d", itemOf(9, 20, 2))});
    w<QTabWidget>(page, "tabWidget")->setCurrentIndex(1);
    QTableWidget* table = page.tableOf(1);
    ASSERT_EQ(table->rowCount(), 4);
    // The file names in row order, joined to a word such as "dcba" that shows the whole order at a
    // glance.
    const auto files = [&]() {
        QString out;
        for (int r = 0; r < table->rowCount(); ++r)
            out += table->item(r, 1)->text();
        return out;
    };
    QHeaderView* header = table->horizontalHeader();
    // The click counter is shared by every table: find the parity first.
    header->sectionClicked(1);
    // "abcd" means the click was ascending; one more makes it descending and leaves the counter
    // where the cases need it.
    if (files() == QStringLiteral("abcd"))
        header->sectionClicked(1);
    ASSERT_EQ(files(), QStringLiteral("dcba")); // so the next click is ascending
    const struct {
        int column;
        // Ties keep the order they had. From "dcba" the ascending sort on stitches gives "dbac",
        // and the descending one "cadb", with d still before b; simply reversing the rows would
        // give "cabd".
        const char* ascending; // "b" and "d" tie on stitches and bobbin usage
        const char* descending;
    } cases[] = {
        {3, "dbac", "cadb"}, // 文件针数: 1200, 10, 9, 9
        {4, "cdba", "adbc"}, // 底线用量: 100, 20, 20, 3
        {7, "dabc", "cbad"}, // 加工件数: 100, 10, 9, 2
    };
    for (const auto& c : cases) {
        // Two clicks per case, ascending and then descending, so that the next case finds the same
        // parity.
        header->sectionClicked(c.column);
        EXPECT_EQ(files(), QLatin1String(c.ascending)) << c.column;
        header->sectionClicked(c.column);
        EXPECT_EQ(files(), QLatin1String(c.descending)) << c.column;
    }
    // Texts still sort as texts.
    header->sectionClicked(1);
    EXPECT_EQ(files(), QStringLiteral("abcd"));
}

TEST_F(LogTable, StopDurationsSortByLength)
{
    DKLogTable page;
    load(page);
    page.tabCheckBox(5)->setChecked(true);
    page.queryLogs({"u1"});
    // Both times are the same, so the length comes from the seconds alone and 0 really stays 0.
    const auto stopOf = [](const char* mac, int seconds) {
        return zv_log_shutdown{mac, "10.0.0.1", "2024-03-01 08:00:00", "2024-03-01 08:00:00", seconds};
    };
    constexpr int day = 86400;
    page.queryShutdownLogResult(page.queryTimestamp,
                                {stopOf("a", 10 * day + 5), stopOf("b", 3600), stopOf("c", 0),
                                 stopOf("d", 2 * day), stopOf("e", 59), stopOf("f", day + 3600)});
    w<QTabWidget>(page, "tabWidget")->setCurrentIndex(5);
    QTableWidget* table = page.tableOf(5);
    ASSERT_EQ(table->rowCount(), 6);
    const auto macs = [&]() {
        QString out;
        for (int r = 0; r < table->rowCount(); ++r)
            out += table->item(r, 0)->text();
        return out;
    };
    QHeaderView* header = table->horizontalHeader();
    header->sectionClicked(0);
    // Same search for the parity as in the other sort tests, as the counter carries over between
    // tables.
    if (macs() == QStringLiteral("abcdef"))
        header->sectionClicked(0);
    ASSERT_EQ(macs(), QStringLiteral("fedcba")); // so the next click is ascending
    // 0 s shows "00:00:00", shorter ones " hh:mm:ss ", longer ones a day count first
    header->sectionClicked(4);
    // By length: 0 s, 59 s, one hour, a day and an hour, 2 days, 10 days. As texts the leading
    // blank of the shorter ones would put 59 s before 0 s, and 10 days would come before 2.
    EXPECT_EQ(macs(), QStringLiteral("cebfda"));
    header->sectionClicked(4);
    // No two lengths are equal, so this is the exact reverse.
    EXPECT_EQ(macs(), QStringLiteral("adfbec"));
}

TEST_F(LogTable, ProcessFileColumnFollowsTheCombos)
{
    // The file column goes away in one case: merged rows (process 0) with files not distinguished
    // (fileMerge 1). Without merging the second setting has no effect, even when its stored value
    // is 1.
    const struct {
        int process, fileMerge;
        bool hidden;
    } cases[] = {{0, 0, false}, {0, 1, true}, {1, 0, false}, {1, 1, false}};
    for (const auto& c : cases) {
        DKLogTable page;
        load(page, c.process, c.fileMerge);
        page.tabCheckBox(1)->setChecked(true);
        page.queryLogs({"u1"});
        // An empty answer is enough; the column depends on the combos and not on the records.
        page.queryProcessLogResult(page.queryTimestamp, {});
        EXPECT_EQ(page.tableOf(1)->isColumnHidden(1), c.hidden) << c.process << c.fileMerge;
        // The file choice is offered only where it matters, that is for merged rows. The page is
        // not shown, hence the visibility is asked relative to it.
        EXPECT_EQ(w<QComboBox>(page, "cbx_fileNameMerge")->isVisibleTo(&page), c.process == 0);
    }
}

TEST_F(LogTable, LanguageSwitchKeepsChoicesAndDates)
{
    DKLogTable page;
    // Nearly every setting is given a value other than its first, so a choice that falls back to
    // the first entry is noticed.
    load(page, 1, 1, 1, 1, 2, true, "2024-03-01", "2024-03-31");
    page.tabCheckBox(0)->setChecked(true);
    // These move the begin date, which is read back below rather than worked out here.
    w<QComboBox>(page, "cbx_count")->setCurrentIndex(7);
    w<QComboBox>(page, "cbx_dayOrMonth")->setCurrentIndex(1);
    w<QTimeEdit>(page, "timeEdit_beginDate")->setTime(QTime(8, 30));
    // Typed without querying, and in a field whose label depends on the basis: the label must be
    // translated anew and the text must stay.
    w<QLineEdit>(page, "lineEdit_fileFilter")->setText(QStringLiteral("T10"));
    const QDate begin = w<QDateEdit>(page, "dateEdit_beginDate")->date();
    page.queryLogs({"u1"});
    page.queryProcessStatisticResult(page.queryTimestamp,
                                     statistic({{"ua", zv_statistic_mac{"A", {item("x", 3, "p")}}}}));
    page.queryLogsResult(page.queryTimestamp); // saves the new begin date
    const QStringList drawn = rowsOf(*page.tableOf(0));
    QSignalSpy switched(&page, &DKLogTable::sSwitchPage);

    // Entries and labels are set anew while the choices have to survive.
    page.retranslate(1);
    for (const auto& c : {std::make_pair("comboBoxProcess", 1), std::make_pair("cbx_fileNameMerge", 1),
                          std::make_pair("comboBoxRuntime", 1), std::make_pair("comboBoxRuntimeMerge", 1),
                          std::make_pair("comboBoxStatistic", 2), std::make_pair("cbx_count", 7),
                          std::make_pair("cbx_dayOrMonth", 1)})
        EXPECT_EQ(w<QComboBox>(page, c.first)->currentIndex(), c.second) << c.first;
    // Restoring the interval combos must not count as choosing an interval and move the date.
    EXPECT_EQ(w<QDateEdit>(page, "dateEdit_beginDate")->date(), begin);
    EXPECT_EQ(w<QTimeEdit>(page, "timeEdit_beginDate")->time(), QTime(8, 30));
    EXPECT_EQ(w<QLabel>(page, "label_fileFilter")->text(), QStringLiteral("筛选操作员"));
    EXPECT_EQ(w<QLineEdit>(page, "lineEdit_fileFilter")->text(), QStringLiteral("T10")); // typed, not applied
    EXPECT_EQ(page.tableOf(0)->horizontalHeaderItem(1)->text(), QStringLiteral("操作员名称"));
    // The summary is still there without a new answer from the server.
    EXPECT_EQ(rowsOf(*page.tableOf(0)), drawn);
    EXPECT_TRUE(page.tabCheckBox(0)->isChecked());
    // 0 to 31; the entries are not added a second time.
    EXPECT_EQ(w<QComboBox>(page, "cbx_count")->count(), 32);
    // Nothing was chosen anew, so the end of the next query saves nothing.
    page.queryLogs({"u1"});
    services.reset();
    page.queryLogsResult(page.queryTimestamp);
    EXPECT_TRUE(services.saves.isEmpty());
    // Asks for the other page by a signal; the argument is 0.
    w<QPushButton>(page, "btn_newVersion")->click();
    EXPECT_EQ(switched.count(), 1);
    EXPECT_EQ(switched.value(0).value(0).toInt(), 0);
}

TEST_F(LogTable, LargeAnswersFillInSlicesThatANewQueryDrops)
{
    DKLogTable page;
    load(page);
    page.tabCheckBox(3)->setChecked(true);
    page.queryLogs({"u1"});
    QList<zv_abnormal_info> records;
    // Well above the slice threshold; the benchmark fills 100 000.
    for (int i = 0; i < 30000; ++i) {
        zv_abnormal_info a;
        a.date = "2024-03-05";
        a.macName = QStringLiteral("M%1").arg(i);
        // Row i lasts i seconds, so name and duration both show whether a record landed in its own
        // row.
        a.duration = i;
        records << a;
    }
    QTableWidget* table = page.tableOf(3);
    page.queryAbnormalLogResult(page.queryTimestamp, records);
    EXPECT_TRUE(page.fillPending());
    // The call returns before the last row has its items; item() gives null there.
    EXPECT_EQ(table->item(29999, 1), nullptr);
    QSignalSpy drained(page.filler(), &DKLogTableFiller::drained);
    // Runs the event loop, in which the remaining slices are filled in, with a generous limit for
    // slow machines.
    ASSERT_TRUE(drained.wait(60000));
    EXPECT_FALSE(page.fillPending());
    ASSERT_EQ(table->rowCount(), 30000);
    EXPECT_EQ(table->item(29999, 1)->text(), QStringLiteral("M29999"));
    EXPECT_EQ(table->item(29999, 6)->text(), DKLogRecords::durationText(29999));

    // A new query drops what has not gone in yet; the table, too large to
    // empty in one turn, empties over a few, and the new answer goes in
    // behind that.
    page.queryAbnormalLogResult(page.queryTimestamp, records);
    // Makes sure that the new query really arrives in the middle of a fill.
    ASSERT_TRUE(page.fillPending());
    page.queryLogs({"u1"});
    // Sent while the old rows may still be going, so these three have to wait their turn and must
    // not be removed along with them.
    page.queryAbnormalLogResult(page.queryTimestamp, records.mid(0, 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.fillPending(); }, 60000));
    // Exactly three: neither old rows left behind nor slices of the dropped answer.
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(2, 1)->text(), QStringLiteral("M2"));
    // Small answers into a small table go in at once, behind nothing.
    page.queryLogs({"u1"});
    // A small table is emptied at once, without a return to the event loop; the rows below go in
    // the same way.
    EXPECT_FALSE(page.fillPending());
    EXPECT_EQ(table->rowCount(), 0);
    page.queryAbnormalLogResult(page.queryTimestamp, records.mid(0, 3));
    EXPECT_EQ(table->rowCount(), 3);
}

TEST_F(LogTable, LargeSummariesAreLaidOutOffTheGuiThread)
{
    DKLogTable page;
    load(page);
    page.queryLogs({"u1"});
    // 21 machines with 1000 files each make 21000 leaves. The names are padded with zeros, so
    // their text order is also their number order and the rows checked below can be foretold.
    MapQueryStatistic big;
    for (int m = 0; m < 21; ++m) {
        zv_statistic_mac mac{QStringLiteral("M%1").arg(m, 2, 10, QLatin1Char('0')), {}};
        for (int f = 0; f < 1000; ++f)
            mac.items << zv_statistic_item{QStringLiteral("F%1").arg(f, 4, 10, QLatin1Char('0')), 1, "p"};
        big.keys << mac.macName;
        big.statistics.insert(mac.macName, mac);
    }
    page.queryProcessStatisticResult(page.queryTimestamp, big);
    // The answer was taken, but its drawing is still to come.
    EXPECT_TRUE(page.fillPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.fillPending(); }, 60000));
    QTableWidget* table = page.tableOf(0);
    ASSERT_EQ(table->rowCount(), 21000);
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("F0000"));
    // File first: the group F0000 has one row for each of the 21 machines.
    EXPECT_EQ(table->rowSpan(0, 1), 21);
    // The last row belongs to the last machine of the last file, so the whole layout has arrived.
    EXPECT_EQ(table->item(20999, 5)->text(), QStringLiteral("M20"));

    // Cleared while the worker lays out: nothing comes back.
    w<QComboBox>(page, "comboBoxStatistic")->setCurrentIndex(1);
    // The new basis starts another layout, which must still be running for the clearing to
    // interrupt it.
    ASSERT_TRUE(page.fillPending());
    page.clearTables();
    // The clearing gives the layout up at once and does not wait for the worker.
    EXPECT_FALSE(page.fillPending());
    // Lets the worker finish and then delivers whatever it posted. Only after that does an empty
    // table prove that the late result was turned away.
    QThreadPool::globalInstance()->waitForDone(60000);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(table->rowCount(), 0);
}
