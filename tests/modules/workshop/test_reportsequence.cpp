// A long seeded run of the host's calls (production reports, states, day
// changes, reloads, plan edits, date queries, sorts, regrouping, picks and
// scrolling) against the dashboard: after every step what the views show
// must be what a build from scratch of the same rows shows, the rows must
// be credited as a pass over all of them credits them, and the notices
// must be those a full recount announces.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <random>

#include "workshop_testing.h"
#include "workshopplanstatistics.h"
#include "zvitempixmaptext.h"
#include "zvtablemodel.h"
#include "zvtableplanmodel.h"
#include "zvtableviewplanpage.h"
#include "zvtableviewplanpage_form.h"
#include "zvtableviewwidget.h"
#include "zvworkshophorizontalbarchart.h"
#include "zvworkshopmanagemainpage.h"
#include "zvworkshopmanagemainpage_form.h"
#include "zvworkshopplanratepage.h"
#include "zvworkshopplantable.h"
#include "zvworkshopverticalbarchart.h"

using namespace zvworkshop;
using namespace workshoptest;

namespace {

// Rows as text, records included (a record map compares only by identity
// inside a QVariant).
QString dump(const QVariantList& rows)
{
    QStringList out;
    for (const QVariant& v : rows) {
        const QVariantList row = v.toList();
        QStringList fields;
        for (int i = 0; i < row.size(); ++i) {
            if (i == PlanRow::Records && row.at(i).canConvert<RecordMap>()) {
                const RecordMap records = row.at(i).value<RecordMap>();
                QStringList r;
                for (auto it = records.cbegin(); it != records.cend(); ++it)
                    r << it.key() + QLatin1Char('=') + QString::number(it.value());
                fields << QLatin1Char('{') + r.join(QLatin1Char(',')) + QLatin1Char('}');
            } else if (row.at(i).type() == QVariant::List) {
                fields << QLatin1Char('[') + dump(row.at(i).toList()) + QLatin1Char(']');
            } else {
                fields << row.at(i).toString();
            }
        }
        out << fields.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
}

// Every cell the view's model shows, row by row.
QStringList shown(const QAbstractItemModel& model, int role = Qt::DisplayRole)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.index(r, c).data(role).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QString keysOf(const QAbstractItemModel& model, int row, int keyCount)
{
    QStringList keys;
    for (int c = 0; c < keyCount; ++c)
        keys << model.index(row, c).data().toString();
    return keys.join(QLatin1Char('|'));
}

class Feed
{
public:
    explicit Feed(unsigned seed)
        : rng(seed)
    {
    }

    std::mt19937 rng;
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(int percent) { return pick(100) < percent; }

    QStringList machines{"m0", "m1", "m2", "m3", "m4", "m5", "m6"};
    QStringList files{"f0", "f1", "f2"};
    int serial = 0;

    // (order, file, machine) stays unique, so each row of the finest
    // grouping is known by its keys.
    QVariantList dayRows(const QString& date)
    {
        QVariantList rows;
        QSet<QString> taken;
        const int orders = 3 + pick(4);
        for (int o = 0; o < orders; ++o) {
            const QString order = QStringLiteral("O%1").arg(o);
            const int notify = chance(50) ? 0 : 30 + pick(60);
            for (int n = 1 + pick(4); n > 0; --n) {
                const QString uuid = machines.at(pick(machines.size()));
                const QString file = files.at(pick(files.size()));
                if (taken.contains(order + file + uuid))
                    continue;
                taken.insert(order + file + uuid);
                const int ordered = chance(10) ? 0 : 5 + pick(60);
                rows << planRow(order, uuid, file, ordered, pick(ordered / 2 + 1), notify,
                                chance(50) ? QStringLiteral("G0") : QStringLiteral("G1"), {},
                                names.value(uuid, uuid.toUpper()), date);
            }
        }
        // Mostly a second order of a file that a machine already makes:
        // the two share that file's records.
        if (!rows.isEmpty() && chance(70)) {
            const QVariantList first = rows.at(pick(rows.size())).toList();
            const QString uuid = textAt(first, PlanRow::Uuid);
            const int ordered = 5 + pick(60);
            rows << planRow(QStringLiteral("S%1").arg(orders), uuid, textAt(first, PlanRow::File), ordered,
                            pick(ordered / 2 + 1), 0, QStringLiteral("G0"), {}, names.value(uuid, uuid.toUpper()),
                            date);
        }
        return rows;
    }

    // A machine's report: its whole day so far, per file, with a new
    // record now and then; the host's count is often missing (0).
    QVariantList report(const QString& uuid, const QString& day)
    {
        QVariantList values;
        QStringList reported = files;
        reported << QStringLiteral("fx");
        std::shuffle(reported.begin(), reported.end(), rng);
        for (const QString& file : reported.mid(0, 1 + pick(3))) {
            Records& records = cumulative[uuid][file];
            if (chance(70)) {
                ++serial;
                records.insert(QStringLiteral("%1 %2:%3:%4")
                                   .arg(day)
                                   .arg(8 + serial / 3600 % 10, 2, 10, QLatin1Char('0'))
                                   .arg(serial / 60 % 60, 2, 10, QLatin1Char('0'))
                                   .arg(serial % 60, 2, 10, QLatin1Char('0')),
                               1 + pick(6));
            }
            int sum = 0;
            for (int p : records)
                sum += p;
            values << processRow(file, records, chance(50) ? 0 : sum + pick(3));
        }
        return values;
    }

    QMap<QString, QMap<QString, Records>> cumulative;
    QMap<QString, QString> names;
};

} // namespace

namespace {

void runSequence(unsigned seed, int* reports, int* moves)
{
    QDateTime now = at("2024-05-07 10:00:00");
    PinnedClock clock{now};
    clearNotices();
    Feed run(seed);
    ZVWorkshopManageMainPage page;

    QString day = QLocale::c().toString(now.date(), QStringLiteral("yyyy-MM-dd"));
    QDate rowsDay = now.date();
    QVariantList macInfo;
    for (const QString& uuid : run.machines)
        macInfo << macRow(uuid, uuid.toUpper(), 1);
    auto reload = [&] {
        page.initDatas(QVariantList{QVariant(run.dayRows(day)), 0, 123, 1}, macInfo, {}, "08:00:00", "18:00:00", 600);
        rowsDay = now.date();
    };
    reload();

    ZVTableViewPlanPage* planPage = page.planPage();
    const Ui_ZVTableViewPlanPage* form = planPage->form();
    QTableView* planView = form->tableView;
    ZVTablePlanModel* planModel = planPage->planModel();
    ZVTableSortProxyModel* proxy = planPage->proxyModel();
    planPage->resize(900, 260); // fewer rows than the day has: the view scrolls
    planPage->show();
    ZVWorkshopPlanTable* podium = page.form()->dockWidgetContents_table;
    ZVTableModel* table = podium->model();
    QTableView* tableView = podium->table()->tableView();

    // What the notices should be: the rules of a full recount.
    QSet<QString> announced;
    QDate announcedDay;
    auto expectRecount = [&](QList<QPair<QString, QString>>* expected) {
        const PlanStatistics stats = computePlanStatistics(page.planDatas(), now.date());
        if (announcedDay != now.date()) {
            announced.clear();
            announcedDay = now.date();
        }
        for (int i = 0; i < stats.noticeOrders.size(); ++i)
            if (!announced.contains(stats.noticeOrders.at(i)))
                expected->append(stats.notices.at(i));
        announced = QSet<QString>(stats.noticeOrders.cbegin(), stats.noticeOrders.cend());
    };
    {
        QList<QPair<QString, QString>> ignored;
        expectRecount(&ignored);
    }

    // The plan page holds the dashboard's rows of today (given at a reload,
    // or answered for today with the dashboard's figures) and no local edit
    // since: both must then show the same pieces for every order.
    bool pageHoldsDashboardRows = true;
    auto producedByRow = [](const QVariantList& rows) {
        QMap<QString, int> out;
        for (const QVariant& v : rows) {
            const QVariantList row = v.toList();
            out.insert(textAt(row, PlanRow::Order) + '|' + textAt(row, PlanRow::Uuid) + '|' + textAt(row, PlanRow::File),
                       intAt(row, PlanRow::Produced));
        }
        return out;
    };

    QStringList lastShownKeys; // the plan page's rows by keys, as last shown
    for (int r = 0; r < planModel->rowCount(); ++r)
        lastShownKeys << keysOf(*planModel, r, planModel->groupKeys().size());

    for (int step = 0; step < 600; ++step) {
        // The views lay out between two calls of the host, as the event
        // loop has them do.
        QCoreApplication::processEvents();
        clearNotices();
        const QVariantList mainBefore = page.planDatas();
        const QVariantList pageBefore = planModel->planDatas();
        QVariantList mainExpected = mainBefore;
        QVariantList pageExpected = pageBefore;
        QList<QPair<QString, QString>> noticesExpected;
        bool checkRows = false;     // the step credits rows: compare them with a full pass
        bool keepsPicks = true;     // picks and scroll stay (nothing was built anew)
        const int keyCount = planModel->groupKeys().size();
        const QModelIndexList picked = planView->selectionModel()->selectedRows();
        const QString pickedKeys =
            picked.isEmpty() ? QString() : keysOf(*planModel, proxy->mapToSource(picked.first()).row(), keyCount);
        const QModelIndexList tablePicked = tableView->selectionModel()->selectedRows();
        const QString tablePickedUuid =
            tablePicked.isEmpty() ? QString() : tablePicked.first().data(Qt::DecorationRole).toString();
        const int scroll = planView->verticalScrollBar()->value();
        QString what;

        const int op = run.pick(100);
        if (op < 50) {
            const QString uuid = run.chance(90) ? run.machines.at(run.pick(run.machines.size())) : "stranger";
            const QVariantList values = run.report(uuid, day);
            what = QStringLiteral("report %1: %2").arg(uuid, dump(values));
            checkRows = true;
            if (rowsDay == now.date() && hasMachineRows(mainBefore, uuid)) {
                ++*reports;
                creditMacProcess(mainExpected, uuid, values);
                if (planPage->shownDate() == day) {
                    takeRecordsAsCounted(pageExpected, uuid, values);
                    creditMacProcess(pageExpected, uuid, values);
                }
            }
            page.updateMacProcess(uuid, values);
            if (rowsDay == now.date() && hasMachineRows(mainBefore, uuid))
                expectRecount(&noticesExpected);
        } else if (op < 56) {
            const QString uuid = run.machines.at(run.pick(run.machines.size()));
            const QString name = run.chance(50) ? uuid.toUpper() : QStringLiteral("%1-%2").arg(uuid.toUpper()).arg(step);
            run.names.insert(uuid, name);
            what = QStringLiteral("state %1 %2").arg(uuid, name);
            page.updateMacState(uuid, run.pick(4), name);
        } else if (op < 68) {
            // Mostly on the figures a report changes.
            const int columns = planModel->columnCount();
            const int column = run.chance(70) ? columns - 1 - run.pick(2) : run.pick(columns);
            const Qt::SortOrder order = run.chance(50) ? Qt::AscendingOrder : Qt::DescendingOrder;
            what = QStringLiteral("sort %1 %2").arg(column).arg(int(order));
            planView->sortByColumn(column, order);
        } else if (op < 71) {
            QCheckBox* boxes[] = {form->checkBox_plan, form->checkBox_file, form->checkBox_mac};
            QCheckBox* box = boxes[run.pick(3)];
            what = QStringLiteral("group box %1").arg(box->text());
            box->click();
            keepsPicks = false;
        } else if (op < 77) {
            what = QStringLiteral("pick and scroll");
            if (proxy->rowCount() > 0)
                planView->selectRow(run.pick(proxy->rowCount()));
            if (table->rowCount() > 0)
                tableView->selectRow(run.pick(table->rowCount()));
            QScrollBar* bar = planView->verticalScrollBar();
            bar->setValue(bar->minimum() + run.pick(bar->maximum() - bar->minimum() + 1));
            keepsPicks = false;
        } else if (op < 80) {
            what = QStringLiteral("filter");
            form->lineEdit_filter->setText(run.chance(40) || proxy->rowCount() == 0
                                               ? QString()
                                               : proxy->index(run.pick(proxy->rowCount()), 0).data().toString());
            form->btnQuery->click();
            keepsPicks = false;
        } else if (op < 82) {
            what = QStringLiteral("page to another day");
            form->pushButton_prev->click();
        } else if (op < 85) {
            // Back to today, with the host's answer: rows without records.
            what = QStringLiteral("page to today with the answer");
            form->pushButton->click();
            QVariantList answer;
            for (const QVariant& v : page.planDatas())
                answer << QVariant(v.toList().mid(0, PlanRow::Records));
            if (rowsDay == now.date()) {
                page.queryDatePlan(day, answer);
                pageHoldsDashboardRows = true;
            }
            keepsPicks = false;
        } else if (op < 89) {
            what = QStringLiteral("local plan edit");
            const int kind = run.pick(3);
            if (kind == 0) {
                planPage->addPlanRow(day, planRow(QStringLiteral("N%1").arg(step), run.machines.at(run.pick(7)), "f0",
                                                  10 + run.pick(20), 0, 0, "G0", {}, QString(), day));
            } else if (!pageBefore.isEmpty()) {
                const QVariantList row = pageBefore.at(run.pick(pageBefore.size())).toList();
                if (kind == 1)
                    planPage->deletePlanRows(day, textAt(row, PlanRow::Order));
                else
                    planPage->editPlanRows(day, textAt(row, PlanRow::Order), QStringLiteral("E%1").arg(step),
                                           textAt(row, PlanRow::File), textAt(row, PlanRow::File), {});
            }
            pageHoldsDashboardRows = false;
            keepsPicks = false;
        } else if (op < 93) {
            what = QStringLiteral("reload");
            reload();
            pageHoldsDashboardRows = true;
            expectRecount(&noticesExpected);
            keepsPicks = false;
        } else if (op < 94) {
            // Midnight: reports of the new day wait for its rows.
            what = QStringLiteral("next day");
            now = now.addDays(1);
            clock.set(now);
            day = QLocale::c().toString(now.date(), QStringLiteral("yyyy-MM-dd"));
            run.cumulative.clear();
        } else if (op < 96) {
            what = QStringLiteral("session ends");
            page.forgetAnnouncedOrders();
            announced.clear();
        } else {
            what = QStringLiteral("group rename");
            page.updateLv1Name(QStringLiteral("G0"), QStringLiteral("G1"));
            expectRecount(&noticesExpected);
        }
        SCOPED_TRACE(QStringLiteral("step %1: %2").arg(step).arg(what).toStdString());

        // The rows as a full pass credits them.
        if (checkRows) {
            ASSERT_EQ(dump(page.planDatas()).toStdString(), dump(mainExpected).toStdString());
            ASSERT_EQ(dump(planModel->planDatas()).toStdString(), dump(pageExpected).toStdString());
        }
        if (pageHoldsDashboardRows && rowsDay == now.date() && planPage->shownDate() == day) {
            ASSERT_EQ(producedByRow(planModel->planDatas()), producedByRow(page.planDatas()));
        }

        // The per-machine table and its podium, as built from the same counts.
        ZVTableModel fresh;
        fresh.initHeaders();
        fresh.setMacDatas(table->macDatas());
        ASSERT_EQ(shown(*table), shown(fresh));
        ASSERT_EQ(shown(*table, Qt::DecorationRole), shown(fresh, Qt::DecorationRole));
        for (int r = 0; r < 3; ++r) {
            QString name;
            int produced = 0;
            fresh.getRowInfo(r, name, produced);
            EXPECT_EQ(podium->place(r)->text(),
                      name.isEmpty() ? QString() : name + QLatin1Char('\n') + QString::number(produced));
        }

        // The bars and the ring, as a full recount of the rows gives them.
        const PlanStatistics stats = computePlanStatistics(page.planDatas(), now.date());
        ASSERT_EQ(dump(page.form()->dockWidgetContents_datePlanTotalProgress->data()).toStdString(),
                  dump(stats.orderBars).toStdString());
        ASSERT_EQ(dump(page.form()->dockWidgetContents_planState->data()).toStdString(),
                  dump(stats.groupBars).toStdString());
        EXPECT_EQ(page.form()->dockWidgetContents_planRate->total(), saturated(stats.totalOrdered));
        EXPECT_EQ(page.form()->dockWidgetContents_planRate->completed(), saturated(stats.totalProduced));
        EXPECT_EQ(postedNotices(), noticesExpected);

        // The plan-order page: the groups of a fresh build, in group order,
        // or, after a header click, sorted stably from the order shown.
        ZVTablePlanModel rebuilt;
        rebuilt.setGroupKeys(planModel->groupKeys());
        rebuilt.applyGroupKeys();
        rebuilt.setPlanDatas(planModel->planDatas());
        const int keys = planModel->groupKeys().size();
        QHash<QString, int> rebuiltRow;
        for (int r = 0; r < rebuilt.rowCount(); ++r)
            rebuiltRow.insert(keysOf(rebuilt, r, keys), r);
        ASSERT_EQ(rebuiltRow.size(), rebuilt.rowCount()) << "keys must tell the rows apart";
        QStringList expectedKeys;
        const int sortColumn = planView->horizontalHeader()->sortIndicatorSection();
        if (sortColumn < 0 || sortColumn >= rebuilt.columnCount()) {
            for (int r = 0; r < rebuilt.rowCount(); ++r)
                expectedKeys << keysOf(rebuilt, r, keys);
        } else {
            expectedKeys = lastShownKeys;
            const bool ascending = planView->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder;
            auto value = [&](const QString& k) { return rebuilt.index(rebuiltRow.value(k), sortColumn).data(); };
            auto less = [&](const QString& a, const QString& b) {
                if (sortColumn < keys)
                    return value(a).toString() < value(b).toString();
                return value(a).toString().remove('%').toDouble() < value(b).toString().remove('%').toDouble();
            };
            std::stable_sort(expectedKeys.begin(), expectedKeys.end(),
                             [&](const QString& a, const QString& b) { return ascending ? less(a, b) : less(b, a); });
        }
        QStringList expectedRows;
        for (const QString& k : expectedKeys)
            expectedRows << shown(rebuilt).at(rebuiltRow.value(k));
        ASSERT_EQ(shown(*planModel), expectedRows);
        // The proxy shows the rows that pass the query, in the model's order.
        QStringList passing;
        for (int r = 0; r < planModel->rowCount(); ++r) {
            const QModelIndex cell = planModel->index(r, proxy->filterColumn());
            const QString text = cell.isValid() ? cell.data().toString() : QString();
            if (proxy->filterRegExp().pattern().isEmpty() || text == proxy->filterRegExp().pattern())
                passing << shown(*planModel).at(r);
        }
        ASSERT_EQ(shown(*proxy), passing);
        if (lastShownKeys != expectedKeys && keepsPicks && checkRows)
            ++*moves;
        lastShownKeys = expectedKeys;

        // Picks and scrolling stay on the same rows through reports and states.
        if (keepsPicks && checkRows) {
            const QModelIndexList nowPicked = planView->selectionModel()->selectedRows();
            EXPECT_EQ(nowPicked.isEmpty()
                          ? QString()
                          : keysOf(*planModel, proxy->mapToSource(nowPicked.first()).row(), keyCount),
                      pickedKeys);
            const QModelIndexList nowTable = tableView->selectionModel()->selectedRows();
            EXPECT_EQ(nowTable.isEmpty() ? QString() : nowTable.first().data(Qt::DecorationRole).toString(),
                      tablePickedUuid);
            EXPECT_EQ(planView->verticalScrollBar()->value(), scroll);
        }
    }
}

} // namespace

TEST(WorkshopReportSequenceTest, ViewsMatchABuildFromScratchAfterEveryStep)
{
    // The last step's notices are on screen still: tests that count the
    // windows of their own notices run after this one in any order.
    struct NoticesCleared {
        ~NoticesCleared() { clearNotices(); }
    } cleared;
    int reports = 0;
    int moves = 0; // reports that moved rows of the sorted plan-order table
    for (unsigned seed : {20240507u, 7u, 1234u}) {
        SCOPED_TRACE(seed);
        runSequence(seed, &reports, &moves);
        if (HasFatalFailure())
            return;
    }
    // The runs reached what they are about.
    EXPECT_GT(reports, 300);
    EXPECT_GT(moves, 20);
}
