// The abnormal-stop, alarm and run-time models without a window.
#include <gtest/gtest.h>

#include "logrecords.h"
#include "logtable.h"
#include "zvquerylogabnormalmodel.h"
#include "zvquerylogalarmmodel.h"
#include "zvquerylogruntimemodel.h"
#include "dklogrecords.h"

#include <QCoreApplication>

#include "one_text_translator.h"

using namespace logtest;
using AM = ZVQueryLogAbnormalModel;
using LM = ZVQueryLogAlarmModel;
using RM = ZVQueryLogRuntimeModel;

namespace {

template <typename Model>
void chooseKeyed(Model& m, bool merge, QList<int> keys)
{
    m.setMerge(merge);
    m.setKeyOrder(keys);
    m.updateModel();
}

TEST(AbnormalModel, MergeSumsHandlingTime)
{
    AM m;
    m.setAbnormalLogs({stop("D1", "M1", "断线", 60), stop("D1", "M1", "缺料", 120), stop("D1", "M1", "断线", 3600)});
    chooseKeyed(m, true, {AM::KeyDate, AM::KeyMac});
    EXPECT_EQ(headersOf(m), (QStringList{"日期", "设备", "次数", "处理时长"}));
    EXPECT_EQ(rowsOf(m), (QStringList{"D1|M1|3|01:03:00"}));
    // Two keys: only the keys' fields are carried.
    EXPECT_TRUE(m.rows()[0].reason.isEmpty());
}

TEST(AbnormalModel, ThreeKeysNestMachineCellsInsideTheDay)
{
    AM m;
    m.setAbnormalLogs({stop("D1", "M1", "R1", 1), stop("D1", "M2", "R1", 1), stop("D1", "M1", "R2", 1),
                       stop("D2", "M1", "R1", 1)});
    chooseKeyed(m, true, {AM::KeyDate, AM::KeyMac, AM::KeyReason});
    EXPECT_EQ(rowsOf(m), (QStringList{"D1|M1|R1|1|00:00:01", "D1|M1|R2|1|00:00:01", "D1|M2|R1|1|00:00:01",
                                      "D2|M1|R1|1|00:00:01"}));
    EXPECT_EQ(cellsOf(m.mergedCells()), (QStringList{"0,1,2,1", "0,0,3,1"}));
    EXPECT_EQ(m.groupMode(), 1);
}

TEST(AbnormalModel, OneKeyKeepsFirstAppearanceAndTwoKeysSortByTheFirstOnly)
{
    AM m;
    m.setAbnormalLogs({stop("D2", "MB", "R", 1), stop("D1", "MA", "R", 1), stop("D3", "MB", "R", 1)});
    chooseKeyed(m, true, {AM::KeyMac});
    EXPECT_EQ(rowsOf(m), (QStringList{"MB|2|00:00:02", "MA|1|00:00:01"}));
    EXPECT_TRUE(m.mergedCells().isEmpty());
    chooseKeyed(m, true, {AM::KeyMac, AM::KeyDate}); // group mode 3
    EXPECT_EQ(m.groupMode(), 3);
    EXPECT_EQ(rowsOf(m), (QStringList{"MA|D1|1|00:00:01", "MB|D2|1|00:00:01", "MB|D3|1|00:00:01"}));
    EXPECT_EQ(cellsOf(m.mergedCells()), (QStringList{"1,0,2,1"}));
}

TEST(AbnormalModel, DetailShowsClocksOnlyWithTheDateKey)
{
    AM m;
    m.setAbnormalLogs({stop("2024-03-01", "M1", "R", 86400, "07:08:09")});
    m.setShowInplaceTime(true);
    chooseKeyed(m, false, {AM::KeyMac, AM::KeyReason});
    EXPECT_EQ(headersOf(m), (QStringList{"设备", "原因", "开始时间", "到位时间", "结束时间", "处理时长"}));
    EXPECT_EQ(rowsOf(m), (QStringList{"M1|R|2024-03-01 07:08:09|2024-03-01 08:01:00|2024-03-01 08:02:00|00:00:00(+1)"}));
    chooseKeyed(m, false, {AM::KeyDate, AM::KeyReason});
    EXPECT_EQ(rowsOf(m), (QStringList{"2024-03-01|R|07:08:09|08:01:00|08:02:00|00:00:00(+1)"}));
    m.sort(42, Qt::AscendingOrder);
    EXPECT_EQ(m.rowCount(), 1);
}

TEST(AlarmModel, ColumnsPerMode)
{
    LM m;
    m.setAlarmLogs({alarm("2024-03-01", "M1", "断线", 90000, "10:02:11")});
    m.setShowSolveTime(true);
    chooseKeyed(m, true, {LM::KeyContent});
    EXPECT_EQ(headersOf(m), (QStringList{"报警内容", "次数"}));
    chooseKeyed(m, false, {LM::KeyDate, LM::KeyContent});
    EXPECT_EQ(rowsOf(m), (QStringList{"2024-03-01|断线|10:02:11|2024-03-01 09:10:00|01:00:00(+1)"}));
    m.setShowSolveTime(false);
    chooseKeyed(m, false, {LM::KeyContent});
    EXPECT_EQ(rowsOf(m), (QStringList{"断线|2024-03-01 10:02:11"}));
}

TEST(AlarmModel, ContentThenMachineMergesByText)
{
    LM m;
    m.setAlarmLogs({alarm("D", "M2", "断线"), alarm("D", "M1", "缺底线"), alarm("D", "M1", "断线"),
                    alarm("D", "M2", "断线")});
    chooseKeyed(m, true, {LM::KeyContent, LM::KeyMac}); // group mode 6
    EXPECT_EQ(m.groupMode(), 6);
    EXPECT_EQ(rowsOf(m), (QStringList{"断线|M2|2", "断线|M1|1", "缺底线|M1|1"}));
    EXPECT_EQ(cellsOf(m.mergedCells()), (QStringList{"0,0,2,1"}));
    m.sort(2, Qt::AscendingOrder);
    EXPECT_EQ(rowsOf(m), (QStringList{"断线|M1|1", "缺底线|M1|1", "断线|M2|2"}));
    EXPECT_TRUE(m.mergedCells().isEmpty());
    m.clear();
    m.updateModel();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(headersOf(m), (QStringList{"报警内容", "设备", "次数"}));
}

TEST(RuntimeModel, MergeTakesEarliestBootLatestShutdownAndSums)
{
    RM m;
    m.setRuntimeLogs({period("D1", "M1", "08:00:00", "12:00:00", 3600, 60, 1),
                      period("D1", "M1", "13:00:00", "18:30:00", 86400, 30, 2),
                      period("D1", "M0", "09:00:00", "10:00:00", 10)});
    m.setMerge(true);
    m.setShowProcessTime(true);
    m.setShowAbnormalTime(true);
    m.updateModel();
    EXPECT_EQ(rowsOf(m), (QStringList{"M0|D1|09:00:00|10:00:00|00:00:10|00:00:00|00:00:00",
                                      "M1|D1|08:00:00|18:30:00|01:00:00(+1)|00:01:30|00:00:03"}));
    EXPECT_TRUE(m.mergedCells().isEmpty());
    m.setDateFirst(true);
    m.updateModel();
    EXPECT_EQ(headersOf(m).mid(0, 2), (QStringList{"日期", "设备名称"}));
    EXPECT_EQ(cellsOf(m.mergedCells()), (QStringList{"0,0,2,1"}));
}

TEST(RuntimeModel, MachineFirstSpansPerMachineAndSortsDatesFirst)
{
    RM m;
    m.setRuntimeLogs({period("D2", "B", "b", "s", 50), period("D1", "B", "b", "s", 10), period("D1", "A", "b", "s", 30),
                      period("D2", "A", "b", "s", 20)});
    m.setMerge(true);
    m.setShowAbnormalTime(true);
    m.updateModel();
    EXPECT_EQ(headersOf(m).size(), 6);
    EXPECT_EQ(headersOf(m).last(), QStringLiteral("异常时长"));
    EXPECT_EQ(cellsOf(m.mergedCells()), (QStringList{"0,0,2,1", "2,0,2,1"}));
    m.sort(4, Qt::DescendingOrder); // dates descending, then run time descending
    EXPECT_EQ(rowsOf(m).join(QLatin1Char(';')),
              QStringLiteral("B|D2|b|s|00:00:50|00:00:00;A|D2|b|s|00:00:20|00:00:00;A|D1|b|s|00:00:30|00:00:00;"
                             "B|D1|b|s|00:00:10|00:00:00"));
    EXPECT_TRUE(m.mergedCells().isEmpty());
}

TEST(RuntimeModel, UnmergedKeepsServerOrder)
{
    RM m;
    m.setRuntimeLogs({period("D2", "B", "b1", "s1", 1), period("D1", "B", "b2", "s2", 2), period("D2", "B", "b3", "s3", 3)});
    m.updateModel();
    EXPECT_EQ(headersOf(m), (QStringList{"设备名称", "日期", "开机时间", "关机时间", "运行时间"}));
    EXPECT_EQ(rowsOf(m), (QStringList{"B|D2|b1|s1|00:00:01", "B|D1|b2|s2|00:00:02", "B|D2|b3|s3|00:00:03"}));
    EXPECT_FALSE(m.index(0, 5).data().isValid());
}

} // namespace


// A stop the server names in Chinese reads on the log pages as the day
// page names it, in the UI's language, listed or merged by reason, also in
// rows listed before a language switch; a name the workshop gave a stop of
// its own stays as it came.
TEST(AbnormalModel, StopsReadAsTheDayPageNamesThem)
{
    const QList<zv_abnormal_info> logs{stop("D1", "M1", "抛线", 60), stop("D1", "M1", "自定义停机", 120),
                                       stop("D1", "M2", "抛线", 30)};
    const auto column = [](const AM& m, int c) {
        QStringList texts;
        for (int r = 0; r < m.rowCount(); ++r)
            texts << m.data(m.index(r, c)).toString();
        return texts;
    };
    AM listed;
    listed.setAbnormalLogs(logs);
    chooseKeyed(listed, false, {AM::KeyDate, AM::KeyMac, AM::KeyReason});
    AM merged;
    merged.setAbnormalLogs(logs);
    chooseKeyed(merged, true, {AM::KeyReason});
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Chinese");
        OneTextTranslator translator("ZVMacPage", QStringLiteral("抛线"), QStringLiteral("Thread throw"));
        if (english)
            QCoreApplication::installTranslator(&translator);
        const QString thrown = english ? QStringLiteral("Thread throw") : QStringLiteral("抛线");
        EXPECT_EQ(column(listed, 2), (QStringList{thrown, "自定义停机", thrown}));
        EXPECT_EQ(column(merged, 0), (QStringList{thrown, "自定义停机"}));
        EXPECT_EQ(column(merged, 1), (QStringList{"2", "1"}));
        EXPECT_EQ(DKLogRecords::abnormalRows(logs).value(0).texts.value(2), thrown);
        QCoreApplication::removeTranslator(&translator);
    }
}
