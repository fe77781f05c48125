// The machine permission page against the LAN test peer, logged in as the
// seed's machine-permission clerk: machine choice and queries, filters,
// column widths, changes of rights and their replies, and the login's right
// to send any of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <functional>

#include "dkprogressbar.h"
#include "dkswitchbtn.h"
#include "group_testing.h"
#include "qdealcenter.h"
#include "utils.h"
#include "zvcustomtreeview.h"
#include "zvitempicker.h"
#include "zvmacpermissionuseritempage.h"
#include "zvpermissionpage.h"
#include "zvpowerwidgetdelegate.h"

using grouptest::waitUntil;

namespace {

constexpr int kClerkRights = 0x104;

// Answers message boxes with their first button and records them, runs
// each editor through a script, and never lets a busy dialog hang a test.
class PageSeam : public DKModalSeam
{
public:
    PageSeam() { DKModalSeam::install(this); }
    ~PageSeam() override { DKModalSeam::install(nullptr); }
    int messageBox(const QString&, const QString& text, const QStringList&, QWidget*, QMessageBox::Icon) override
    {
        texts.append(text);
        if (onMessage)
            onMessage(text);
        return 0;
    }
    int runDialog(QDialog* dialog) override
    {
        ++dialogs;
        auto* editor = qobject_cast<ZVMacPermissionUserItemPage*>(dialog);
        if (!editor || !editScript)
            return QDialog::Rejected;
        editScript(*editor);
        return dialog->result();
    }
    int runProgress(QDialog* dialog) override
    {
        ++busy;
        // The deadline is this run's own: the busy dialog is one object for
        // the whole program, and a timer left over from an earlier run would
        // cancel a later one before its reply came.
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, dialog, &QDialog::reject);
        deadline.start(10000);
        return dialog->exec();
    }
    QStringList texts;
    int dialogs = 0;
    int busy = 0;
    std::function<void(ZVMacPermissionUserItemPage&)> editScript;
    // Runs while a box is open, as the events of its own loop would.
    std::function<void(const QString&)> onMessage;
};

// The machine selection dialog, cancelled.
class RefusingPicker : public ZVItemPicker
{
public:
    RefusingPicker() { ZVItemPicker::install(this); }
    ~RefusingPicker() override { ZVItemPicker::install(nullptr); }
    int asked = 0;

protected:
    bool answer(const Request&, QStringList*) override
    {
        ++asked;
        return false;
    }
};

// The machine selection dialog, answered with the given machines.
class ChoosingPicker : public ZVItemPicker
{
public:
    explicit ChoosingPicker(const QStringList& uuids)
        : m_uuids(uuids)
    {
        ZVItemPicker::install(this);
    }
    ~ChoosingPicker() override { ZVItemPicker::install(nullptr); }

protected:
    bool answer(const Request&, QStringList* keys) override
    {
        *keys = m_uuids;
        return true;
    }

private:
    QStringList m_uuids;
};

class PermissionPageTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        s_ready = false;
        if (!peertest::privateHome())
            return;
        s_peer.reset(new peertest::PeerOnFreePort);
        if (!s_peer->start())
            return;
        QDealCenter& c = *QDealCenter::instance();
        c.contentClear();
        peertest::login(&c, QStringLiteral("shebeiyuan"), QStringLiteral("sby-2024"));
        s_ready = waitUntil([&] { return c.macMap.size() == 20 && c.permissionTreeModel.rowCount() >= 3; });
        s_seedRights = peerRights();
    }
    static void TearDownTestSuite()
    {
        if (s_peer)
            peertest::logout(QDealCenter::instance(), s_peer->peer());
        s_peer.reset();
    }

protected:
    void SetUp() override
    {
        // A test that added, edited or deleted rights changed the peer's
        // data: the next one starts from the seed on a fresh peer, in
        // whatever order they run.
        if (s_ready && peerRights() != s_seedRights) {
            TearDownTestSuite();
            SetUpTestSuite();
        }
        ASSERT_TRUE(s_ready) << "no session with the test peer";
        peer()->log().clear();
        page.reset(new ZVPermissionPage);
        page->setLoginRights(kClerkRights, false);
        page->resize(1600, 900);
    }
    void TearDown() override { page.reset(); }

    static LanPeer* peer() { return s_peer->peer(); }
    // Every machine's rights as the peer holds them.
    static QStringList peerRights()
    {
        QStringList out;
        for (const mac_user_power& p : peer()->data().permissions)
            out << p.uuid + '/' + p.user + '/' + QString::number(p.power.toUInt());
        return out;
    }
    static QDealCenter& center() { return *QDealCenter::instance(); }
    template <typename T>
    static T* child(QWidget* page, const char* name)
    {
        T* found = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTableView* view() { return page->table(); }
    ZVPermissionFilterProxyModel& proxy() { return page->proxy(); }

    static QString uuidOf(const QString& name)
    {
        for (const mac_record* mac : center().macMap)
            if (mac->name == name)
                return mac->uuid;
        return QString();
    }
    // The account filter field (the rights panel has a "lineEdit" too).
    QLineEdit* accountFilter() { return child<QWidget>(page.get(), "tab_user")->findChild<QLineEdit*>("lineEdit"); }
    // Requests of the machine-rights family the peer has seen.
    static QList<LanPeerRequest> rightsRequests()
    {
        QList<LanPeerRequest> out;
        for (const LanPeerRequest& r : peer()->log().entries())
            if (r.method >= 0x1010 && r.method <= 0x1013)
                out.append(r);
        return out;
    }
    // Enters 多选 and waits for the table of every online machine.
    void enterMulti()
    {
        child<QTabWidget>(page.get(), "tabWidget_mode")->setCurrentIndex(1);
        ASSERT_TRUE(peer()->log().waitForMethod(0x1010, 5000));
        ASSERT_TRUE(waitUntil([&] { return page->model().rowCount() >= 4; }));
    }
    // The proxy rows as "machine/account".
    QStringList shownRows()
    {
        QStringList out;
        const int m = page->model().machineColumn();
        const int a = page->model().accountColumn();
        for (int r = 0; r < proxy().rowCount(); ++r)
            out << proxy().index(r, m).data().toString() + "/" + proxy().index(r, a).data().toString();
        return out;
    }
    int rowOf(const QString& machine, const QString& account)
    {
        return shownRows().indexOf(machine + "/" + account);
    }
    // Chooses rows (machine, account) as clicks on their rights cells do.
    void chooseRows(const QList<QPair<QString, QString>>& rows)
    {
        QItemSelectionModel* selection = view()->selectionModel();
        for (const auto& row : rows) {
            const QModelIndex rights = proxy().index(rowOf(row.first, row.second), 2);
            ASSERT_TRUE(rights.isValid()) << row.first.toStdString();
            selection->select(rights, QItemSelectionModel::Select);
            page->on_tableView_permission_clicked(rights);
        }
    }
    void filterBy(int tab, const QString& text, bool fuzzy, quint32 rights = 0)
    {
        child<QTabWidget>(page.get(), "tabWidget_filter")->setCurrentIndex(tab);
        accountFilter()->setText(text);
        child<ZVMacPermissionUserItemPage>(page.get(), "tab_permission")->setPermission(gntp_user2_power::fromUInt(rights));
        child<QCheckBox>(page.get(), "checkBox_fuzzyMatch")->setChecked(fuzzy);
        child<QPushButton>(page.get(), "btnFilter")->click();
    }

    std::unique_ptr<ZVPermissionPage> page;
    static std::unique_ptr<peertest::PeerOnFreePort> s_peer;
    static bool s_ready;
    static QStringList s_seedRights;
};

std::unique_ptr<peertest::PeerOnFreePort> PermissionPageTest::s_peer;
bool PermissionPageTest::s_ready = false;
QStringList PermissionPageTest::s_seedRights;

} // namespace

TEST(PermissionPageLayout, ColumnWidths)
{
    struct Case {
        int available;
        QList<int> widths;
    };
    const Case cases[] = {
        {1500 - 40, {243, 243, 973}},
        {1100, {183, 183, 760}},
        {600, {100, 100, 760}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZVPermissionPage::columnWidths(c.available, 3), c.widths) << c.available;
    EXPECT_TRUE(ZVPermissionPage::columnWidths(1460, 0).isEmpty());
}

TEST_F(PermissionPageTest, MultiChoiceQueriesTheOnlineMachinesInDisplayOrder)
{
    QStringList online;
    for (const QString& uuid : center().getAllMacUuids())
        if (center().macMap.value(uuid)->workState > 0)
            online << uuid;
    ASSERT_EQ(online.size(), 15);

    EXPECT_FALSE(child<QCheckBox>(page.get(), "checkBox_userFirst")->isVisibleTo(page.get()));
    enterMulti();
    LanPeerRequest query;
    ASSERT_TRUE(peer()->log().waitForMethod(0x1010, 100, &query));
    EXPECT_EQ(query.args.at(0).toStringList(), online);
    EXPECT_EQ(page->chosenMachines(), online);
    EXPECT_TRUE(child<QCheckBox>(page.get(), "checkBox_userFirst")->isVisibleTo(page.get()));
    EXPECT_FALSE(view()->isColumnHidden(0));
    // The chosen machines appear in the multi-choice tree, grouped.
    EXPECT_TRUE(waitUntil([&] { return center().permissionMacModel.rowCount() == 3; }));

    // A-01's two accounts are one merged machine cell.
    const int first = rowOf("A-01", "13800000001");
    ASSERT_GE(first, 0);
    EXPECT_EQ(view()->rowSpan(first, 0), 2);

    // Back to 单选: the choice goes, the machine column hides.
    child<QTabWidget>(page.get(), "tabWidget_mode")->setCurrentIndex(0);
    EXPECT_TRUE(page->chosenMachines().isEmpty());
    EXPECT_TRUE(view()->isColumnHidden(0));
    EXPECT_EQ(page->model().rowCount(), 0);
}

TEST_F(PermissionPageTest, SingleChoiceQueriesOnlyANewMachine)
{
    const QString a01 = uuidOf("A-01");
    page->currentItemChanged(a01, "A-01", 2, "一车间", "A线");
    ASSERT_TRUE(peer()->log().waitForMethod(0x1010, 5000));
    page->currentItemChanged(a01, "A-01", 2, "一车间", "A线");
    ASSERT_TRUE(waitUntil([&] { return page->model().rowCount() == 2; }));
    EXPECT_EQ(peer()->log().entries(0x1010).size(), 1);
    EXPECT_EQ(peer()->log().entries(0x1010).first().args.at(0).toStringList(), QStringList{a01});
    EXPECT_TRUE(view()->isColumnHidden(0));

    // The machine goes offline: the table empties, the choice is forgotten.
    page->macState(a01, 0, "A-01", QString());
    EXPECT_EQ(page->model().rowCount(), 0);
    EXPECT_TRUE(page->currentMachine().isEmpty());
}

// An answer that comes after the choice that asked for it is gone is not
// the single-choice table's: a multi-choice answer after the user went back
// to single choice, or the answer for the machine chosen before, leaves that
// table as it is, empty or showing the chosen machine.
TEST_F(PermissionPageTest, LateAnswersLeaveTheSingleChoiceTable)
{
    auto* mode = child<QTabWidget>(page.get(), "tabWidget_mode");
    // Every answer the page has had, in turn: queued after the page's own
    // slot, from the same signal.
    QList<MacUserPowerList> answers;
    QObject::connect(&center(), &QDealCenter::sQueryMacPermissionsResult, page.get(),
                     [&](const MacUserPowerList& rows) { answers.append(rows); });
    // 多选 asks for every online machine; the user is back on 单选, with no
    // machine chosen, before the answer comes.
    mode->setCurrentIndex(1);
    mode->setCurrentIndex(0);
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 1; }));
    const MacUserPowerList multi = answers.at(0);
    ASSERT_GE(multi.size(), 4);
    EXPECT_EQ(page->model().rowCount(), 0);
    EXPECT_EQ(proxy().rowCount(), 0);

    // A machine chosen and shown; the multi-choice answer comes again.
    const QString a01 = uuidOf("A-01");
    page->currentItemChanged(a01, "A-01", 2, "一车间", "A线");
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }));
    const MacUserPowerList a01Answer = answers.at(1);
    ASSERT_EQ(page->model().rowCount(), 2);
    const QStringList a01Rows = shownRows();
    page->queryMacPermissionsResult(multi);
    EXPECT_EQ(shownRows(), a01Rows);

    // Another machine chosen and shown; A-01's answer comes late.
    const QString a02 = uuidOf("A-02");
    ASSERT_FALSE(a02.isEmpty());
    page->currentItemChanged(a02, "A-02", 2, "一车间", "A线");
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 3; }));
    const QStringList a02Rows = shownRows();
    page->queryMacPermissionsResult(a01Answer);
    EXPECT_EQ(shownRows(), a02Rows);
}

// A machine chosen in single choice never shows the rights of the machine
// chosen before: not while its own answer is on its way, and not when that
// answer comes from a server that leaves the uuid of its rows out or mixes
// in rows of another machine.
TEST_F(PermissionPageTest, SingleChoiceNeverShowsAnotherMachinesRights)
{
    const QString a01 = uuidOf("A-01");
    const QString a02 = uuidOf("A-02");
    MacUserPowerList a01Answer;
    QObject::connect(&center(), &QDealCenter::sQueryMacPermissionsResult, page.get(),
                     [&](const MacUserPowerList& rows) {
                         if (!rows.isEmpty() && rows.first().uuid == a01)
                             a01Answer = rows;
                     });
    page->currentItemChanged(a01, "A-01", 2, "一车间", "A线");
    ASSERT_TRUE(waitUntil([&] { return page->model().rowCount() == 2 && a01Answer.size() == 2; }));

    peer()->holdNext(0x1010);
    page->currentItemChanged(a02, "A-02", 2, "一车间", "A线");
    EXPECT_EQ(page->model().rowCount(), 0) << "A-01's rights under A-02 while its answer is on its way";

    MacUserPowerList noUuid = a01Answer;
    for (mac_user_power& row : noUuid)
        row.uuid.clear();
    mac_user_power own = a01Answer.first();
    own.uuid = a02;
    own.macName = "A-02";
    own.user = "13800000003";
    struct Case {
        const char* what;
        MacUserPowerList answer;
        QStringList rows;
    };
    const Case cases[] = {
        {"rows without a uuid", noUuid, {}},
        {"A-01's rows with one of A-02", a01Answer + MacUserPowerList{own}, {"A-02/13800000003"}},
        {"A-01's rows alone, late", a01Answer, {"A-02/13800000003"}},
    };
    for (const Case& k : cases) {
        page->queryMacPermissionsResult(k.answer);
        EXPECT_EQ(shownRows(), k.rows) << k.what;
    }
    // A-02's own answer replaces the rows.
    ASSERT_TRUE(waitUntil([&] { return peer()->heldCount() == 1; }));
    EXPECT_EQ(peer()->releaseHeld(), 1);
    EXPECT_TRUE(waitUntil([&] { return page->model().rowCount() == 2; }));
    EXPECT_EQ(shownRows(), (QStringList{"A-02/13800000001", "A-02/13800000003"}));
}

// In multi choice a machine that goes offline leaves the choice and the
// table; an answer that was on its way for the old choice brings back the
// rows of the machines still chosen only.
TEST_F(PermissionPageTest, LateMultiChoiceAnswerSkipsAMachineGoneOffline)
{
    const QString a01 = uuidOf("A-01");
    const QString a02 = uuidOf("A-02");
    MacUserPowerList late;
    QObject::connect(&center(), &QDealCenter::sQueryMacPermissionsResult, page.get(),
                     [&](const MacUserPowerList& rows) { late = rows; });
    enterMulti();
    {
        ChoosingPicker picker({a01, a02});
        child<QPushButton>(page.get(), "btnSelectMac")->click();
    }
    // The answer for the two machines, not the one for every online machine
    // that enterMulti's wait may have let through still unseen here.
    const auto answerOfBoth = [&] {
        for (const mac_user_power& row : late)
            if (row.uuid != a01 && row.uuid != a02)
                return false;
        return !late.isEmpty();
    };
    const QStringList both{"A-01/13800000001", "A-01/13800000002", "A-02/13800000001", "A-02/13800000003"};
    ASSERT_TRUE(waitUntil([&] { return answerOfBoth() && shownRows() == both; }));
    EXPECT_EQ(page->chosenMachines(), (QStringList{a01, a02}));

    page->macState(a02, 0, "A-02", QString());
    const QStringList a01Rows{"A-01/13800000001", "A-01/13800000002"};
    ASSERT_EQ(shownRows(), a01Rows);
    EXPECT_EQ(page->chosenMachines(), QStringList{a01});

    // The answer to the query of both comes (again) after A-02 left.
    page->queryMacPermissionsResult(late);
    EXPECT_EQ(shownRows(), a01Rows);
    EXPECT_EQ(view()->rowSpan(0, 0), 2);
}

TEST_F(PermissionPageTest, AMachineBackOnlineCanBeChosenAgain)
{
    const QString a01 = uuidOf("A-01");
    const int wasState = center().macMap.value(a01)->workState;
    ASSERT_GT(wasState, 0);
    ZVCustomTreeView* tree = child<ZVCustomTreeView>(page.get(), "widget_mac");
    auto clickA01 = [&] { tree->on_treeView_clicked(center().getItemIndex(tree->treeModel(), a01)); };
    auto queries = [&] { return peer()->log().entries(0x1010).size(); };

    clickA01();
    ASSERT_TRUE(waitUntil([&] { return queries() == 1; }));
    EXPECT_EQ(page->currentMachine(), a01);

    // The chosen machine goes offline: the page forgets it, and so does the
    // tree's mark.
    ASSERT_TRUE(peer()->pushMachineState(a01, 0));
    ASSERT_TRUE(waitUntil([&] { return page->currentMachine().isEmpty(); }));
    const QModelIndex entry = center().getItemIndex(tree->treeModel(), a01);
    EXPECT_EQ(tree->treeModel()->itemFromIndex(entry)->checkMark, 0);

    // Back online, a click on it chooses it and asks for its rights again.
    ASSERT_TRUE(peer()->pushMachineState(a01, wasState));
    ASSERT_TRUE(waitUntil([&] { return center().macMap.value(a01)->workState == wasState; }));
    clickA01();
    EXPECT_TRUE(waitUntil([&] { return queries() == 2; }));
    EXPECT_EQ(page->currentMachine(), a01);
}

TEST_F(PermissionPageTest, FiltersByAccountAndRightsWithoutSpansWhileRowsAreHidden)
{
    enterMulti();
    const int all = proxy().rowCount();
    struct Case {
        const char* what;
        int tab;
        QString text;
        quint32 rights;
        bool fuzzy;
        QStringList rows;
    };
    const Case cases[] = {
        {"138 exact: no account is just 138", 0, "138", 0, false, {}},
        {"138 contained",
         0,
         "138",
         0,
         true,
         {"A-01/13800000001", "A-01/13800000002", "A-02/13800000001", "A-02/13800000003", "C-01/13800000001",
          "C-01/13800000004", "S-01/13800000005", "S-01/13800000006"}},
        {"part of an account", 0, "0003", 0, true, {"A-02/13800000003"}},
        {"an exact account on its three machines",
         0,
         "13800000001",
         0,
         false,
         {"A-01/13800000001", "A-02/13800000001", "C-01/13800000001"}},
        {"1025 exactly: no row has just these two", 1, "", 1025, false, {}},
        {"1025 at least",
         1,
         "",
         1025,
         true,
         {"A-01/13800000001", "A-01/13800000002", "A-02/13800000001", "S-01/13800000005", "S-01/13800000006"}},
        {"1291 exactly", 1, "", 1291, false, {"A-01/13800000002", "A-02/13800000001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        filterBy(c.tab, c.text, c.fuzzy, c.rights);
        EXPECT_EQ(shownRows(), c.rows);
        for (int r = 0; r < proxy().rowCount(); ++r)
            EXPECT_EQ(view()->rowSpan(r, 0), 1) << r;
        EXPECT_TRUE(page->activeSpans().isEmpty());
        child<QPushButton>(page.get(), "btnRestore")->click();
        EXPECT_EQ(proxy().rowCount(), all);
        EXPECT_EQ(view()->rowSpan(rowOf("A-01", "13800000001"), 0), 2);
    }
    // The rights filter panel is reset by 恢复 on its tab.
    EXPECT_EQ(child<ZVMacPermissionUserItemPage>(page.get(), "tab_permission")->switchedRights(), 0u);
}

// The account filter follows the account column when 用户优先 swaps the
// two first columns; it must not go on matching the text against machine
// names.
TEST_F(PermissionPageTest, AccountFilterFollowsTheColumnOrder)
{
    enterMulti();
    const QStringList rows{"A-01/13800000001", "A-02/13800000001", "C-01/13800000001"};
    auto* userFirst = child<QCheckBox>(page.get(), "checkBox_userFirst");
    ASSERT_FALSE(userFirst->isChecked());
    // An account copied from a spreadsheet cell comes with its line end.
    filterBy(0, "13800000001\r\n", false);
    EXPECT_EQ(shownRows(), rows);
    filterBy(0, "13800000001", false);
    ASSERT_EQ(shownRows(), rows);
    userFirst->click(); // accounts first
    EXPECT_EQ(proxy().filterColumn(), 0);
    EXPECT_EQ(shownRows(), rows);
    userFirst->click(); // machines first again
    EXPECT_EQ(proxy().filterColumn(), 1);
    EXPECT_EQ(shownRows(), rows);

    // A rights filter has no account column to follow.
    filterBy(1, "", false, 1291);
    ASSERT_EQ(shownRows(), QStringList({"A-01/13800000002", "A-02/13800000001"}));
    userFirst->click();
    EXPECT_EQ(proxy().filterColumn(), 2);
    EXPECT_EQ(shownRows().size(), 2);
}

TEST_F(PermissionPageTest, DoubleClickOnASecondFilteredRowEditsThatRow)
{
    enterMulti();
    filterBy(0, "13800000001", false);
    ASSERT_EQ(shownRows(), QStringList({"A-01/13800000001", "A-02/13800000001", "C-01/13800000001"}));

    PageSeam seam;
    QString shownAccount;
    quint32 shownRights = 0;
    seam.editScript = [&](ZVMacPermissionUserItemPage& editor) {
        editor.getAccount(shownAccount);
        gntp_user2_power p;
        editor.getPermission(p);
        shownRights = p.toUInt();
        editor.rightSwitch(4)->setChecked(!editor.rightSwitch(4)->isChecked());
        editor.on_btnOk_clicked();
    };
    page->on_tableView_permission_doubleClicked(proxy().index(1, 2));
    EXPECT_EQ(shownAccount, "13800000001");
    EXPECT_EQ(shownRights, 1291u); // A-02's, not the model's second row's
    LanPeerRequest edit;
    ASSERT_TRUE(peer()->log().waitForMethod(0x1012, 5000, &edit));
    const QVariantMap map = edit.args.at(0).toMap();
    EXPECT_EQ(map.keys(), QStringList{uuidOf("A-02")});
    EXPECT_EQ(map.value(uuidOf("A-02")).toStringList(), QStringList{"13800000001"});
    EXPECT_EQ(edit.args.at(2).toUInt(), 1291u ^ 0x10u);
    EXPECT_EQ(seam.texts, QStringList{"编辑用户权限成功。"});
    EXPECT_TRUE(page->awaitedMachines().isEmpty());
    EXPECT_EQ(seam.busy, 1);
}

TEST_F(PermissionPageTest, DeletingThreeRowsOnTwoMachinesSendsOneRequest)
{
    enterMulti();
    QItemSelectionModel* selection = view()->selectionModel();
    for (const auto& pair : {std::make_pair("C-01", "13800000001"), std::make_pair("C-01", "13800000004"),
                             std::make_pair("S-01", "13800000005")}) {
        const int row = rowOf(pair.first, pair.second);
        ASSERT_GE(row, 0);
        const QModelIndex rights = proxy().index(row, 2);
        selection->select(rights, QItemSelectionModel::Select);
        page->on_tableView_permission_clicked(rights);
    }
    PageSeam seam;
    child<QPushButton>(page.get(), "btnDel")->click();
    ASSERT_EQ(peer()->log().entries(0x1013).size(), 1);
    const QVariantMap map = peer()->log().entries(0x1013).first().args.at(0).toMap();
    ASSERT_EQ(map.size(), 2);
    QStringList c01 = map.value(uuidOf("C-01")).toStringList();
    c01.sort();
    EXPECT_EQ(c01, QStringList({"13800000001", "13800000004"}));
    EXPECT_EQ(map.value(uuidOf("S-01")).toStringList(), QStringList{"13800000005"});
    EXPECT_EQ(seam.texts, QStringList({"是否要删除当前选择的用户权限?", "删除用户权限成功。"}));
    EXPECT_EQ(rowOf("C-01", "13800000001"), -1);
    EXPECT_EQ(rowOf("C-01", "13800000004"), -1);
    EXPECT_EQ(rowOf("S-01", "13800000005"), -1);
    EXPECT_GE(rowOf("S-01", "13800000006"), 0);
}

// One machine refuses a deletion the other accepts: the accepted rows go,
// the refused ones stay chosen (with their merged machine cell), so that a
// second click on 删除 tries them again.
TEST_F(PermissionPageTest, APartlyRefusedDeletionKeepsTheRefusedRowsChosen)
{
    enterMulti();
    const QString s01 = uuidOf("S-01");
    struct Refusal {
        explicit Refusal(const QString& uuid) : uuid(uuid) { peer()->setRightsRefused(uuid); }
        ~Refusal() { peer()->setRightsRefused(uuid, false); }
        QString uuid;
    } refusal(s01);
    QItemSelectionModel* selection = view()->selectionModel();
    chooseRows({{"C-01", "13800000001"}, {"S-01", "13800000005"}});
    PageSeam seam;
    // What became of the change is told once the busy dialog has closed,
    // not in front of it.
    QList<bool> busyShown;
    seam.onMessage = [&](const QString&) { busyShown << Utils::instance()->progressBar()->isVisible(); };
    child<QPushButton>(page.get(), "btnDel")->click();
    ASSERT_EQ(peer()->log().entries(0x1013).size(), 1);
    EXPECT_EQ(seam.texts, QStringList({"是否要删除当前选择的用户权限?", s01 + " 删除用户权限失败。",
                                       "删除用户权限成功。"}));
    EXPECT_EQ(busyShown, (QList<bool>{false, false, false}));
    seam.onMessage = nullptr;
    EXPECT_EQ(rowOf("C-01", "13800000001"), -1);
    const int kept = rowOf("S-01", "13800000005");
    ASSERT_GE(kept, 0);
    QStringList chosen;
    for (const QModelIndex& cell : selection->selectedIndexes())
        chosen << shownRows().at(cell.row()) + "#" + QString::number(cell.column());
    chosen.sort();
    // The merged machine cell spans both S-01 rows; C-01's went with its
    // last chosen row.
    EXPECT_EQ(chosen, QStringList({"S-01/13800000005#0", "S-01/13800000005#1", "S-01/13800000005#2",
                                   "S-01/13800000006#0"}));

    // Served again, the same click deletes what was left.
    peer()->setRightsRefused(s01, false);
    seam.texts.clear();
    child<QPushButton>(page.get(), "btnDel")->click();
    ASSERT_EQ(peer()->log().entries(0x1013).size(), 2);
    EXPECT_EQ(peer()->log().entries(0x1013).last().args.at(0).toMap().keys(), QStringList{s01});
    EXPECT_EQ(seam.texts, QStringList({"是否要删除当前选择的用户权限?", "删除用户权限成功。"}));
    EXPECT_EQ(rowOf("S-01", "13800000005"), -1);
    EXPECT_GE(rowOf("S-01", "13800000006"), 0);
}

// 编辑 on rows of two machines: one request carries every chosen row under
// its machine with the rights set in the editor, which starts from nothing
// for several rows; with nothing chosen it says so and sends nothing.
TEST_F(PermissionPageTest, EditingRowsOfTwoMachinesSendsTheirAccountsWithTheNewRights)
{
    enterMulti();
    PageSeam seam;
    child<QPushButton>(page.get(), "btnEdit")->click();
    EXPECT_EQ(seam.texts, QStringList{"请选择要编辑的用户权限。"});
    EXPECT_EQ(seam.dialogs, 0);

    chooseRows({{"C-01", "13800000001"}, {"S-01", "13800000005"}});
    quint32 startRights = 1;
    seam.texts.clear();
    seam.editScript = [&](ZVMacPermissionUserItemPage& editor) {
        gntp_user2_power p;
        editor.getPermission(p);
        startRights = p.toUInt();
        editor.rightSwitch(0)->setChecked(true);
        editor.rightSwitch(3)->setChecked(true);
        editor.on_btnOk_clicked();
    };
    child<QPushButton>(page.get(), "btnEdit")->click();
    EXPECT_EQ(startRights, 0u);
    LanPeerRequest edit;
    ASSERT_TRUE(peer()->log().waitForMethod(0x1012, 5000, &edit));
    const QVariantMap map = edit.args.at(0).toMap();
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(map.value(uuidOf("C-01")).toStringList(), QStringList{"13800000001"});
    EXPECT_EQ(map.value(uuidOf("S-01")).toStringList(), QStringList{"13800000005"});
    EXPECT_EQ(edit.args.at(2).toUInt(), 9u);
    EXPECT_EQ(seam.texts, QStringList{"编辑用户权限成功。"});
    EXPECT_TRUE(page->awaitedMachines().isEmpty());
    for (const char* row : {"C-01/13800000001", "S-01/13800000005"}) {
        const int r = shownRows().indexOf(QLatin1String(row));
        ASSERT_GE(r, 0) << row;
        EXPECT_EQ(proxy().index(r, 2).data(ZVPermissionDataModel::PowerRole).toUInt(), 9u) << row;
    }
    EXPECT_TRUE(peerRights().contains(uuidOf("C-01") + "/13800000001/9"));
    EXPECT_TRUE(peerRights().contains(uuidOf("S-01") + "/13800000005/9"));
}

TEST_F(PermissionPageTest, AddGrantsAMachineUserOnTheChosenMachines)
{
    enterMulti();
    PageSeam seam;
    seam.editScript = [](ZVMacPermissionUserItemPage& editor) {
        editor.findChild<QLineEdit*>("lineEdit")->setText("13700000001");
        editor.rightSwitch(0)->setChecked(true);
        editor.rightSwitch(10)->setChecked(true);
        editor.on_btnOk_clicked();
    };
    const QModelIndex a02 = proxy().index(rowOf("A-02", "13800000003"), 0);
    view()->selectionModel()->select(a02, QItemSelectionModel::Select);
    child<QPushButton>(page.get(), "btnAdd")->click();
    LanPeerRequest add;
    ASSERT_TRUE(peer()->log().waitForMethod(0x1011, 5000, &add));
    EXPECT_EQ(add.args.at(0).toStringList(), QStringList{uuidOf("A-02")});
    EXPECT_EQ(add.args.at(1).toString(), "13700000001");
    EXPECT_EQ(add.args.at(2).toUInt(), 1025u);
    EXPECT_EQ(seam.texts, QStringList{"添加用户权限成功。"});
    EXPECT_GE(rowOf("A-02", "13700000001"), 0);

    // The same account again on the same machine: nothing is sent.
    view()->selectionModel()->select(proxy().index(rowOf("A-02", "13800000003"), 0), QItemSelectionModel::Select);
    seam.texts.clear();
    child<QPushButton>(page.get(), "btnAdd")->click();
    EXPECT_EQ(seam.texts, QStringList{"该用户已存在，请重新选择。"});
    EXPECT_EQ(peer()->log().entries(0x1011).size(), 1);
}

TEST_F(PermissionPageTest, RepliesAreCountedPerMachine)
{
    struct Reply {
        bool ok;
        const char* machine;
    };
    struct Case {
        const char* what;
        QStringList awaited;
        QList<Reply> replies;
        QStringList messages;
        bool refreshed; // the successful machine's new rows are shown
    };
    const Case cases[] = {
        {"single machine fails", {"A-01"}, {{false, "A-01"}}, {"删除用户权限失败。"}, false},
        {"fail then success",
         {"A-01", "A-02"},
         {{false, "A-01"}, {true, "A-02"}},
         {"@A-01 删除用户权限失败。", "删除用户权限成功。"},
         true},
        {"success then fail",
         {"A-01", "A-02"},
         {{true, "A-02"}, {false, "A-01"}},
         {"@A-01 删除用户权限失败。", "删除用户权限成功。"},
         true},
        {"both fail",
         {"A-01", "A-02"},
         {{false, "A-01"}, {false, "A-02"}},
         {"@A-01 删除用户权限失败。", "@A-02 删除用户权限失败。"},
         false},
        {"stray replies change nothing",
         {"A-02"},
         {{false, "B-01"}, {true, "B-01"}, {true, "A-02"}, {false, "A-02"}},
         {"删除用户权限成功。"},
         true},
    };
    enterMulti();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageSeam seam;
        QStringList awaited;
        for (const QString& name : c.awaited)
            awaited << uuidOf(name);
        page->expectReplies(ZVPermissionPage::DeleteOperation, awaited);
        MapUserPower replaced;
        replaced.insert("13600000000", gntp_user2_power::fromUInt(1));
        for (const Reply& reply : c.replies) {
            const QString uuid = uuidOf(reply.machine);
            // A failed reply names the machine by its uuid.
            page->setMacPermissionResult(reply.ok, uuid, reply.ok ? QString(reply.machine) : uuid,
                                         reply.ok ? replaced : MapUserPower());
        }
        QStringList expected;
        for (QString text : c.messages)
            expected << (text.startsWith('@') ? uuidOf(text.mid(1, 4)) + text.mid(5) : text);
        EXPECT_EQ(seam.texts, expected);
        EXPECT_TRUE(page->awaitedMachines().isEmpty());
        EXPECT_EQ(page->pendingChange(), ZVPermissionPage::NoOperation);
        EXPECT_EQ(rowOf("A-02", "13600000000") >= 0, c.refreshed);
        // Back to the server's rows for the next case.
        page->refreshSelectedMacs();
        ASSERT_TRUE(waitUntil([&] { return rowOf("A-02", "13600000000") < 0 && rowOf("A-02", "13800000003") >= 0; }));
    }
}

TEST_F(PermissionPageTest, WithoutTheRightNothingIsSent)
{
    for (int rights : {0x34, 0x3C}) {
        SCOPED_TRACE(rights);
        peer()->log().clear();
        ZVPermissionPage other;
        other.setLoginRights(rights, false);
        EXPECT_FALSE(other.mayChangeRights());
        PageSeam seam;
        RefusingPicker picker;
        seam.editScript = [](ZVMacPermissionUserItemPage& editor) {
            editor.findChild<QLineEdit*>("lineEdit")->setText("13700000002");
            editor.on_btnOk_clicked();
        };
        other.currentItemChanged(uuidOf("A-01"), "A-01", 2, "一车间", "A线");
        child<QTabWidget>(&other, "tabWidget_mode")->setCurrentIndex(1);
        for (QPushButton* button : other.findChildren<QPushButton*>())
            button->click();
        other.on_tableView_permission_doubleClicked(other.proxy().index(0, 2));
        child<QTabWidget>(&other, "tabWidget_mode")->setCurrentIndex(0);
        // Anything the page had asked for reaches the peer before a query
        // the test sends now; only the test's own query arrives.
        QMetaObject::invokeMethod(&center(), "queryPermissions", Qt::QueuedConnection, Q_ARG(QString, QString()),
                                  Q_ARG(QStringList, QStringList{"sentinel"}));
        ASSERT_TRUE(peer()->log().waitForMethod(0x1010, 5000));
        const QList<LanPeerRequest> requests = rightsRequests();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.first().args.at(0).toStringList(), QStringList{"sentinel"});
        EXPECT_EQ(picker.asked, 1);
        EXPECT_EQ(seam.dialogs, 0);
        EXPECT_EQ(seam.busy, 0);
    }
}

TEST_F(PermissionPageTest, LogoutClearsRowsFilterMachinesAndPendingChange)
{
    enterMulti();
    filterBy(0, "138", true);
    page->expectReplies(ZVPermissionPage::EditOperation, {uuidOf("A-01")});
    page->clearAll();
    EXPECT_EQ(page->model().rowCount(), 0);
    EXPECT_EQ(proxy().filterColumn(), -1);
    EXPECT_TRUE(accountFilter()->text().isEmpty());
    EXPECT_TRUE(page->chosenMachines().isEmpty());
    EXPECT_TRUE(page->currentMachine().isEmpty());
    EXPECT_TRUE(page->awaitedMachines().isEmpty());
    EXPECT_EQ(page->pendingChange(), ZVPermissionPage::NoOperation);
}

TEST_F(PermissionPageTest, ColumnsTakeTheirShareOfTheTable)
{
    page->show();
    enterMulti();
    QTableView* table = view();
    ASSERT_TRUE(waitUntil([&] { return table->columnWidth(2) > 0; }));
    int available = table->width() - table->verticalHeader()->width();
    if (table->verticalScrollBar()->isVisible())
        available -= table->verticalScrollBar()->sizeHint().width();
    EXPECT_EQ(table->columnWidth(0), available / 6);
    EXPECT_EQ(table->columnWidth(1), available / 6);
    EXPECT_EQ(table->columnWidth(2), qMax(4 * available / 6, 760));
    // The rights picture is 180 high; the grid line comes on top.
    EXPECT_EQ(table->rowHeight(0), 181);
}

TEST_F(PermissionPageTest, RightsNamesOfALongerLanguageKeepTheirRoom)
{
    // English names (here also in a larger font) need more than the usual
    // width of the rights column and of the rights filter; both must give
    // way rather than cut them.
    const QFont usual = QApplication::font();
    QFont larger = usual;
    larger.setPointSizeF(usual.pointSizeF() * 1.5);
    QApplication::setFont(larger);
    page->setGeometry(QRect(0, 0, 1366, 740));
    page->show();
    enterMulti();
    {
        grouptest::EnglishScope english;
        ASSERT_TRUE(english.loaded()) << "no English translation in the build";
        auto* filter = page->findChild<ZVMacPermissionUserItemPage*>(QStringLiteral("tab_permission"));
        ASSERT_NE(filter, nullptr);
        auto* label = filter->findChild<QLabel*>(QStringLiteral("label_log_management"));
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(waitUntil([&] { return label->text() == QLatin1String("Log management"); }));
        const int picture = ZVPowerWidgetDelegate::rightsWidth();
        EXPECT_GT(picture, 760);
        QTableView* table = view();
        EXPECT_TRUE(waitUntil([&] {
            return table->columnWidth(2) >= picture && filter->width() >= filter->minimumSizeHint().width();
        })) << "picture " << picture << ", column " << table->columnWidth(2) << ", filter " << filter->width()
            << " of " << filter->minimumSizeHint().width();
    }
    QApplication::setFont(usual);
}

TEST_F(PermissionPageTest, Screenshots)
{
    if (grouptest::screenshotDir().isEmpty())
        GTEST_SKIP() << "ZV_GROUPS_SCREENSHOTS not set";
    const QSize screens[] = {{1366, 740}, {1920, 1000}};
    for (const QString& language : grouptest::screenshotLanguages()) {
        std::unique_ptr<grouptest::EnglishScope> english;
        ASSERT_TRUE(grouptest::enterLanguage(language, english)) << "no English translation in the build";
        for (const QSize& screen : screens) {
            const QString name = QStringLiteral("permission-%1-%2").arg(language).arg(screen.width());
            SCOPED_TRACE(name.toStdString());
            page.reset(new ZVPermissionPage);
            page->setLoginRights(kClerkRights, false);
            page->setGeometry(QRect(QPoint(0, 0), screen));
            page->show();
            page->currentItemChanged(uuidOf("A-01"), "A-01", 2, "一车间", "A线");
            ASSERT_TRUE(waitUntil([&] { return page->model().rowCount() == 2; }));
            QTest::qWait(200);
            grouptest::saveWidget(page.get(), name + QStringLiteral("-single"));

            peer()->log().clear();
            enterMulti();
            filterBy(1, "", true, 1025);
            QTest::qWait(200);
            grouptest::saveWidget(page.get(), name + QStringLiteral("-multi-filtered"));
        }
        ZVMacPermissionUserItemPage editor;
        editor.setWindowTitle(page->findChild<QPushButton*>(QStringLiteral("btnEdit"))->text());
        editor.setAccountEditable(true);
        editor.setAccount("13800000001");
        editor.setPermission(gntp_user2_power::fromUInt(1291));
        editor.show();
        QTest::qWait(300);
        grouptest::saveWidget(&editor, QStringLiteral("permission-editor-") + language);
    }
}

// The delete question and the rights editor run their own event loops. A
// reply that comes meanwhile (an earlier change's, given up on) is not one
// of the change being asked about: the change's own replies are the ones
// awaited and shown.
TEST_F(PermissionPageTest, AReplyThatComesWhileAskingIsNotTheChangesOwn)
{
    enterMulti();
    QItemSelectionModel* selection = view()->selectionModel();
    for (const auto& pair : {std::make_pair("A-01", "13800000001"), std::make_pair("S-01", "13800000006")}) {
        const int row = rowOf(pair.first, pair.second);
        ASSERT_GE(row, 0);
        const QModelIndex rights = proxy().index(row, 2);
        selection->select(rights, QItemSelectionModel::Select);
        page->on_tableView_permission_clicked(rights);
    }
    PageSeam seam;
    MapUserPower stray;
    stray.insert("13600000000", gntp_user2_power::fromUInt(1));
    seam.onMessage = [&](const QString& text) {
        if (text == QStringLiteral("是否要删除当前选择的用户权限?"))
            page->setMacPermissionResult(true, uuidOf("A-01"), QStringLiteral("A-01"), stray);
    };
    child<QPushButton>(page.get(), "btnDel")->click();
    ASSERT_EQ(peer()->log().entries(0x1013).size(), 1);
    EXPECT_EQ(seam.texts, QStringList({"是否要删除当前选择的用户权限?", "删除用户权限成功。"}));
    EXPECT_TRUE(page->awaitedMachines().isEmpty());
    // A-01 shows what the server holds after the delete.
    EXPECT_EQ(rowOf("A-01", "13800000001"), -1);
    EXPECT_EQ(rowOf("A-01", "13600000000"), -1);
    EXPECT_GE(rowOf("A-01", "13800000002"), 0);
    EXPECT_EQ(rowOf("S-01", "13800000006"), -1);
}
