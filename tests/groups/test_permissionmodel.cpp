// The permission table's model, filter and rights delegate, and the rights
// editor they draw with.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableView>

#include "dkswitchbtn.h"
#include "group_testing.h"
#include "zvmacpermissionuseritempage.h"
#include "zvpermissiondatamodel.h"
#include "zvpermissionfilterproxymodel.h"
#include "zvpowerwidgetdelegate.h"

namespace {

// Builds one permission record the way a server reply would hold it. The rights come as a plain
// number and go through fromUInt, so a test can write 1025 for bits 0 and 10 (1024 + 1). Uuid and
// name are separate arguments, so two rows can share a machine's uuid under different names.
mac_user_power row(const QString& uuid, const QString& macName, const QString& user, quint32 power = 0)
{
    return mac_user_power{uuid, macName, user, gntp_user2_power::fromUInt(power)};
}

// (machine, account) of every shown row, as the view shows them.
QStringList shown(const QAbstractItemModel& model, int machineColumn = 0, int accountColumn = 1)
{
    // Cells are read through data(), so this works on the model and on any model laid over it. The
    // output is machine/account whatever the column order. With accounts first, callers pass
    // shown(model, 1, 0).
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, machineColumn).data().toString() + "/" + model.index(r, accountColumn).data().toString();
    return out;
}

// Writes each span as row,column,rowSpan,columnSpan, separated by blanks. "0,0,2,1" is the cell at
// row 0, column 0 merged over two rows and one column; no spans give an empty text.
QString spansText(const QList<SpanInfo>& spans)
{
    QStringList out;
    for (const SpanInfo& s : spans)
        out << QString("%1,%2,%3,%4").arg(s.row).arg(s.column).arg(s.rowSpan).arg(s.columnSpan);
    return out.join(' ');
}

// Machine A holds u1 and u3, machine B holds u2, in arrival order B, A.
MacUserPowerList twoMachines()
{
    // The rows arrive sorted neither by machine nor by account, so the order a test sees
    // afterwards is the model's own work. The rights 3, 1 and 1025 differ, so each number
    // identifies its row.
    return {row("uB", "B", "13800000002", 3), row("uA", "A", "13800000003", 1), row("uA", "A", "13800000001", 1025)};
}

// Both flags are plain fields and setting them rebuilds nothing. refresh() has to follow, and it
// also creates the columns, which a new model does not have.
void multiMachine(ZVPermissionDataModel& model, bool userFirst = false)
{
    model.singleMachine = false;
    model.userFirst = userFirst;
    model.refresh();
}

} // namespace

// ---- model

TEST(PermissionModel, HeadersFollowTheColumnOrder)
{
    ZVPermissionDataModel model;
    // A new model has no columns. They appear with the first refresh(), which also reads
    // userFirst, so the loop below refreshes after each change of the flag.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    for (bool userFirst : {false, true}) {
        model.userFirst = userFirst;
        model.refresh();
        QStringList headers;
        for (int c = 0; c < model.columnCount(); ++c)
            headers << model.headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(headers, userFirst ? QStringList({"用户", "设备", "权限"}) : QStringList({"设备", "用户", "权限"}));
    }
    // Row numbers are counted from 1 and do not depend on rows being there: the model is still
    // empty, and section 7 answers "8".
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), "1");
    EXPECT_EQ(model.headerData(7, Qt::Vertical).toString(), "8");
    // 132 is Qt::AlignCenter: 128 for the vertical centre plus 4 for the horizontal one.
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 132);
    EXPECT_FALSE(model.headerData(3, Qt::Horizontal).isValid());
}

TEST(PermissionModel, RowsSpansAndRoles)
{
    ZVPermissionDataModel model;
    multiMachine(model);
    model.setPowerList(twoMachines());
    EXPECT_EQ(shown(model), QStringList({"A/13800000001", "A/13800000003", "B/13800000002"}));
    // A fills rows 0 and 1, so its machine cell spans two rows. B has a single row, and a single
    // row gets no entry in the list.
    EXPECT_EQ(spansText(model.spans), "0,0,2,1");

    const QModelIndex rights = model.index(0, 2);
    // The rights cell has no display text, because the delegate draws it. The number travels
    // through PowerRole instead.
    EXPECT_FALSE(rights.data().isValid());
    EXPECT_EQ(rights.data(ZVPermissionDataModel::PowerRole).toUInt(), 1025u);
    EXPECT_EQ(model.index(0, 0).data(ZVPermissionDataModel::UuidRole).toString(), "uA");
    // The uuid belongs to the machine cell and the account cell does not answer the role, so code
    // looking for a row's machine must ask the machine column.
    EXPECT_FALSE(model.index(0, 1).data(ZVPermissionDataModel::UuidRole).isValid());
    EXPECT_EQ(model.index(0, 1).data(Qt::FontRole).value<QFont>().pointSize(), 12);
    EXPECT_EQ(model.index(0, 2).data(Qt::TextAlignmentRole).toInt(), 132);

    // Account first: u1 and u3 stand alone, so no span at all.
    model.userFirst = true;
    model.refresh();
    // By account the order is 1, 2, 3, which puts B between the two rows of A. Spans follow the
    // first column, here the account, and no account occurs twice.
    EXPECT_EQ(shown(model, 1, 0), QStringList({"A/13800000001", "B/13800000002", "A/13800000003"}));
    EXPECT_TRUE(model.spans.isEmpty());
}

// A pair is a machine's uuid and an account; the name is not part of it. Both rows are u1 with
// 13800000001, so they collapse into one, and the later row supplies both the name and the rights.
TEST(PermissionModel, TheLastRowOfAPairWinsAndTheRestSurvivesPacking)
{
    ZVPermissionDataModel model;
    model.refresh();
    // Bits 19 to 31 plus the lowest three. The editor has switches up to bit 18 only, but the
    // model must hand the higher bits back unchanged after the trip through fromUInt and toUInt.
    const quint32 withRest = 0xFFF80000u | 7u;
    model.setPowerList({row("u1", "M-old", "13800000001", 1), row("u1", "M-new", "13800000001", withRest)});
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 0).data().toString(), "M-new");
    EXPECT_EQ(model.index(0, 2).data(ZVPermissionDataModel::PowerRole).toUInt(), withRest);
}

TEST(PermissionModel, ColoursPerFirstColumnTextStartAgainAfterTen)
{
    ZVPermissionDataModel model;
    multiMachine(model);
    MacUserPowerList rows;
    // The numbers are padded to two digits because the model sorts names as text: "M-10" would
    // otherwise come before "M-2" and the expected row numbers would be off. Eleven machines are
    // one more than there are colours.
    for (int i = 0; i < 11; ++i)
        rows << row(QString("u%1").arg(i), QString("M-%1").arg(i, 2, 10, QChar('0')), "13800000001");
    rows << row("u0", "M-00", "13800000002");
    model.setPowerList(rows);
    // The colour is read from column 1 although it is chosen by the text of column 0, which shows
    // that it applies beyond the cell it comes from.
    auto colour = [&](int r) { return model.index(r, 1).data(Qt::BackgroundRole).value<QColor>(); };
    EXPECT_EQ(colour(0), QColor("#ff8080"));
    EXPECT_EQ(colour(1), QColor("#ff8080")); // M-00's second account
    EXPECT_EQ(colour(2), QColor("#ffff80"));
    // M-00 takes rows 0 and 1, so M-10 lands on row 11. It is the eleventh distinct text and gets
    // the first colour again.
    EXPECT_EQ(colour(11), QColor("#ff8080")); // the eleventh machine
    // One machine: the colour follows the account instead.
    model.singleMachine = true;
    // There is no refresh after the flag changed, so the colour must be worked out when it is
    // asked for. Rows 0 and 2 are both 13800000001, on M-00 and M-01, and share a colour; row 1 is
    // 13800000002 and takes the next.
    EXPECT_EQ(colour(0), QColor("#ff8080"));
    EXPECT_EQ(colour(1), QColor("#ffff80"));
    EXPECT_EQ(colour(2), QColor("#ff8080"));

    // The row colours are light whatever the desktop's scheme, so the text
    // on them must not take a dark scheme's light text colour.
    model.singleMachine = false;
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            const QModelIndex index = model.index(r, c);
            const QColor back = index.data(Qt::BackgroundRole).value<QColor>();
            const QVariant fore = index.data(Qt::ForegroundRole);
            // This check must come before the contrast check. A missing role would convert to an
            // invalid QColor, whose rgb() is black, and would pass as dark text.
            ASSERT_TRUE(fore.isValid()) << r << " " << c;
            // qGray weighs red, green and blue 11, 16 and 5 out of 32, so #ff8080 comes to 171.
            // Black text is 171 away and passes; white text at 255 is only 84 away and fails.
            EXPECT_GT(std::abs(qGray(back.rgb()) - qGray(fore.value<QColor>().rgb())), 100) << r << " " << c;
        }
    }
}

TEST(PermissionModel, SortingByMode)
{
    struct Case {
        const char* what;
        bool single;
        int column;
        Qt::SortOrder order;
        QStringList rows;
        QString spans;
    };
    const QStringList initial{"A/13800000001", "A/13800000003", "B/13800000002"};
    // Spans are expected to follow the new order. With B first, A's merged cell starts at row 1,
    // giving "1,0,2,1". Sorting accounts downwards gives A, B, A: the two A rows are no longer
    // neighbours, so no span is left. A column out of range leaves the rows in place but empties
    // the span list.
    const Case cases[] = {
        {"machine descending", false, 0, Qt::DescendingOrder, {"B/13800000002", "A/13800000001", "A/13800000003"},
         "1,0,2,1"},
        {"several machines: column 1 ignored", false, 1, Qt::DescendingOrder, initial, "0,0,2,1"},
        {"several machines: column 2 ignored", false, 2, Qt::AscendingOrder, initial, "0,0,2,1"},
        {"one machine: column 1 sorts", true, 1, Qt::DescendingOrder,
         {"A/13800000003", "B/13800000002", "A/13800000001"}, ""},
        {"one machine: column 2 keeps the order", true, 2, Qt::AscendingOrder, initial, "0,0,2,1"},
        {"one machine: column 2 keeps the order descending too", true, 2, Qt::DescendingOrder, initial, "0,0,2,1"},
        {"out of range", true, 3, Qt::AscendingOrder, initial, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZVPermissionDataModel model;
        multiMachine(model);
        model.setPowerList(twoMachines());
        // The mode changes after loading and without a refresh, so every case starts from the same
        // rows and sort() alone has to act on the flag.
        model.singleMachine = c.single;
        model.sort(c.column, c.order);
        EXPECT_EQ(shown(model), c.rows);
        EXPECT_EQ(spansText(model.spans), c.spans);
    }
}

// Accounts first: one account's machines follow in name order, whatever
// order the reply named them in.
TEST(PermissionModel, AccountsFirstListEachAccountsMachinesByName)
{
    ZVPermissionDataModel model;
    multiMachine(model, true);
    model.setPowerList({row("uC", "C", "13800000001", 1), row("uB", "B", "13800000002", 3),
                        row("uA", "A", "13800000001", 1)});
    EXPECT_EQ(shown(model, 1, 0), (QStringList{"A/13800000001", "C/13800000001", "B/13800000002"}));
}

TEST(PermissionModel, SortIsALayoutChangeThatKeepsTheSelectionOnItsRow)
{
    ZVPermissionDataModel model;
    ZVPermissionFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    multiMachine(model);
    model.setPowerList(twoMachines());
    // The selection sits on the proxy, so the move has to get through both models. A selection
    // model keeps its place with persistent indexes, which the sorting model must remap itself
    // during a layout change.
    QItemSelectionModel selection(&proxy);
    selection.select(proxy.index(2, 1), QItemSelectionModel::Select); // B / 13800000002
    int layouts = 0;
    int changes = 0;
    // The counters are connected after the rows are loaded, so they count the signals of the sort
    // alone.
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, [&] { ++layouts; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changes; });
    model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(changes, 0);
    ASSERT_EQ(selection.selectedIndexes().size(), 1);
    // B moves from row 2 to row 0 and the selection goes with it. Had the cells merely been
    // reported as changed, the selection would have stayed on row 2, which now shows A /
    // 13800000003.
    EXPECT_EQ(selection.selectedIndexes().first().row(), 0);
    EXPECT_EQ(selection.selectedIndexes().first().data().toString(), "13800000002");
}

TEST(PermissionModel, UpdateMacPowerWaitsForRefreshAndRemoveDropsAMachine)
{
    ZVPermissionDataModel model;
    multiMachine(model);
    model.setPowerList(twoMachines());
    MapUserPower powers;
    powers.insert("13900000009", gntp_user2_power::fromUInt(5));
    // The map replaces the machine's whole set of accounts and is not merged into it: A had two
    // accounts, and after the refresh has just the one given here.
    model.updateMacPower("uA", "A", powers);
    EXPECT_EQ(model.rowCount(), 3); // not shown before the refresh
    model.refresh();
    EXPECT_EQ(shown(model), QStringList({"A/13900000009", "B/13800000002"}));
    // Unlike updateMacPower, removeMacRows and clear take effect at once, without a refresh.
    model.removeMacRows("uB");
    EXPECT_EQ(shown(model), QStringList({"A/13900000009"}));
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.spans.isEmpty());
}

// ---- filter

TEST(PermissionFilter, TextAndRightsFilters)
{
    struct Case {
        const char* what;
        int column;
        QString pattern;
        bool fixed;
        QStringList accounts;
    };
    // A fuzzy rights filter asks that the wanted bits be set. 1025 is bits 0 and 10, so 1025 and
    // 1031 (1025 | 6) pass, while 1024 and 1 each lack one bit. A fixed one compares the whole
    // number, so 1031 drops out. Text that is no number wants no bits, which each row satisfies.
    const Case cases[] = {
        {"138 fuzzy: contains, anywhere", 1, "138", false, {"138", "13800000001", "13800000003", "15513812345"}},
        {"138 fixed: only the exact account", 1, "138", true, {"138"}},
        {"empty pattern: all", 1, "", true, {"138", "13800000001", "13800000003", "15513812345", "18600000000"}},
        {"1025 fuzzy: both rights, whatever else", 2, "1025", false, {"13800000001", "13800000003"}},
        {"1025 fixed: exactly these rights", 2, "1025", true, {"13800000001"}},
        {"not a number: no rights wanted", 2, "x", false,
         {"138", "13800000001", "13800000003", "15513812345", "18600000000"}},
        {"lower case never matches upper case", 0, "m-", false, {}},
        {"machine text", 0, "M-", false, {"138", "13800000001", "13800000003", "15513812345", "18600000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZVPermissionDataModel model;
        ZVPermissionFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        multiMachine(model);
        model.setPowerList({row("u1", "M-1", "13800000001", 1025), row("u1", "M-1", "13800000003", 1025 | 6),
                            row("u2", "M-2", "15513812345", 1024), row("u2", "M-2", "18600000000", 1),
                            row("u3", "M-3", "138", 0)});
        // The pattern syntax carries the mode: FixedString means an exact match and RegExp means
        // contains. The case flag passed here has no effect on the match, as the "m-" case shows.
        proxy.setFilter(c.column, QRegExp(c.pattern, Qt::CaseInsensitive, c.fixed ? QRegExp::FixedString
                                                                                   : QRegExp::RegExp));
        QStringList accounts;
        for (int r = 0; r < proxy.rowCount(); ++r)
            accounts << proxy.index(r, 1).data().toString();
        // The proxy's rows come in the model's order, by machine, while the expected lists are in
        // text order.
        accounts.sort();
        EXPECT_EQ(accounts, c.accounts);
        // Rows left are numbered without gaps.
        for (int r = 0; r < proxy.rowCount(); ++r)
            EXPECT_EQ(proxy.headerData(r, Qt::Vertical).toString(), QString::number(r + 1));
        proxy.clearFilter();
        EXPECT_EQ(proxy.rowCount(), 5);
        EXPECT_EQ(proxy.filterColumn(), -1);
    }
}

TEST(PermissionFilter, ModelTesterOverUpdatesFiltersAndSorts)
{
    ZVPermissionDataModel model;
    ZVPermissionFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // The testers are attached before the first rows arrive, so they watch every later insert,
    // removal and layout change. Fatal mode stops the program at the first broken model rule, so
    // the steps below matter even where nothing is compared after them.
    QAbstractItemModelTester modelTester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    multiMachine(model);
    model.setPowerList(twoMachines());
    proxy.setFilter(1, QRegExp("13800000003", Qt::CaseInsensitive, QRegExp::FixedString));
    EXPECT_EQ(proxy.rowCount(), 1);
    // This sorts the source while the proxy hides two of its three rows, so the proxy has to remap
    // rows it does not show.
    model.sort(0, Qt::DescendingOrder);
    model.userFirst = true;
    model.refresh();
    proxy.setFilter(2, QRegExp("1", Qt::CaseInsensitive, QRegExp::RegExp));
    // The new filter replaces the account filter. The rights 3, 1 and 1025 all contain bit 0, so
    // each row passes.
    EXPECT_EQ(proxy.rowCount(), 3);
    proxy.sort(0, Qt::AscendingOrder);
    proxy.clearFilter();
    model.removeMacRows("uA");
    EXPECT_EQ(proxy.rowCount(), 1);
    model.clear();
    EXPECT_EQ(proxy.rowCount(), 0);
}

// ---- rights editor

namespace {

// Reads the switches as they stand now. getPermission() returns the stored record instead, which
// follows the switches only after an accepted OK or updatePermission().
quint32 switches(const ZVMacPermissionUserItemPage& page)
{
    return page.switchedRights();
}

// findChild returns null for an unknown name and the callers use the result at once, so renaming a
// button in the form crashes the test instead of failing a check.
QPushButton* button(ZVMacPermissionUserItemPage& page, const char* name)
{
    return page.findChild<QPushButton*>(QLatin1String(name));
}

QLineEdit* accountField(ZVMacPermissionUserItemPage& page)
{
    return page.findChild<QLineEdit*>("lineEdit");
}

} // namespace

TEST(PermissionEditor, StartsEmptyAndTheBulkButtonsWork)
{
    ZVMacPermissionUserItemPage page;
    // The record and the account start with other values, so a getter that writes nothing would be
    // noticed.
    gntp_user2_power record = gntp_user2_power::fromUInt(99);
    page.getPermission(record);
    QString account = "x";
    page.getAccount(account);
    EXPECT_EQ(record.toUInt(), 0u);
    EXPECT_TRUE(account.isEmpty());
    EXPECT_TRUE(page.checkModified());
    EXPECT_EQ(switches(page), 0u);
    EXPECT_EQ(page.windowFlags() & Qt::WindowContextHelpButtonHint, 0);
    EXPECT_TRUE(page.testAttribute(Qt::WA_TransparentForMouseEvents));
    for (int bit = 0; bit < ZVMacPermissionUserItemPage::kRightCount; ++bit) {
        ASSERT_NE(page.rightSwitch(bit), nullptr) << bit;
        // Ties each bit number to the name of its switch in the form. If the two lists drift
        // apart, a right would be shown on another right's switch.
        EXPECT_EQ(page.rightSwitch(bit)->objectName(),
                  QString("switch_") + ZVMacPermissionUserItemPage::rightName(bit));
    }

    const quint32 all = ZVMacPermissionUserItemPage::kRightsMask;
    page.setPermission(gntp_user2_power::fromUInt(0x505));
    page.setPermissionState(0);
    EXPECT_EQ(switches(page), 0x505u);
    button(page, "btnReverseAll")->click();
    // 0x505 is bits 0, 2, 8 and 10. Reversing flips the bits that have a switch and no others,
    // hence the mask.
    EXPECT_EQ(switches(page), all & ~0x505u);
    button(page, "btnSetAll")->click();
    EXPECT_EQ(switches(page), all);
    // Goes back to a mixed state first, so that the cancel button has to clear some switches and
    // leave others off.
    page.setPermission(gntp_user2_power::fromUInt(0x505));
    button(page, "btnCancelAll")->click();
    EXPECT_EQ(switches(page), 0u);
}

TEST(PermissionEditor, OkRules)
{
    struct Case {
        const char* what;
        bool editable;
        bool checkModified;
        quint32 preset;
        QString presetAccount;
        QString typed;       // account field text at OK
        quint32 switched;    // switches at OK
        const char* message; // nullptr: accepted
    };
    const quint32 rest = 1u << 25;
    // The change check compares the switches with the preset number as a whole. With the preset 5
    // | 1 << 25 and the switches at 5 the two differ, although no switch was touched, so OK
    // accepts and stores 5.
    const Case cases[] = {
        {"empty account", true, false, 0, "", "", 1, "权限账号不能为空!"},
        {"ten digits", true, false, 0, "", "1380000000", 1, "权限账号需为11位, 请重新输入。"},
        {"eleven digits", true, false, 0, "", "13800000000", 1, nullptr},
        {"hidden field skips the account checks", false, false, 0, "", "", 3, nullptr},
        {"unchanged", true, true, 5, "13800000000", "13800000000", 5, "未修改!"},
        {"only the account changed", true, true, 5, "13800000000", "13800000001", 5, nullptr},
        {"only one switch changed", true, true, 5, "13800000000", "13800000000", 4, nullptr},
        {"a rest above bit 18 always counts as changed", true, true, 5 | rest, "13800000000", "13800000000", 5,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grouptest::RecordingSeam seam;
        ZVMacPermissionUserItemPage page;
        page.setAccountEditable(c.editable);
        page.setCheckModified(c.checkModified);
        // The preset also sets the switches, so the loop below must run after it to bring them to
        // the state at OK.
        page.setPermission(gntp_user2_power::fromUInt(c.preset));
        page.setAccount(c.presetAccount);
        accountField(page)->setText(c.typed);
        for (int bit = 0; bit < ZVMacPermissionUserItemPage::kRightCount; ++bit)
            page.rightSwitch(bit)->setChecked(c.switched & (1u << bit));
        page.on_btnOk_clicked();

        gntp_user2_power record;
        QString account;
        page.getPermission(record);
        page.getAccount(account);
        if (c.message) {
            EXPECT_EQ(seam.texts, QStringList{c.message});
            EXPECT_NE(page.result(), QDialog::Accepted);
            // A refused OK must leave the stored record and account at their presets, even though
            // the field and the switches already show something else.
            EXPECT_EQ(record.toUInt(), c.preset);
            EXPECT_EQ(account, c.presetAccount);
        } else {
            EXPECT_TRUE(seam.texts.isEmpty());
            EXPECT_EQ(page.result(), QDialog::Accepted);
            EXPECT_EQ(record.toUInt(), c.switched); // the rest is cleared
            EXPECT_EQ(account, c.typed);
        }
    }
}

// Enter after typing the account is OK with its checks: it used to press
// 设置全部权限 and switch on every right of the user being added.
TEST(PermissionEditor, EnterInTheAccountFieldIsOkNotABulkButton)
{
    const struct {
        const char* typed;
        const char* message; // nullptr: accepted
    } cases[] = {{"13800000000", nullptr}, {"1380000", "权限账号需为11位, 请重新输入。"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        grouptest::RecordingSeam seam;
        ZVMacPermissionUserItemPage page;
        page.setToolbarVisible(true);
        page.setBottomVisible(true);
        page.setAccountEditable(true);
        page.setCheckModified(false);
        // One switch that is on serves as a marker. Set all would turn on the others, cancel all
        // would clear it and reverse would flip it, so exactly 1 << 2 is left only if none of them
        // ran.
        page.rightSwitch(2)->setChecked(true);
        page.show();
        QLineEdit* field = accountField(page);
        field->setFocus();
        QTest::keyClicks(field, c.typed);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(switches(page), 1u << 2) << "no bulk button ran";
        EXPECT_EQ(seam.texts, c.message ? QStringList{c.message} : QStringList());
        EXPECT_EQ(page.result() == QDialog::Accepted, c.message == nullptr);
        // Accepting closes the dialog; a refusal leaves it open so that the account can be
        // corrected.
        EXPECT_EQ(page.isVisible(), c.message != nullptr);
    }
}

TEST(PermissionEditor, AccountFieldTakesDigitsOnlyAndFollowsEditable)
{
    ZVMacPermissionUserItemPage page;
    QLineEdit* field = accountField(page);
    // The page has to be shown first, since isVisible() is false for a child of a hidden window
    // whatever its own state.
    page.show();
    page.setAccountEditable(true);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->placeholderText(), "请输入手机号码");
    QTest::keyClicks(field, "13a8-00000000000000");
    // The letter and the dash are dropped as they are typed, and input stops at eleven digits, the
    // length that OK requires.
    EXPECT_EQ(field->text(), "13800000000");
    page.setAccountEditable(false);
    EXPECT_FALSE(field->isVisible());
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_TRUE(field->placeholderText().isEmpty());
}

TEST(PermissionEditor, UpdatePermissionReadsTheSwitchesWithoutClosing)
{
    ZVMacPermissionUserItemPage page;
    page.setPermission(gntp_user2_power::fromUInt(0xFFF80001u));
    page.rightSwitch(18)->setChecked(true);
    page.updatePermission();
    gntp_user2_power record;
    page.getPermission(record);
    // The preset is bit 0 plus bits 19 to 31. The new record is built from the switches alone, so
    // bit 18, just switched on, joins bit 0 and the high bits are gone.
    EXPECT_EQ(record.toUInt(), 1u | (1u << 18));
    EXPECT_NE(page.result(), QDialog::Accepted);
}

// ---- delegate

TEST(PowerDelegate, SizeHintAndCachedStillPictures)
{
    ZVPowerWidgetDelegate delegate;
    ZVPermissionDataModel model;
    model.refresh();
    model.setPowerList({row("u1", "M", "13800000001", 1), row("u1", "M", "13800000002", 1),
                        row("u1", "M", "13800000003", 0)});
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 760, 180);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(delegate.sizeHint(option, model.index(0, c)), QSize(760, 180));

    QImage canvas(760, 180 * 3, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    for (int r = 0; r < 3; ++r) {
        // Each row is painted at its own height on the canvas, as a view would do it. The position
        // must not count for the cache: the first two rows have the same rights and size and share
        // one picture.
        option.rect = QRect(0, 180 * r, 760, 180);
        delegate.paint(&painter, option, model.index(r, 2));
    }
    EXPECT_EQ(delegate.cachedPictures(), 2); // rights 1 and 0, one size
}

TEST(PowerDelegate, PicturesShowTheSwitchesAtRest)
{
    // The switch of bit 0 drawn on: its track's left end is the "on"
    // colour, not the slider still sitting there on its way.
    const QSize size(973, 180);
    // This page is set up without account field, toolbar and bottom so that its switches lie where
    // the rendered picture has them; its geometry then tells which pixels to read. 973 is the
    // rights column's share of a table 1460 wide, 4 * 1460 / 6.
    ZVMacPermissionUserItemPage page;
    page.setAccountEditable(false);
    page.setToolbarVisible(false);
    page.setBottomVisible(false);
    page.setPermission(gntp_user2_power::fromUInt(1));
    page.resize(size);
    // A switch slides to its new place over time. Settling ends the slide at once, so the checks
    // below see the final position.
    page.settleSwitches();
    const DKSwitchBtn* on = page.rightSwitch(0);
    EXPECT_FALSE(on->isSliding());
    EXPECT_EQ(on->sliderX(), DKSwitchBtn::checkedEnd(on->buttonStyle(), on->width(), on->height(), 2));
    // The samples are taken a quarter of the height in from one end, with the slider resting at
    // the other end. That needs a track longer than it is high.
    ASSERT_GT(on->width(), on->height());

    const QImage picture = ZVPowerWidgetDelegate::renderRights(1, size).toImage();
    const QRect track = on->geometry();
    // A switch that is on has its slider at the right, so its left end shows the bare track. For
    // one that is off it is the other way round, and the right end is read.
    const QPoint leftEnd(track.left() + track.height() / 4, track.center().y());
    const QPoint rightEndOfOff =
        page.rightSwitch(1)->geometry().topRight() + QPoint(-track.height() / 4, track.height() / 2);
    EXPECT_EQ(QColor(picture.pixel(leftEnd)), QColor(19, 206, 102));
    EXPECT_EQ(QColor(picture.pixel(rightEndOfOff)), QColor(255, 73, 73));
    // All rights off: the first switch's far end is drawn "off" too.
    const QImage none = ZVPowerWidgetDelegate::renderRights(0, size).toImage();
    // The geometry from the page with bit 0 on still holds here, because the rights change how a
    // switch is drawn but not where it lies.
    const QPoint rightEnd = track.topRight() + QPoint(-track.height() / 4, track.height() / 2);
    EXPECT_EQ(QColor(none.pixel(rightEnd)), QColor(255, 73, 73));
}
