// The workshop dashboard's plan-order page in the running client against
// the test peer, driven as a user would: the page from the dashboard menu,
// an order added, days stepped, an order edited (and left unchanged) and
// deleted, each request checked in the peer's log and each change shown
// without a day step; then a work log that
// takes an order past its notify percentage pops a toast.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QLocale>

#include <functional>
#include <tuple>
#include <utility>

#include "mainwindow.h"
#include "page_walk.h"
#include "peer_fixture.h"
#include "qdealcenter.h"
#include "zvlotshowmodule.h"
#include "shell_testing.h"
#include "tooltip_text.h"

using namespace shelltest;

namespace {

constexpr quint16 kInitWorkshopData = 0x1025;
constexpr quint16 kQueryPlan = 0x1026;
constexpr quint16 kAddPlan = 0x1027;
constexpr quint16 kEditPlan = 0x1028;
constexpr quint16 kDelPlan = 0x1029;

// Answers every modal box that comes up with the button of the given text
// and keeps the texts it saw.
class BoxAnswerer : public QObject
{
public:
    explicit BoxAnswerer(QString button)
        : m_button(std::move(button))
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            texts << box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == m_button) {
                    b->click();
                    return;
                }
            box->reject();
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QString m_button;
    QTimer m_timer;
};

// Runs `fill` on the plan-order dialog once it is up.
void whenDialogUp(std::function<void(QDialog*)> fill)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, fill] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg || dlg->objectName() != QLatin1String("ZVPlanDataDlg"))
            return;
        timer->stop();
        timer->deleteLater();
        fill(dlg);
    });
    timer->start();
}

// The order plan names of the table, from whichever column shows them.
QStringList planNames(QTableView* view)
{
    int col = -1;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (view->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("订单计划"))
            col = c;
    QStringList out;
    if (col < 0)
        return out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, col).data().toString();
    return out;
}

// The ordered counts the table shows for one order plan.
QList<int> orderedCounts(QTableView* view, const QString& planName)
{
    const QStringList names = planNames(view);
    int col = -1;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (view->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("订单数"))
            col = c;
    QList<int> out;
    for (int r = 0; col >= 0 && r < names.size(); ++r)
        if (names.at(r) == planName)
            out << view->model()->index(r, col).data().toInt();
    return out;
}

void selectRowOf(QTableView* view, const QString& planName)
{
    const int row = planNames(view).indexOf(planName);
    view->selectRow(row);
}

// 计划订单数据 from the dashboard menu; the page once it shows, or null.
QWidget* openPlanPage(QWidget* dashboard, const QWidgetList& leftBefore)
{
    QWidget* dock = dashboard->findChild<QWidget*>(QStringLiteral("dockWidget_datePlanProgress"));
    if (!dock)
        return nullptr;
    QTimer::singleShot(50, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions())
                if (a->text() == QStringLiteral("计划订单数据"))
                    menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 50), dock->mapToGlobal(QPoint(50, 50)));
    QCoreApplication::sendEvent(dock, &event);
    QWidget* page = topLevelOf("zvworkshop::ZVTableViewPlanPage", leftBefore);
    if (!page || !QTest::qWaitFor([page] { return page->isVisible(); }, 5000))
        return nullptr;
    return page;
}

// 车间管理, then its order page: the dashboard and the page once both show,
// or nulls.
std::pair<QWidget*, QWidget*> openDashboardAndPage(MainWindow& window, LanPeer& peer, const QWidgetList& leftBefore)
{
    QTest::mouseClick(window.workArea()->button(QStringLiteral("toolBtn_plan")), Qt::LeftButton);
    if (!peer.log().waitForMethod(kInitWorkshopData, 5000))
        return {};
    QWidget* dashboard = topLevelOf("zvworkshop::ZVWorkshopManagePage", leftBefore);
    if (!dashboard || !QTest::qWaitFor(
            [&] { return topLevelOf("zvworkshop::ZVTableViewPlanPage", leftBefore) != nullptr; }, 5000))
        return {dashboard, nullptr};
    return {dashboard, openPlanPage(dashboard, leftBefore)};
}

// The dashboard's machine table: machine name -> the day's ordered pieces.
QMap<QString, int> dashboardOrdered(QWidget* dashboard)
{
    QMap<QString, int> out;
    QWidget* table = dashboard->findChild<QWidget*>(QStringLiteral("widget_table"));
    QTableView* view = table ? table->findChild<QTableView*>() : nullptr;
    if (!view)
        return out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out.insert(view->model()->index(r, 0).data().toString(), view->model()->index(r, 1).data().toInt());
    return out;
}

// The count fields of the plan-order dialog, one per ticked machine.
QList<QLineEdit*> machineCountFields(QDialog* dlg)
{
    QList<QLineEdit*> counts;
    for (QLineEdit* e : dlg->findChildren<QLineEdit*>())
        if (e->objectName().isEmpty())
            counts << e;
    return counts;
}

// The administrator logged in, with the dashboard and its order page open.
class WorkshopOrders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.start());
        ASSERT_TRUE(loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
        std::tie(dashboard, page) = openDashboardAndPage(window, *peer.peer(), leftBefore);
        ASSERT_NE(dashboard, nullptr);
        ASSERT_NE(page, nullptr);
        view = page->findChild<QTableView*>(QStringLiteral("tableView"));
    }
    // Toasts stay until they are closed, past the window: left standing,
    // they fill the stack and the next test in this process sees none of its
    // own appear.
    void TearDown() override
    {
        for (int round = 0; round < 20; ++round) {
            bool closed = false;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (QByteArray(top->metaObject()->className()) != "zvnotify::ZVNotifyWidget")
                    continue;
                if (auto* close = top->findChild<QPushButton*>(QStringLiteral("btn_close"))) {
                    close->click();
                    closed = true;
                }
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!closed)
                break;
        }
    }

    const QWidgetList leftBefore = QApplication::topLevelWidgets();
    RecordingSeam seam;
    peertest::PeerOnFreePort peer;
    MainWindow window;
    QWidget* dashboard = nullptr;
    QWidget* page = nullptr;
    QTableView* view = nullptr;
};

} // namespace

TEST_F(WorkshopOrders, PlanOrderPageAgainstThePeer)
{
    const QString today = QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd"));
    QStringList todays;
    for (const LanPeerOrder& o : peer.peer()->data().orders)
        if (o.date == today && !todays.contains(o.name))
            todays << o.name;
    ASSERT_FALSE(todays.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return planNames(view).contains(todays.first()); }, 5000));
    for (const QString& name : todays)
        EXPECT_TRUE(planNames(view).contains(name)) << name.toStdString();
    saveScreenshot(page, QStringLiteral("workshop-planpage"));

    // 新增订单: a name, a file, two machines and their counts.
    QString uuid1, uuid2;
    whenDialogUp([&](QDialog* dlg) {
        dlg->findChild<QLineEdit*>(QStringLiteral("lineEdit_planName"))->setText(QStringLiteral("E2E订单"));
        dlg->findChild<QLineEdit*>(QStringLiteral("lineEdit_fileName"))->setText(QStringLiteral("E2E.dst"));
        dlg->findChild<QLineEdit*>(QStringLiteral("lineEdit_planCount"))->setText(QStringLiteral("30"));
        dlg->findChild<QLineEdit*>(QStringLiteral("lineEdit_notifyNum"))->setText(QStringLiteral("50"));
        QWidget* left = dlg->findChild<QWidget*>(QStringLiteral("scrollAreaWidgetContents_left"));
        const QList<QCheckBox*> boxes = left->findChildren<QCheckBox*>();
        ASSERT_GE(boxes.size(), 2);
        boxes.at(0)->click();
        boxes.at(1)->click();
        // Each box shows its machine's uuid in its tooltip.
        uuid1 = shownTooltipText(boxes.at(0)->toolTip());
        uuid2 = shownTooltipText(boxes.at(1)->toolTip());
        const QList<QLineEdit*> counts = machineCountFields(dlg);
        ASSERT_EQ(counts.size(), 2);
        counts.at(0)->setText(QStringLiteral("10"));
        counts.at(1)->setText(QStringLiteral("20"));
        dlg->findChild<QPushButton*>(QStringLiteral("btn_ok"))->click();
    });
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnAdd")), Qt::LeftButton);
    LanPeerRequest add;
    ASSERT_TRUE(peer.peer()->log().waitForMethod(kAddPlan, 5000, &add));
    ASSERT_EQ(add.args.size(), 5);
    EXPECT_EQ(add.args.at(0).toString(), today);
    EXPECT_EQ(add.args.at(1).toString(), QStringLiteral("E2E订单"));
    EXPECT_EQ(add.args.at(2).toString(), QStringLiteral("E2E.dst"));
    EXPECT_EQ(add.args.at(4).toInt(), 50);
    const QVariantMap counts = add.args.at(3).toMap();
    EXPECT_EQ(counts.size(), 2);
    EXPECT_EQ(counts.value(uuid1).toInt(), 10);
    EXPECT_EQ(counts.value(uuid2).toInt(), 20);
    // The add has no answer: the day is asked for again, and the new order
    // shows without a day step.
    EXPECT_TRUE(QTest::qWaitFor([&] { return planNames(view).contains(QStringLiteral("E2E订单")); }, 5000))
        << planNames(view).join(',').toStdString();

    // ← then →: one query each; today's rows come back with the new order.
    const int queries = peer.peer()->log().entries(kQueryPlan).size();
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("pushButton_prev")), Qt::LeftButton);
    ASSERT_TRUE(peer.peer()->log().waitForMethod(kQueryPlan, 5000, nullptr, queries + 1));
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("pushButton_next")), Qt::LeftButton);
    ASSERT_TRUE(peer.peer()->log().waitForMethod(kQueryPlan, 5000, nullptr, queries + 2));
    EXPECT_EQ(peer.peer()->log().entries(kQueryPlan).size(), queries + 2);
    bool stored = false;
    for (const LanPeerOrder& o : peer.peer()->data().orders)
        stored = stored || o.name == QStringLiteral("E2E订单");
    EXPECT_TRUE(stored) << "the peer took the order";
    ASSERT_TRUE(QTest::qWaitFor([&] { return planNames(view).contains(QStringLiteral("E2E订单")); }, 5000))
        << planNames(view).join(',').toStdString() << " rows " << view->model()->rowCount();
    saveScreenshot(page, QStringLiteral("workshop-planpage-added"));

    // Editing without a change says so and sends nothing.
    {
        BoxAnswerer answer(QStringLiteral("确定"));
        selectRowOf(view, QStringLiteral("E2E订单"));
        whenDialogUp([](QDialog* dlg) { dlg->findChild<QPushButton*>(QStringLiteral("btn_ok"))->click(); });
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnEdit")), Qt::LeftButton);
        EXPECT_EQ(answer.texts, QStringList{QStringLiteral("未修改")});
        EXPECT_TRUE(peer.peer()->log().entries(kEditPlan).isEmpty());
    }
    // One count changed: the whole map with the old and new names.
    selectRowOf(view, QStringLiteral("E2E订单"));
    whenDialogUp([](QDialog* dlg) {
        const QList<QLineEdit*> counts = machineCountFields(dlg);
        counts.at(0)->setText(QStringLiteral("15"));
        dlg->findChild<QLineEdit*>(QStringLiteral("lineEdit_planCount"))->setText(QStringLiteral("35"));
        dlg->findChild<QPushButton*>(QStringLiteral("btn_ok"))->click();
    });
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnEdit")), Qt::LeftButton);
    LanPeerRequest edit;
    ASSERT_TRUE(peer.peer()->log().waitForMethod(kEditPlan, 5000, &edit));
    ASSERT_EQ(edit.args.size(), 7);
    EXPECT_EQ(edit.args.at(1).toString(), QStringLiteral("E2E订单"));
    EXPECT_EQ(edit.args.at(2).toString(), QStringLiteral("E2E订单"));
    EXPECT_EQ(edit.args.at(3).toString(), QStringLiteral("E2E.dst"));
    EXPECT_EQ(edit.args.at(4).toString(), QStringLiteral("E2E.dst"));
    EXPECT_EQ(edit.args.at(5).toMap().size(), 2);
    EXPECT_EQ(edit.args.at(5).toMap().value(uuid1).toInt(), 15);
    EXPECT_EQ(edit.args.at(5).toMap().value(uuid2).toInt(), 20);
    EXPECT_EQ(edit.args.at(6).toInt(), 50) << "the order keeps its notify mark, though the day's rows came again";
    EXPECT_TRUE(QTest::qWaitFor([&] { return orderedCounts(view, QStringLiteral("E2E订单")).contains(15); }, 5000))
        << "the edited count shows without a day step";

    // 删除订单: cancelled sends nothing, confirmed sends (day, name).
    {
        BoxAnswerer answer(QStringLiteral("取消"));
        selectRowOf(view, QStringLiteral("E2E订单"));
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnDel")), Qt::LeftButton);
        EXPECT_EQ(answer.texts, QStringList{QStringLiteral("是否要删除 E2E订单 该计划订单?")});
    }
    EXPECT_TRUE(peer.peer()->log().entries(kDelPlan).isEmpty());
    {
        BoxAnswerer answer(QStringLiteral("确定"));
        selectRowOf(view, QStringLiteral("E2E订单"));
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnDel")), Qt::LeftButton);
    }
    LanPeerRequest del;
    ASSERT_TRUE(peer.peer()->log().waitForMethod(kDelPlan, 5000, &del));
    EXPECT_EQ(del.args, (QVariantList{today, QStringLiteral("E2E订单")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !planNames(view).contains(QStringLiteral("E2E订单")); }, 5000))
        << "the deleted order leaves the table without a day step";
    page->hide();

    // A work log that takes 今日订单一 (notify 80 %) past its mark pops a
    // toast naming it.
    auto toastsNaming = [](const QString& order) {
        int n = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (QByteArray(top->metaObject()->className()) != "zvnotify::ZVNotifyWidget" || !top->isVisible())
                continue;
            auto* content = top->findChild<QLabel*>(QStringLiteral("label_content"));
            if (content && content->text().contains(order))
                ++n;
        }
        return n;
    };
    const QString order = QStringLiteral("今日订单一");
    const int before = toastsNaming(order);
    bool pushed = false;
    QMetaObject::invokeMethod(
        peer.peer(),
        [&] {
            pushed = peer.peer()->pushWorkLog(QStringLiteral("3f6c2a10-7d41-4e0b-9a52-000000000004"),
                                              QStringLiteral("T1001.dst"), 250);
        },
        Qt::BlockingQueuedConnection);
    ASSERT_TRUE(pushed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return toastsNaming(order) > before; }, 5000));
    dashboard->setGeometry(dashboard->screen()->geometry());
    saveScreenshot(dashboard, QStringLiteral("workshop-dashboard-toast"));
}

// The server answers no order change: without asking again, an order added,
// changed or deleted on the page stayed off the dashboard (its machine
// table, progress and time-line) until the next login, and off the page
// until the user stepped days.
TEST_F(WorkshopOrders, OrderChangesShowOnTheDashboardAndThePageAtOnce)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return !planNames(view).isEmpty(); }, 5000));
    // A-02 has no order today in the seed.
    const QString machine = QStringLiteral("A-02");
    const QString order = QStringLiteral("整线订单");
    ASSERT_FALSE(dashboardOrdered(dashboard).contains(machine));
    const int queries = peer.peer()->log().entries(kQueryPlan).size();
    const int reloads = peer.peer()->log().entries(kInitWorkshopData).size();
    // The user's grouping outlives the reload that follows a change.
    QCheckBox* machineGroup = page->findChild<QCheckBox*>(QStringLiteral("checkBox_mac"));
    machineGroup->click();
    ASSERT_FALSE(machineGroup->isChecked());

    whenDialogUp([&](QDialog* dlg) {
        dlg->findChild<QLineEdit*>(QStringLiteral("lineEdit_planName"))->setText(order);
        dlg->findChild<QLineEdit*>(QStringLiteral("lineEdit_fileName"))->setText(QStringLiteral("T1001.dst"));
        dlg->findChild<QLineEdit*>(QStringLiteral("lineEdit_planCount"))->setText(QStringLiteral("40"));
        QWidget* left = dlg->findChild<QWidget*>(QStringLiteral("scrollAreaWidgetContents_left"));
        for (QCheckBox* box : left->findChildren<QCheckBox*>())
            if (box->text() == machine)
                box->click();
        const QList<QLineEdit*> counts = machineCountFields(dlg);
        ASSERT_EQ(counts.size(), 1);
        counts.at(0)->setText(QStringLiteral("40"));
        dlg->findChild<QPushButton*>(QStringLiteral("btn_ok"))->click();
    });
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnAdd")), Qt::LeftButton);
    ASSERT_TRUE(peer.peer()->log().waitForMethod(kAddPlan, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dashboardOrdered(dashboard).value(machine) == 40; }, 5000))
        << "dashboard after the add";
    EXPECT_TRUE(QTest::qWaitFor([&] { return planNames(view).contains(order); }, 5000)) << "page after the add";
    EXPECT_FALSE(machineGroup->isChecked()) << "grouping after the add";
    machineGroup->click(); // an edit takes all three groups

    selectRowOf(view, order);
    whenDialogUp([](QDialog* dlg) {
        const QList<QLineEdit*> counts = machineCountFields(dlg);
        ASSERT_EQ(counts.size(), 1);
        counts.at(0)->setText(QStringLiteral("70"));
        dlg->findChild<QLineEdit*>(QStringLiteral("lineEdit_planCount"))->setText(QStringLiteral("70"));
        dlg->findChild<QPushButton*>(QStringLiteral("btn_ok"))->click();
    });
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnEdit")), Qt::LeftButton);
    ASSERT_TRUE(peer.peer()->log().waitForMethod(kEditPlan, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dashboardOrdered(dashboard).value(machine) == 70; }, 5000))
        << "dashboard after the edit";

    {
        BoxAnswerer answer(QStringLiteral("确定"));
        selectRowOf(view, order);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnDel")), Qt::LeftButton);
    }
    ASSERT_TRUE(peer.peer()->log().waitForMethod(kDelPlan, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dashboardOrdered(dashboard).contains(machine); }, 5000))
        << "dashboard after the delete";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !planNames(view).contains(order); }, 5000)) << "page after the delete";
    // Today's changes come back as start data; the page never had to step.
    EXPECT_EQ(peer.peer()->log().entries(kQueryPlan).size(), queries);
    EXPECT_EQ(peer.peer()->log().entries(kInitWorkshopData).size(), reloads + 3);
    page->hide();
}

namespace {

// Every text of the item views in window, all rows whether scrolled into
// sight or not, and every text the window paints now.
QStringList textsOfWindow(QWidget* window)
{
    QStringList out;
    for (const pagewalk::Text& t : pagewalk::windowTexts(window))
        out << t.text;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; model && r < model->rowCount(parent); ++r)
                for (int c = 0; c < model->columnCount(parent); ++c) {
                    const QModelIndex index = model->index(r, c, parent);
                    out << index.data().toString();
                    if (c == 0)
                        walk(index);
                }
        };
        walk(QModelIndex());
    }
    return out;
}

bool anyStartsWith(const QStringList& texts, const QStringList& starts)
{
    for (const QString& t : texts)
        for (const QString& s : starts)
            if (t.startsWith(s))
                return true;
    return false;
}

// The sum of the four state counts ("在线 12", ...) the dashboard shows.
int stateCountsShown(QWidget* dashboard)
{
    static const QRegularExpression count(QStringLiteral("^(在线|工作|异常|离线) (\\d+)$"));
    int sum = 0;
    for (const pagewalk::Text& t : pagewalk::windowTexts(dashboard)) {
        const QRegularExpressionMatch m = count.match(t.text);
        if (m.hasMatch())
            sum += m.captured(2).toInt();
    }
    return sum;
}

// The machines the new-order dialog offers, read as it comes up; the
// dialog is then cancelled.
QStringList machinesOffered(QWidget* page)
{
    QStringList offered;
    whenDialogUp([&](QDialog* dlg) {
        QWidget* left = dlg->findChild<QWidget*>(QStringLiteral("scrollAreaWidgetContents_left"));
        for (QCheckBox* box : left->findChildren<QCheckBox*>())
            offered << box->text();
        dlg->reject();
    });
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnAdd")), Qt::LeftButton);
    return offered;
}

} // namespace

// Deleting a group (its machines go with it) and renaming a machine while
// the workshop and OEE dashboards stand open: both follow at once, the
// workshop's state counts, table, plan-order rows and new-order dialog as
// much as the OEE tree, and still after the workshop window is closed and
// opened again. Before, they kept the group's machines, their figures and
// the old name until the next login.
TEST_F(WorkshopOrders, DashboardsFollowAGroupDeleteAndAMachineRename)
{
    const QString renamed = QStringLiteral("3f6c2a10-7d41-4e0b-9a52-000000000011"); // C-01, with an order today
    const QStringList gone{QStringLiteral("D-0"), QStringLiteral("D线")};
    ASSERT_TRUE(QTest::qWaitFor([&] { return anyStartsWith(textsOfWindow(page), {QStringLiteral("D-01")}); }, 5000));
    ASSERT_TRUE(machinesOffered(page).contains(QStringLiteral("D-04")));
    const int machines = peer.peer()->data().machines.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stateCountsShown(dashboard) == machines; }, 5000))
        << stateCountsShown(dashboard);

    QTest::mouseClick(window.workArea()->button(QStringLiteral("toolBtn_oee")), Qt::LeftButton);
    QWidget* oee = topLevelOf("zvoee::ZVOEEPage", leftBefore);
    ASSERT_NE(oee, nullptr);
    oee->setGeometry(oee->screen()->geometry());
    ASSERT_TRUE(QTest::qWaitFor([&] { return anyStartsWith(textsOfWindow(oee), gone); }, 5000));

    // The group first: each dashboard drops its machines.
    QMetaObject::invokeMethod(QDealCenter::instance(), "removeLv2Group", Q_ARG(QString, QStringLiteral("二车间")),
                              Q_ARG(QString, QStringLiteral("D线")));
    // The OEE dashboard asks for its figures every few seconds when stale.
    constexpr int kOeeRefresh = 8000;
    EXPECT_TRUE(QTest::qWaitFor([&] { return stateCountsShown(dashboard) == machines - 4; }, 5000))
        << stateCountsShown(dashboard);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !anyStartsWith(textsOfWindow(dashboard), gone); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !anyStartsWith(textsOfWindow(page), gone); }, 5000))
        << textsOfWindow(page).join(',').toStdString();
    QStringList offered = machinesOffered(page);
    EXPECT_FALSE(anyStartsWith(offered, gone)) << offered.join(',').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !anyStartsWith(textsOfWindow(oee), gone); }, kOeeRefresh))
        << textsOfWindow(oee).join(',').toStdString();

    // Then the machine's new name, which comes with its state.
    QMetaObject::invokeMethod(QDealCenter::instance(), "updateMacNickname", Q_ARG(QString, renamed),
                              Q_ARG(QString, QStringLiteral("C-99")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return textsOfWindow(page).contains(QStringLiteral("C-99")); }, 5000))
        << textsOfWindow(page).join(',').toStdString();
    offered = machinesOffered(page);
    EXPECT_TRUE(offered.contains(QStringLiteral("C-99"))) << offered.join(',').toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList texts = textsOfWindow(oee);
            return texts.contains(QStringLiteral("C-99")) && !texts.contains(QStringLiteral("C-01"));
        },
        kOeeRefresh))
        << textsOfWindow(oee).join(',').toStdString();
    saveScreenshot(oee, QStringLiteral("oee-after-group-delete"));

    // Closed and opened again, the workshop window shows the same.
    dashboard->close();
    page->hide();
    QTest::mouseClick(window.workArea()->button(QStringLiteral("toolBtn_plan")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dashboard->isVisible(); }, 5000));
    dashboard->setGeometry(dashboard->screen()->geometry());
    EXPECT_EQ(stateCountsShown(dashboard), machines - 4);
    EXPECT_FALSE(anyStartsWith(textsOfWindow(dashboard), gone));
    saveScreenshot(dashboard, QStringLiteral("workshop-after-group-delete"));
    oee->hide();
}
