// The query page against the LAN test peer: logged in as the administrator,
// the six machines of the seeded log days queried over those three days;
// every tab holds the seeded records in the layout its stored choices ask
// for, flagged standby cells are red, the machine with two power periods
// in a day is one merged row; the four tabs exported into one workbook read
// back the same (openpyxl). LogsInOffice repeats the export and has
// LibreOffice read it: slow (tens of seconds), so it carries a label of its
// own ("office").
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

#include "lanpeer.h"
#include "logtable.h"
#include "xlsxdump.h"
#include "peer_fixture.h"
#include "qdealcenter.h"
#include "zvlogservices.h"
#include "zvqueryabnormalpage.h"
#include "zvqueryalarmpage.h"
#include "zvquerypage.h"
#include "zvqueryprocesspage.h"
#include "zvqueryruntimepage.h"

using namespace logtest;

namespace {

// The real dispatcher road for queries, without the modal busy dialog; the
// machine picker answers with the given machines; the page's choices are
// the test's alone (none stored, none loaded).
struct PeerServices : ZVLogServices {
    PeerServices() { install(this); }
    ~PeerServices() override { install(nullptr); }
    void saveKeyAttr(const QString&, const QString&) override {}
    void loadLogPageCfg2() override {}
    int startBusy(const QString&, const QString&) override { return ++started; }
    void endBusy() override { ++ended; }
    bool pickMachines(QStringList* uuids) override
    {
        *uuids = picked;
        return true;
    }
    QStringList picked;
    int started = 0;
    int ended = 0;
};

int columnOf(const QAbstractItemModel& m, const QString& header)
{
    return headersOf(m).indexOf(header);
}

// Logged in to a peer with the seed; the query page asks for the six
// machines of the seeded log days.
class LogsAgainstPeer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.start());
        peertest::login(center, QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return center->isLoggedIn() && !center->macMap.isEmpty(); }, 10000));
        for (const char* name : {"A-02", "A-03", "A-04", "C-02", "C-03", "C-04"})
            services.picked << seed.uuidOfMachineNamed(name);
    }
    void TearDown() override { EXPECT_TRUE(peertest::logout(center, peer.peer())); }

    // Stored choices: process detail (date, start time, standby) keyed
    // file, machine, operator; run time merged; abnormal merged by date,
    // machine, reason; alarms in detail by date, machine, text. Then the
    // query over 2024-05-13 .. 15.
    void query(ZVQueryPage& page)
    {
        page.resize(1600, 900);
        page.loadLogPageCfg2Result({1 | 2 | 16, 123, 2, 1, 1, false, QStringLiteral("2024-05-13"),
                                    QStringLiteral("2024-05-15"), QString(), 123, 2, 0, 123, 2});
        page.queryMultiMacs();
        ASSERT_EQ(services.started, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return services.ended == 1; }, 10000));
    }

    // Every tab's rows in place: the seeded counts of each layout.
    static bool settled(ZVQueryPage& page)
    {
        const std::pair<ZVLogTableModel*, int> models[] = {{page.processTab()->model(), 54},
                                                           {page.runtimeTab()->model(), 18},
                                                           {page.abnormalTab()->model(), 7},
                                                           {page.alarmTab()->model(), 6}};
        for (const auto& m : models)
            if (m.first->rebuildPending() || m.first->rowCount() != m.second)
                return false;
        return true;
    }

    // A filter hiding alarm rows, then all four tabs into one workbook.
    struct Exported {
        QStringList names;
        QList<std::function<void(QVariantList&)>> tasks;
    };
    static Exported exportAll(ZVQueryPage& page, const QString& file)
    {
        Exported out;
        page.alarmTab()->findChild<QLineEdit*>(QStringLiteral("lineEdit_filter"))->setText(QStringLiteral("C-03"));
        page.alarmTab()->on_btnFilterQuery_clicked();
        EXPECT_LT(page.alarmTab()->proxyModel()->rowCount(), page.alarmTab()->model()->rowCount());
        out.tasks = {page.processTab()->exportTask(), page.runtimeTab()->exportTask(), page.abnormalTab()->exportTask(),
                     page.alarmTab()->exportTask()};
        for (int i = 0; i < 4; ++i)
            out.names << page.tabWidget()->tabText(i);
        QString error;
        EXPECT_TRUE(ZVQueryPage::exportTabs(out.names, out.tasks, file, &error)) << qPrintable(error);
        return out;
    }

    const LanPeerSeed seed = peertest::loadSeed();
    peertest::PeerOnFreePort peer{seed};
    QDealCenter* center = QDealCenter::instance();
    PeerServices services;
};

class LogsInOffice : public LogsAgainstPeer
{
};

// A cell as a reader gives it back, as text: numbers in their shortest
// form, an absent cell empty.
QString cellText(const QJsonValue& v)
{
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QString exportedText(const QVariant& v)
{
    switch (v.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

} // namespace

TEST_F(LogsAgainstPeer, SeededDaysFillEveryTab)
{
    ZVQueryPage page;
    query(page);

    // Process: one row per run, 3 days x 6 machines x 3 runs; the standby
    // cell of every flagged run, and only there, is red.
    ZVQueryLogProcessModel* process = page.processTab()->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !process->rebuildPending() && process->rowCount() == 54; }, 5000))
        << process->rowCount();
    const int standby = columnOf(*process, QStringLiteral("待机时间"));
    ASSERT_GE(standby, 0) << headersOf(*process).join(QLatin1Char(',')).toStdString();
    int red = 0, seededFlags = 0;
    for (int r = 0; r < process->rowCount(); ++r)
        for (int c = 0; c < process->columnCount(); ++c)
            if (process->index(r, c).data(Qt::UserRole + 1).toBool()) {
                EXPECT_EQ(c, standby);
                ++red;
            }
    for (const LanPeerRun& run : seed.runs)
        seededFlags += run.standbyFlagged && services.picked.contains(run.uuid) && run.start.startsWith("2024-05-1");
    EXPECT_GT(red, 0);
    EXPECT_EQ(red, seededFlags);
    QSet<QString> files, operators;
    for (const ProcessRow& row : process->rows()) {
        files.insert(row.fileName);
        operators.insert(row.operatorName);
    }
    EXPECT_EQ(files.size(), 3);
    EXPECT_EQ(operators.size(), 6);

    // Run time, merged per date and machine: 18 rows, the two periods of
    // A-02 on 2024-05-14 one row from the first start to the last end.
    ZVQueryLogRuntimeModel* runtime = page.runtimeTab()->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runtime->rebuildPending() && runtime->rowCount() == 18; }, 5000))
        << runtime->rowCount();
    const QStringList runtimeRows = rowsOf(*runtime);
    const QStringList twoPeriods = runtimeRows.filter(QStringLiteral("A-02")).filter(QStringLiteral("2024-05-14"));
    ASSERT_EQ(twoPeriods.size(), 1) << runtimeRows.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(twoPeriods.first().contains(QStringLiteral("07:50:00")));
    EXPECT_TRUE(twoPeriods.first().contains(QStringLiteral("17:30:00")));
    EXPECT_TRUE(twoPeriods.first().contains(QStringLiteral("08:40:00"))) << twoPeriods.first().toStdString();
    EXPECT_FALSE(runtime->mergedCells().isEmpty());

    // Abnormal stops, merged by date, machine and reason: the two stops
    // of C-02 on 2024-05-14 are one row counting 2; the dates are merged.
    ZVQueryLogAbnormalModel* abnormal = page.abnormalTab()->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !abnormal->rebuildPending() && abnormal->rowCount() == 7; }, 5000))
        << abnormal->rowCount();
    EXPECT_TRUE(rowsOf(*abnormal).contains(QStringLiteral("2024-05-14|C-02|抛线|2|00:14:00")))
        << rowsOf(*abnormal).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(cellsOf(abnormal->mergedCells()).contains(QStringLiteral("0,0,3,1"))); // 2024-05-13

    // Alarms in detail: six, one of them without a solve time.
    ZVQueryLogAlarmModel* alarms = page.alarmTab()->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alarms->rebuildPending() && alarms->rowCount() == 6; }, 5000));
    int unsolved = 0;
    for (const AlarmRow& row : alarms->rows())
        unsolved += row.solveTime.isEmpty();
    EXPECT_EQ(unsolved, 1);

    // All four tabs into one workbook, with a filter hiding alarm rows:
    // each sheet holds every row of its tab's model with the same texts,
    // and its merges are the tab's merged cells.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("logs.xlsx"));
    const Exported exported = exportAll(page, file);
    const QAbstractItemModel* models[] = {process, runtime, abnormal, alarms};
    const MergedCellList merged[] = {process->mergedCells(), runtime->mergedCells(), abnormal->mergedCells(),
                                     alarms->mergedCells()};
    const Workbook wb = readWorkbook(file);
    if (!wb.missing.isEmpty())
        GTEST_SKIP() << qPrintable(wb.missing);
    ASSERT_TRUE(wb.error.isEmpty()) << qPrintable(wb.error);
    ASSERT_EQ(wb.sheets, exported.names);
    for (int i = 0; i < 4; ++i) {
        const QString& name = exported.names[i];
        SCOPED_TRACE(name.toStdString());
        QVariantList table;
        exported.tasks[i](table);
        const QStringList headers = table[1].toStringList();
        const QVariantList rows = table[2].toList();
        ASSERT_EQ(rows.size(), models[i]->rowCount());
        const QJsonObject cells = wb.cells(name);
        int lastRow = 0;
        for (auto it = cells.begin(); it != cells.end(); ++it)
            lastRow = qMax(lastRow, it.key().mid(it.key().indexOf(QRegularExpression(QStringLiteral("[0-9]")))).toInt());
        EXPECT_EQ(lastRow, rows.size() + 1);
        for (int c = 0; c < headers.size(); ++c)
            EXPECT_EQ(cellText(cells.value(cellRef(1, c + 1))), headers[c]) << c;
        // openpyxl hides what a merge covers: those cells are read by
        // LibreOffice in LogsInOffice.
        QSet<QString> covered;
        QStringList wantMerges;
        for (const MergedCell& m : merged[i]) {
            wantMerges << cellRef(m.row + 2, m.column + 1) + QLatin1Char(':') +
                              cellRef(m.row + m.rowSpan + 1, m.column + m.columnSpan);
            for (int r = m.row; r < m.row + m.rowSpan; ++r)
                for (int c = m.column; c < m.column + m.columnSpan; ++c)
                    if (r != m.row || c != m.column)
                        covered.insert(cellRef(r + 2, c + 1));
        }
        wantMerges.sort();
        EXPECT_EQ(wb.merges(name), wantMerges);
        for (int r = 0; r < rows.size(); ++r) {
            const QVariantList values = rows[r].toList();
            ASSERT_EQ(values.size(), headers.size()) << r;
            for (int c = 0; c < values.size(); ++c) {
                const QString ref = cellRef(r + 2, c + 1);
                if (!covered.contains(ref)) {
                    EXPECT_EQ(cellText(cells.value(ref)), exportedText(values[c])) << ref.toStdString();
                }
            }
        }
    }
}

// What a person sees: LibreOffice opens the same workbook and shows each
// tab's header line and rows with the same texts.
TEST_F(LogsInOffice, SeededWorkbookReadsTheSame)
{
    ZVQueryPage page;
    query(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(page); }, 5000));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("logs.xlsx"));
    const Exported exported = exportAll(page, file);
    QString missing, error;
    const QMap<QString, QString> csv = sofficeCsv(file, exported.names, &missing, &error);
    if (!missing.isEmpty())
        GTEST_SKIP() << qPrintable(missing);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    for (int i = 0; i < 4; ++i) {
        const QString& name = exported.names[i];
        SCOPED_TRACE(name.toStdString());
        QVariantList table;
        exported.tasks[i](table);
        const QStringList headers = table[1].toStringList();
        const QVariantList rows = table[2].toList();
        const QStringList lines = csv.value(name).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), rows.size() + 1) << qPrintable(csv.value(name).left(400));
        EXPECT_EQ(lines[0].trimmed(), headers.join(QLatin1Char(',')));
        for (int r = 0; r < rows.size(); ++r) {
            QStringList texts;
            for (const QVariant& v : rows[r].toList())
                texts << v.toString();
            EXPECT_EQ(lines[r + 1].trimmed(), texts.join(QLatin1Char(','))) << r;
        }
    }
}
