// The OEE table model: its columns, texts, switches and filter, checked
// with Qt's model tester attached throughout.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "oeerecords.h"
#include "oeetableexport.h"
#include "oeetableviewmodel.h"

using oeetest::record;

namespace {

QStringList row(const OEETableViewModel& model, int r)
{
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c)
        out.append(model.data(model.index(r, c)).toString());
    return out;
}

QStringList headers(const OEETableViewModel& model)
{
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c)
        out.append(model.headerData(c, Qt::Horizontal).toString());
    return out;
}

class OeeTableModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        day.workInterval = 480;
        // A: planned X 30 and Z 15, stops 断线 1800 s, 抛线 0; processing 5 h.
        day.macDatas.insert("A", record({18000}, {{"断线", 1800}, {"抛线", 0}}, {{"X", 30}, {"Z", 15}}, 36000));
        // B: running only; C: nothing at all; D has no record.
        day.macDatas.insert("B", record({}, {{"断线", 0}, {"抛线", 0}}, {{"Y", 60}}, 600));
        day.macDatas.insert("C", record({}, {{"断线", 0}, {"抛线", 0}}));
        model.initTableData(100.0, {"A", "B", "C", "A", "D"}, {{"A", "A-01"}, {"B", "B-01"}}, day,
                            {"断线", "抛线"}, false, false, false);
    }

    oee_date_data day;
    OEETableViewModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

TEST_F(OeeTableModelTest, FreshModelHasTheTenHeadersAndNoRows)
{
    OEETableViewModel fresh;
    EXPECT_EQ(fresh.rowCount(), 0);
    EXPECT_EQ(headers(fresh), (QStringList{"设备", "计划上班时间(分钟)", "实际运行时间(分钟)", "实际加工用时(分钟)",
                                           "计划停机时间", "非计划停机时间", "设备可用率", "设备性能效率",
                                           "品质通过率", "OEE"}));
    EXPECT_EQ(fresh.headerData(10, Qt::Horizontal).toString(), "Col 11");
    EXPECT_EQ(fresh.headerData(0, Qt::Vertical).toString(), "1");
    EXPECT_EQ(fresh.headerData(0, Qt::Vertical, Qt::TextAlignmentRole).toInt(), 0x84);
    EXPECT_EQ(fresh.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 0x84 | Qt::TextWordWrap);
}

TEST_F(OeeTableModelTest, RowsAreTheUuidsOnceEachWithNamesFiguresAndAnEmptyRecord)
{
    ASSERT_EQ(model.rowCount(), 4); // the second A is dropped
    // L = 480 - 45 = 435, O = 435 - 30 = 405: A = 93.10%, P = 300/405.
    EXPECT_EQ(row(model, 0), (QStringList{"A-01", "480", "600", "300.00", "45.00", "30.00", "93.10%", "74.07%",
                                          "100.00%", "68.97%"}));
    EXPECT_EQ(row(model, 3), (QStringList{"D", "480", "0", "0", "0", "0", "100.00%", "0.00%", "100.00%",
                                          "0.00%"}));
    EXPECT_EQ(model.data(model.index(0, 1)).type(), QVariant::Double);
    EXPECT_EQ(model.data(model.index(0, 2)).type(), QVariant::Double);
    EXPECT_EQ(model.data(model.index(2, 0), Qt::UserRole + 1).toString(), "C");
    EXPECT_FALSE(model.data(model.index(2, 1), Qt::UserRole + 1).isValid());
    EXPECT_FALSE(model.data(model.index(4, 0)).isValid());
    EXPECT_FALSE(model.setHeaderData(0, Qt::Vertical, "x"));
    EXPECT_FALSE(model.setHeaderData(10, Qt::Horizontal, "x"));
    EXPECT_TRUE(model.setHeaderData(9, Qt::Horizontal, "x"));
    EXPECT_FALSE(model.insertRows(0, 1));
    EXPECT_FALSE(model.removeRows(0, 1));
}

TEST_F(OeeTableModelTest, DetailColumnsFollowTheSwitchesAndItemNames)
{
    model.setPlanShutDetail(true);
    // Planned items from the records in key order; Z counts in the total.
    EXPECT_EQ(headers(model).mid(4, 4), (QStringList{"X", "Z", "Y", "总计"}));
    EXPECT_EQ(row(model, 0).mid(4, 4), (QStringList{"30.00", "15.00", "0.00", "45.00"}));
    model.setPlanOutShutDetail(true);
    EXPECT_EQ(headers(model).mid(8, 3), (QStringList{"断线", "抛线", "总计"}));
    EXPECT_EQ(row(model, 0).mid(8, 3), (QStringList{"30.00", "0", "30.00"}));
    EXPECT_EQ(model.columnCount(), 15);

    model.renamePlanShutItem("X", "X2");
    model.renamePlanOutShutItems({"断线", "抛线"}, {"断线2", "抛线"});
    EXPECT_EQ(headers(model).mid(4, 1), QStringList{"X2"});
    EXPECT_EQ(headers(model).mid(8, 2), (QStringList{"断线2", "抛线"}));
    model.removePlanShutItems({"X2", "Y", "Z"});
    EXPECT_EQ(headers(model).mid(4, 2), (QStringList{"计划停机时间", "断线2"}));

    // A detail switch without item names keeps the single column.
    OEETableViewModel bare;
    bare.initTableData(100, {"A"}, {}, day, {}, false, true, true);
    EXPECT_EQ(headers(bare).mid(4, 4), (QStringList{"X", "Z", "总计", "非计划停机时间"}));
}

TEST_F(OeeTableModelTest, ValidDataFilterKeepsRunningOrProcessingMachines)
{
    model.setValidData(true);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.uuidAt(0), "A");
    EXPECT_EQ(model.uuidAt(1), "B");
    model.setValidData(false);
    EXPECT_EQ(model.rowCount(), 4);

    // An update while filtering filters the new records again: C starts
    // running and comes in, B's row stays.
    model.setValidData(true);
    oee_date_data next = day;
    next.macDatas["C"].runTime = 60;
    model.updateTableData(next);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.uuidAt(2), "C");
    EXPECT_EQ(model.data(model.index(2, 2)).toDouble(), 1.0);
    // And switching off shows the updated records, not the loaded ones.
    model.setValidData(false);
    EXPECT_EQ(model.data(model.index(2, 2)).toDouble(), 1.0);

    model.clearTableData();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(OeeTableModelTest, UnplannedColumnsTakeEntriesByPosition)
{
    oee_date_data odd = day;
    odd.macDatas["A"].planOutShuts = {{"抛线", 120}}; // one entry, another name
    model.initTableData(95.5, {"A"}, {}, odd, {"断线", "抛线"}, false, false, true);
    EXPECT_EQ(row(model, 0).mid(4, 4), (QStringList{"45.00", "2.00", "0", "2.00"}));
    EXPECT_EQ(row(model, 0).at(8 + 2), "95.50%");
}

TEST_F(OeeTableModelTest, ExportStateIsCopiedOut)
{
    QStringList h, uuids, planNames, outNames;
    QMap<QString, QString> names;
    oee_date_data data;
    bool pd = true, od = true;
    double q = 0;
    model.getTableData(h, names, uuids, data, pd, od, planNames, outNames, q);
    EXPECT_EQ(h.size(), 10);
    EXPECT_EQ(uuids, (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(data.macDatas.size(), 3);
    EXPECT_FALSE(pd);
    EXPECT_EQ(planNames, (QStringList{"X", "Z", "Y"}));
    EXPECT_EQ(outNames, (QStringList{"断线", "抛线"}));
    EXPECT_EQ(q, 100.0);
}

// The workbook holds the table as shown, detail columns included: each
// planned item's minutes and each unplanned item's seconds as minutes. Run
// minutes are a number on screen and a fixed text in the file, and a
// machine without a name is an empty cell there rather than its uuid.
TEST_F(OeeTableModelTest, ExportRowsAreTheShownCellsWithBothDetails)
{
    model.setPlanShutDetail(true);
    model.setPlanOutShutDetail(true);
    const QList<QStringList> out = oeetableexport::rows(oeetableexport::snapshot(model));
    ASSERT_EQ(out.size(), model.rowCount() + 1);
    EXPECT_EQ(out.at(0), headers(model));
    EXPECT_EQ(out.at(1), (QStringList{"A-01", "480", "600.00", "300.00", "30.00", "15.00", "0.00", "45.00", "30.00",
                                      "0", "30.00", "93.10%", "74.07%", "100.00%", "68.97%"}));
    for (int r = 0; r < model.rowCount(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(out.at(r + 1).mid(3), row(model, r).mid(3));
    }
    EXPECT_EQ(out.at(3).at(0), "");
    EXPECT_EQ(out.at(4).at(0), "");
}

// A rename naming one item more often than the table has columns of that
// name: the extra entries rename nothing, least of all the first column
// again.
TEST_F(OeeTableModelTest, ExtraOldNamesOfARenameLeaveTheColumnsAlone)
{
    model.setPlanOutShutDetail(true);
    model.renamePlanOutShutItems({"断线", "断线", "断线"}, {"X", "Y", "Z"});
    EXPECT_EQ(headers(model).mid(5, 2), (QStringList{"X", "抛线"}));
}
