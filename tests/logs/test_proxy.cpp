// The sort proxy's filter and numbering, and the model contract of the four
// models and the proxy (QAbstractItemModelTester) through loads, choices,
// sorts, filters and an off-thread rebuild.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QThreadPool>

#include <functional>

#include "logrecords.h"
#include "logtable.h"
#include "zvmulticolumnsortproxymodel.h"
#include "zvquerylogabnormalmodel.h"
#include "zvquerylogalarmmodel.h"
#include "zvquerylogprocessmodel.h"
#include "zvquerylogruntimemodel.h"

using namespace logtest;

namespace {

QStandardItemModel* fiveRows(QObject* parent)
{
    auto* m = new QStandardItemModel(0, 2, parent);
    for (const char* t : {"A", "a", "AB", "x.*y", "B"}) {
        m->appendRow({new QStandardItem(QString::fromUtf8(t)), new QStandardItem(QStringLiteral("v"))});
    }
    return m;
}

QStringList firstColumn(const QAbstractItemModel& m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, 0).data().toString();
    return out;
}

TEST(SortProxy, FilterTruthTable)
{
    QObject owner;
    ZVMultiColumnSortProxyModel proxy;
    proxy.setSourceModel(fiveRows(&owner));
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Warning);
    const struct {
        int column;
        const char* pattern;
        QRegExp::PatternSyntax syntax;
        const char* rows;
    } cases[] = {
        {0, "", QRegExp::FixedString, "A a AB x.*y B"},
        {0, "A", QRegExp::FixedString, "A"},
        {0, "A", QRegExp::RegExp, "A AB"},
        {0, ".*", QRegExp::RegExp, "x.*y"},
        {0, ".*", QRegExp::FixedString, ""},
        {0, "a", QRegExp::Wildcard, "a"},
        {-1, "A", QRegExp::RegExp, ""},
        {1, "v", QRegExp::FixedString, "A a AB x.*y B"},
    };
    for (const auto& c : cases) {
        proxy.setFilter(c.column, QRegExp(QString::fromUtf8(c.pattern), Qt::CaseInsensitive, c.syntax));
        EXPECT_EQ(firstColumn(proxy).join(QLatin1Char(' ')), QString::fromUtf8(c.rows)) << c.pattern;
        for (int r = 0; r < proxy.rowCount(); ++r)
            EXPECT_EQ(proxy.headerData(r, Qt::Vertical).toString(), QString::number(r + 1));
    }
    // Two of five match: rows 1 and 2, and no empty extra row.
    proxy.setFilter(0, QRegExp(QStringLiteral("A"), Qt::CaseInsensitive, QRegExp::RegExp));
    EXPECT_EQ(proxy.rowCount(), 2);
    EXPECT_EQ(proxy.rowCount(proxy.index(0, 0)), 0);
    EXPECT_EQ(proxy.headerData(0, Qt::Horizontal).toString(), QStringLiteral("1"));
}

TEST(SortProxy, SortGoesToTheModelAndEveryShownRowStillMatches)
{
    ZVQueryLogAlarmModel model;
    model.setAlarmLogs({alarm("D", "M2", "a"), alarm("D", "M1", "b"), alarm("D", "M1", "c"), alarm("D", "M3", "d"),
                        alarm("D", "M1", "e")});
    model.setKeyOrder({ZVQueryLogAlarmModel::KeyMac, ZVQueryLogAlarmModel::KeyContent});
    model.updateModel();
    ZVMultiColumnSortProxyModel proxy;
    proxy.setSourceModel(&model);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Warning);
    proxy.setFilter(0, QRegExp(QStringLiteral("M1"), Qt::CaseInsensitive, QRegExp::FixedString));
    ASSERT_EQ(proxy.rowCount(), 3);
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        for (int col = 0; col < 3; ++col) {
            proxy.sort(col, order);
            ASSERT_EQ(proxy.rowCount(), 3);
            for (int r = 0; r < proxy.rowCount(); ++r)
                EXPECT_EQ(proxy.index(r, 0).data().toString(), QStringLiteral("M1"));
        }
    }
    proxy.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(firstColumn(proxy).size(), 3);
    EXPECT_EQ(proxy.index(0, 1).data().toString(), QStringLiteral("e"));
}

ZVLogProcess manyRuns(int n)
{
    ZVLogProcess out;
    for (int i = 0; i < n; ++i)
        out << run(QStringLiteral("D%1").arg(i % 3), QStringLiteral("M%1").arg(i % 5), QStringLiteral("F%1").arg(i % 4),
                   QStringLiteral("O%1").arg(i % 2), i % 6, i);
    return out;
}

// Every model behind a proxy, both watched by the tester, through the
// operations the tabs use.
TEST(LogModelContract, FourModelsAndTheProxy)
{
    ZVQueryLogProcessModel process;
    ZVQueryLogAbnormalModel abnormal;
    ZVQueryLogAlarmModel alarms;
    ZVQueryLogRuntimeModel runtime;
    QList<QAbstractItemModel*> models{&process, &abnormal, &alarms, &runtime};
    QList<ZVMultiColumnSortProxyModel*> proxies;
    QList<QAbstractItemModelTester*> testers;
    for (QAbstractItemModel* m : models) {
        auto* p = new ZVMultiColumnSortProxyModel(m);
        p->setSourceModel(m);
        proxies << p;
        testers << new QAbstractItemModelTester(m, QAbstractItemModelTester::FailureReportingMode::Fatal, m)
                << new QAbstractItemModelTester(p, QAbstractItemModelTester::FailureReportingMode::Fatal, m);
    }
    ZVAbnormalInfoList stops;
    ZVLogAlarmInfoList alarmList;
    ZVLogRuntimeInfoList periods;
    for (int i = 0; i < 40; ++i) {
        stops << stop(QStringLiteral("D%1").arg(i % 3), QStringLiteral("M%1").arg(i % 4), QStringLiteral("R%1").arg(i % 2), i);
        alarmList << alarm(QStringLiteral("D%1").arg(i % 3), QStringLiteral("M%1").arg(i % 4), QStringLiteral("A%1").arg(i % 5), i);
        periods << period(QStringLiteral("D%1").arg(i % 3), QStringLiteral("M%1").arg(i % 4), "b", "s", i, i, i);
    }
    process.setProcessLogs(manyRuns(60));
    abnormal.setAbnormalLogs(stops);
    alarms.setAlarmLogs(alarmList);
    runtime.setRuntimeLogs(periods);
    for (int mode : {0, 1, 2}) {
        process.setMode(mode);
        process.setKeys({2, 1, 3});
        process.setShowStop(true);
        process.updateModel();
        for (int c = 0; c < process.columnCount(); ++c)
            proxies[0]->sort(c, c % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    for (bool merge : {true, false}) {
        abnormal.setMerge(merge);
        abnormal.setKeyOrder({1, 2, 3});
        abnormal.updateModel();
        alarms.setMerge(merge);
        alarms.setKeyOrder({3, 2});
        alarms.updateModel();
        runtime.setMerge(merge);
        runtime.setShowProcessTime(merge);
        runtime.updateModel();
        for (int i = 1; i < 4; ++i)
            for (int c = 0; c < models[i]->columnCount(); ++c)
                proxies[i]->sort(c, Qt::DescendingOrder);
    }
    for (ZVMultiColumnSortProxyModel* p : proxies) {
        p->setFilter(0, QRegExp(QStringLiteral("1"), Qt::CaseInsensitive, QRegExp::RegExp));
        p->sort(0, Qt::AscendingOrder);
        p->setFilter(0, QRegExp());
    }
    // Off the GUI thread: the result is the in-place result, swapped in
    // with one reset; an older rebuild that ends later is dropped.
    process.setAsyncThreshold(-1);
    process.setMode(1);
    process.updateModel();
    const QStringList inPlace = rowsOf(process);
    process.setAsyncThreshold(0);
    QSignalSpy rebuilt(&process, &ZVLogTableModel::sRebuilt);
    process.setMode(0);
    process.updateModel(); // superseded
    process.setMode(1);
    process.updateModel();
    EXPECT_TRUE(process.rebuildPending());
    ASSERT_TRUE(rebuilt.wait(5000));
    EXPECT_FALSE(process.rebuildPending());
    EXPECT_EQ(rowsOf(process), inPlace);

    // Header sorts of many rows also run off the GUI thread: each model's
    // order equals the in-place order, the proxy's filter still holds, and
    // of two sorts started in a row only the newer lands.
    const std::function<void()> rebuild[] = {[&]() { process.updateModel(); }, [&]() { abnormal.updateModel(); },
                                             [&]() { alarms.updateModel(); }, [&]() { runtime.updateModel(); }};
    for (int i = 0; i < 4; ++i) {
        auto* m = static_cast<ZVLogTableModel*>(models[i]);
        ZVMultiColumnSortProxyModel* p = proxies[i];
        m->setAsyncThreshold(-1);
        p->setFilter(0, QRegExp());
        const int last = m->columnCount() - 1;
        rebuild[i]();
        p->sort(last, Qt::DescendingOrder);
        const QStringList wanted = rowsOf(*m);
        rebuild[i](); // the same rows in the same order again
        m->setAsyncThreshold(0);
        p->setFilter(0, QRegExp(QStringLiteral("1"), Qt::CaseInsensitive, QRegExp::RegExp));
        const QStringList filteredBefore = rowsOf(*p);
        QSignalSpy landed(m, &ZVLogTableModel::sRebuilt);
        p->sort(0, Qt::DescendingOrder); // superseded
        p->sort(last, Qt::DescendingOrder);
        EXPECT_TRUE(m->sortPending()) << i;
        EXPECT_EQ(rowsOf(*p), filteredBefore) << i; // nothing moves until the result lands
        ASSERT_TRUE(landed.wait(5000)) << i;
        EXPECT_FALSE(m->sortPending());
        EXPECT_EQ(rowsOf(*m), wanted) << i;
        EXPECT_EQ(landed.count(), 1) << i;
        for (int r = 0; r < p->rowCount(); ++r)
            EXPECT_TRUE(p->index(r, 0).data().toString().contains(QLatin1Char('1'))) << i << r;
    }
    // A rebuild (here the clear of a new query) started after a sort drops
    // the sort's result.
    QSignalSpy landed(&process, &ZVLogTableModel::sRebuilt);
    proxies[0]->sort(1, Qt::AscendingOrder);
    ASSERT_TRUE(process.sortPending());
    process.clear();
    EXPECT_FALSE(process.sortPending());
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(landed.count(), 0);
    EXPECT_EQ(process.rowCount(), 0);
    process.clear();
    qDeleteAll(testers);
}

} // namespace

// A filter over a source above the slice threshold: rows arrive in slices
// (in source order, the same rows a one-go filter finds), the model tester
// sees consistent inserts, and a reset of the source in the middle drops
// the old scan for a new one over the new rows.
TEST(SortProxy, LargeFilterArrivesInSlicesAndAResetRestartsIt)
{
    QObject owner;
    auto* source = new QStandardItemModel(0, 1, &owner);
    const auto fill = [&](int n, int every) {
        source->clear();
        source->setColumnCount(1);
        for (int i = 0; i < n; ++i)
            source->appendRow(new QStandardItem(i % every == 0 ? QStringLiteral("M7") : QStringLiteral("M%1").arg(i % 5 + 10)));
    };
    fill(3000, 3);
    ZVMultiColumnSortProxyModel oneGo;
    oneGo.setSliceThreshold(-1);
    oneGo.setSourceModel(source);
    oneGo.setFilter(0, QRegExp(QStringLiteral("M7"), Qt::CaseInsensitive, QRegExp::FixedString));
    ASSERT_EQ(oneGo.rowCount(), 1000);

    ZVMultiColumnSortProxyModel sliced;
    sliced.setSliceThreshold(100);
    sliced.setSourceModel(source);
    QAbstractItemModelTester tester(&sliced, QAbstractItemModelTester::FailureReportingMode::Warning);
    sliced.setFilter(0, QRegExp(QStringLiteral("M7"), Qt::CaseInsensitive, QRegExp::FixedString));
    EXPECT_TRUE(sliced.filterPending());
    EXPECT_EQ(sliced.rowCount(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sliced.filterPending(); }, 10000));
    ASSERT_EQ(sliced.rowCount(), 1000);
    for (int r = 0; r < sliced.rowCount(); r += 97)
        EXPECT_EQ(sliced.mapToSource(sliced.index(r, 0)).row(), oneGo.mapToSource(oneGo.index(r, 0)).row());

    // A new source content while a scan runs: only the new rows count.
    fill(3000, 3);
    ASSERT_TRUE(sliced.filterPending());
    fill(500, 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sliced.filterPending(); }, 10000));
    EXPECT_EQ(sliced.rowCount(), 100);
    for (int r = 0; r < sliced.rowCount(); ++r)
        EXPECT_EQ(sliced.index(r, 0).data().toString(), QStringLiteral("M7"));
}
