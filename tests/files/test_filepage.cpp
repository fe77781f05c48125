// The file page without a server: the dispatcher's answers are emitted by
// the test as they would arrive, and the modal seam answers the boxes and
// runs the busy waits. Also the page's Tab order.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelection>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <ctime>

#include "dkfiledockpage.h"
#include "dkfiledockpageform.h"
#include "files_testing.h"
#include "focus_walk.h"
#include "qdealcenter.h"
#include "qtablenofocusdelegate.h"

using filestest::FileSeam;

namespace {

const QString kMac = QStringLiteral("mac-1");

QDealCenter* dealer()
{
    return QDealCenter::instance();
}

QStringList tabTitles(DKFileDockPage& page)
{
    QTabWidget* tabs = page.form()->tabWidget;
    return {tabs->tabText(0), tabs->tabText(1), tabs->tabText(2)};
}

QString cell(QTableWidget* table, int row, int col)
{
    const QTableWidgetItem* item = table->item(row, col);
    return item ? item->text() : QStringLiteral("<none>");
}

// A page showing machine kMac (online) with the given files of the type.
struct ListedPage {
    explicit ListedPage(FileSeam& seam, const QStringList& files, int type = 0)
    {
        page.setCurrentMac(kMac, 2);
        page.form()->cbx_FileType->blockSignals(true);
        page.form()->cbx_FileType->setCurrentIndex(type);
        page.form()->cbx_FileType->blockSignals(false);
        seam.duringBusy = [files, type] { emit dealer()->sLoadFileList(kMac, type, files); };
        page.refreshFiles();
        seam.duringBusy = nullptr;
    }
    void select(const QList<int>& rows)
    {
        QTableWidget* list = page.form()->listWidFileList;
        list->clearSelection();
        for (int row : rows)
            list->item(row, 0)->setSelected(true);
        if (!rows.isEmpty())
            list->setCurrentItem(list->item(rows.first(), 0), QItemSelectionModel::Select);
    }
    DKFileDockPage page;
};

} // namespace

TEST(FilePage, StartsEmptyWithItsTablesSetUp)
{
    DKFileDockPage page;
    EXPECT_EQ(tabTitles(page), (QStringList{"当前传输(0)", "已完成(0)", "失败(0)"}));
    for (QTableWidget* table : {page.form()->tableWidget_tsfing, page.form()->tableWidget_tsfSuc,
                                page.form()->tableWidget_tsfFail}) {
        EXPECT_TRUE(table->isColumnHidden(0));
        EXPECT_TRUE(qobject_cast<QTableNoFocusDelegate*>(table->itemDelegate()));
    }
    EXPECT_EQ(page.form()->tableWidget_tsfing->columnCount(), 8);
    EXPECT_EQ(page.form()->tableWidget_tsfSuc->columnCount(), 6);
    EXPECT_EQ(page.form()->cbx_FileType->count(), 4);
    EXPECT_EQ(page.form()->cbx_FileType->itemText(3), QStringLiteral("界面升级文件"));
    EXPECT_EQ(page.form()->btn_cancel->text(), QStringLiteral("全部删除"));
}

// The controls stand in two columns beside the task tabs: Tab walks the
// top row, then the left column top to bottom, then the tabs.
TEST(FilePage, TabWalksTheLeftColumnBeforeTheTasks)
{
    DKFileDockPage page;
    ASSERT_TRUE(focuswalk::openWindow(&page));
    page.form()->cbx_exportFileType->setFocus();
    EXPECT_EQ(focuswalk::walk(16).join(QLatin1Char(' ')).toStdString(),
              "btn_export btn_start btn_pause btn_cancel cbx_FileType btn_rename btn_execute btn_delete "
              "btn_FileUpload btn_FileDownload btn_exchangeFile btn_transferSharedFile listWidFileList "
              "qt_tabwidget_tabbar tableWidget_tsfing cbx_exportFileType");
}

TEST(FilePage, ListAnswersAreMatchedByMachineAndType)
{
    FileSeam seam;
    DKFileDockPage page;
    page.setCurrentMac(kMac, 2);
    bool endedEarly = true;
    seam.duringBusy = [&] {
        emit dealer()->sLoadFileList(QStringLiteral("other"), 0, {"X"});
        emit dealer()->sLoadFileList(kMac, 1, {"Y"});
        // Answers to requests of others do not end this wait.
        emit dealer()->sExecuteResult(true);
        emit dealer()->sRenameResult(false);
        emit dealer()->sDeleteResult(true);
        endedEarly = page.pendingRequest() != 1;
        emit dealer()->sLoadFileList(kMac, 0, {"A01", "A02", "T1001"});
    };
    page.refreshFiles();
    EXPECT_FALSE(endedEarly);
    ASSERT_EQ(seam.busyTexts.size(), 1);
    EXPECT_TRUE(seam.busyTexts.first().contains(QStringLiteral("获取文件列表....")));
    EXPECT_EQ(page.listedFiles(), (QStringList{"A01", "A02", "T1001"}));
    EXPECT_EQ(page.pendingRequest(), 0);
    EXPECT_TRUE(seam.boxes.isEmpty());
    // Row numbers for work files only.
    EXPECT_FALSE(page.form()->listWidFileList->verticalHeader()->isHidden());
    seam.duringBusy = [] { emit dealer()->sLoadFileList(kMac, 1, {"main"}); };
    page.form()->cbx_FileType->setCurrentIndex(1);
    EXPECT_TRUE(page.form()->listWidFileList->verticalHeader()->isHidden());
    EXPECT_EQ(page.listedFiles(), QStringList{"main"});
    // Hostile names are shown as they are, as plain text.
    seam.duringBusy = [] { emit dealer()->sLoadFileList(kMac, 1, {"<b>x</b>", "../x"}); };
    page.refreshFiles();
    EXPECT_EQ(page.listedFiles(), (QStringList{"<b>x</b>", "../x"}));
}

TEST(FilePage, OfflineOrUnselectedMachinesAskNothing)
{
    FileSeam seam;
    DKFileDockPage page;
    page.form()->cbx_FileType->setCurrentIndex(2);
    EXPECT_TRUE(seam.busyTexts.isEmpty());
    page.setCurrentMac(kMac, 0);
    page.refreshFiles();
    page.form()->cbx_FileType->setCurrentIndex(1);
    EXPECT_TRUE(seam.busyTexts.isEmpty());
    EXPECT_FALSE(page.checkMacOnline());
    page.setCurrentMac(QString(), 0);
    EXPECT_FALSE(page.checkMacOnline());
    EXPECT_EQ(seam.boxTexts(), (QStringList{"当前设备机器未连接到服务器", "请选择要操作的设备机器"}));
}

TEST(FilePage, GoingOfflineWhileLoadingEndsTheWait)
{
    FileSeam seam;
    ListedPage listed(seam, {"A01"});
    DKFileDockPage& page = listed.page;
    seam.waitForEnd = true;
    seam.duringBusy = [] { emit dealer()->sUpdateMacState(kMac, 0, QStringLiteral("A-01"), QString()); };
    page.setCurrentMac(kMac, 2);
    page.refreshFiles();
    EXPECT_EQ(page.listedFiles(), QStringList());
    EXPECT_EQ(page.currentState(), 0);
    EXPECT_EQ(page.pendingRequest(), 0);
    // Back online: the list is asked again, without a busy wait.
    const int runs = seam.busyTexts.size();
    emit dealer()->sUpdateMacState(kMac, 1, QStringLiteral("A-01"), QString());
    EXPECT_EQ(seam.busyTexts.size(), runs);
    EXPECT_EQ(page.currentState(), 1);
}

// The save dialog of an export first offers "<uuid>-<file>": a machine
// identity that holds a separator must not take the offer out of the
// folder the dialog starts in.
TEST(FilePage, ExportOfferStaysInItsFolderWhateverTheUuid)
{
    const struct {
        const char* uuid;
        const char* offered;
    } cases[] = {
        {"mac-1", "mac-1-boottime.gna"},
        {"..", "..-boottime.gna"},
        {"春季 A", "春季 A-boottime.gna"},
        {"../../../tmp/x", "boottime.gna"},
        {"a/b", "boottime.gna"},
        {"/", "boottime.gna"},
        {"a\\b", "boottime.gna"},
        {"a\nb", "boottime.gna"},
    };
    for (const auto& c : cases) {
        FileSeam seam;
        DKFileDockPage page;
        page.setCurrentMac(QString::fromUtf8(c.uuid), 2);
        page.form()->cbx_exportFileType->setCurrentIndex(0);
        page.form()->btn_export->click();
        ASSERT_EQ(seam.saveDirs.size(), 1) << c.uuid;
        EXPECT_EQ(seam.saveDirs.first().toStdString(), std::string(c.offered)) << c.uuid;
    }
}

TEST(FilePage, RenameRefusesPathsAndRestoresOnFailure)
{
    FileSeam seam;
    ListedPage listed(seam, {"A01", "A02"});
    DKFileDockPage& page = listed.page;
    QTableWidget* list = page.form()->listWidFileList;
    listed.select({0});
    const int runs = seam.busyTexts.size();

    for (const char* typed : {"../System/x", "a\\b", "..", ""}) {
        page.on_btn_rename_clicked();
        list->item(0, 0)->setText(QString::fromUtf8(typed));
        EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("A01")) << typed;
    }
    EXPECT_EQ(seam.busyTexts.size(), runs);
    ASSERT_EQ(seam.boxes.size(), 4);
    EXPECT_EQ(seam.boxes.first().title, QStringLiteral("提示"));

    seam.boxes.clear();
    seam.duringBusy = [] { emit dealer()->sRenameResult(false); };
    page.on_btn_rename_clicked();
    list->item(0, 0)->setText(QStringLiteral("B01"));
    ASSERT_EQ(seam.busyTexts.size(), runs + 1);
    EXPECT_EQ(seam.busyTexts.last(), (QStringList{"重命名文件", "A01"}));
    EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("A01"));
    EXPECT_EQ(seam.boxTexts(), QStringList{"重命名失败，文件名为A01"});

    seam.duringBusy = [] { emit dealer()->sRenameResult(true); };
    page.on_btn_rename_clicked();
    list->item(0, 0)->setText(QStringLiteral("B01"));
    EXPECT_EQ(page.listedFiles(), (QStringList{"B01", "A02"}));

    // A cancelled rename no longer waits: a late answer changes nothing.
    seam.duringBusy = nullptr;
    page.on_btn_rename_clicked();
    list->item(0, 0)->setText(QStringLiteral("C01"));
    EXPECT_EQ(page.pendingRequest(), 0);
    seam.boxes.clear();
    emit dealer()->sRenameResult(false);
    EXPECT_TRUE(seam.boxes.isEmpty());
    EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("C01"));
}

TEST(FilePage, ExecuteChecksInOrder)
{
    FileSeam seam;
    ListedPage listed(seam, {"A01", "A02"});
    DKFileDockPage& page = listed.page;
    page.form()->listWidFileList->setCurrentItem(nullptr);
    page.on_btn_execute_clicked();
    listed.select({0});
    page.on_btn_execute_clicked();
    EXPECT_EQ(seam.boxTexts(),
              (QStringList{"请选择要执行的文件", "加工文件无法被执行, 执行操作仅支持参数文件、升级文件"}));

    seam.boxes.clear();
    ListedPage params(seam, {"main", "P2"}, 1);
    params.select({0, 1});
    params.page.on_btn_execute_clicked();
    params.page.on_btn_rename_clicked();
    EXPECT_EQ(seam.boxTexts(), (QStringList{"请勿选择多个文件", "请勿选择多个文件"}));

    seam.boxes.clear();
    params.select({1});
    seam.duringBusy = [] { emit dealer()->sExecuteResult(true); };
    params.page.on_btn_execute_clicked();
    EXPECT_EQ(seam.busyTexts.last(), (QStringList{"执行文件", "P2"}));
    EXPECT_EQ(seam.boxTexts(), QStringList{"执行成功,请在设备上查看并确认"});
}

// A Ctrl-click takes a file out of the selection but leaves it the current
// item. Execute and rename act on the file still shown selected, never on
// the one the user just took out.
TEST(FilePage, CtrlClickedOutFileIsNotTheOneActedOn)
{
    FileSeam seam;
    ListedPage params(seam, {"main", "P2", "P3"}, 1);
    DKFileDockPage& page = params.page;
    QTableWidget* list = page.form()->listWidFileList;
    page.resize(600, 500);
    ASSERT_TRUE(focuswalk::openWindow(&page));
    auto click = [list](int row, Qt::KeyboardModifiers modifiers) {
        const QRect cell = list->visualItemRect(list->item(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, cell.center());
    };

    click(0, Qt::NoModifier);
    click(1, Qt::ControlModifier);
    click(1, Qt::ControlModifier);
    ASSERT_EQ(list->currentRow(), 1);
    ASSERT_EQ(list->selectedItems().size(), 1);
    seam.duringBusy = [] { emit dealer()->sExecuteResult(true); };
    page.on_btn_execute_clicked();
    ASSERT_FALSE(seam.busyTexts.isEmpty());
    EXPECT_EQ(seam.busyTexts.last(), (QStringList{"执行文件", "main"}));

    // A failed rename gives the old name back to the file that was renamed.
    seam.duringBusy = [] { emit dealer()->sRenameResult(false); };
    page.on_btn_rename_clicked();
    list->item(0, 0)->setText(QStringLiteral("renamed"));
    EXPECT_EQ(seam.busyTexts.last(), (QStringList{"重命名文件", "main"}));
    EXPECT_EQ(page.listedFiles(), (QStringList{"main", "P2", "P3"}));

    // The only selected file taken out: nothing is picked.
    seam.boxes.clear();
    const int runs = seam.busyTexts.size();
    click(2, Qt::NoModifier);
    click(2, Qt::ControlModifier);
    ASSERT_TRUE(list->selectedItems().isEmpty());
    page.on_btn_execute_clicked();
    page.on_btn_rename_clicked();
    EXPECT_EQ(seam.busyTexts.size(), runs);
    EXPECT_EQ(seam.boxTexts(), (QStringList{"请选择要执行的文件", "请选择要重命名的文件"}));
    // The application keeps the last click's modifiers: a Ctrl left standing
    // would make a later test's selection add rows instead of replacing them.
    click(2, Qt::NoModifier);
}

TEST(FilePage, DeleteAsksAndRemovesExactlyTheSelectedRows)
{
    FileSeam seam;
    ListedPage listed(seam, {"a", "b", "c", "d", "e"});
    DKFileDockPage& page = listed.page;
    listed.select({0, 2, 3});
    const int runs = seam.busyTexts.size();
    seam.boxAnswer = 1; // 取消
    page.on_btn_delete_clicked();
    EXPECT_EQ(seam.busyTexts.size(), runs);
    EXPECT_EQ(seam.boxTexts(), QStringList{"是否要删除该文件"});

    seam.boxAnswer = 0;
    seam.duringBusy = [] { emit dealer()->sDeleteResult(false); };
    page.on_btn_delete_clicked();
    EXPECT_EQ(page.listedFiles().size(), 5);
    EXPECT_EQ(seam.boxTexts().last(), QStringLiteral("文件删除失败!"));

    seam.duringBusy = [] { emit dealer()->sDeleteResult(true); };
    page.on_btn_delete_clicked();
    EXPECT_EQ(seam.busyTexts.last(), (QStringList{"删除文件", "等待删除结果"}));
    EXPECT_EQ(page.listedFiles(), (QStringList{"b", "e"}));
}

// While the confirmation is open the machine can drop off or its list be
// sent again; the answer must not act on rows that are no longer there.
TEST(FilePage, DeleteConfirmedAfterTheListChangedUnderIt)
{
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        bool sent;
        QStringList listedAfter;
    };
    const Case cases[] = {
        {"offline", [] { emit dealer()->sUpdateMacState(kMac, 0, QStringLiteral("A-01"), QString()); }, false, {}},
        {"offline and back",
         [] {
             emit dealer()->sUpdateMacState(kMac, 0, QStringLiteral("A-01"), QString());
             emit dealer()->sUpdateMacState(kMac, 1, QStringLiteral("A-01"), QString());
             emit dealer()->sLoadFileList(kMac, 0, {"a", "b", "c"});
         },
         true, {"a", "b", "c"}},
        {"list sent again", [] { emit dealer()->sLoadFileList(kMac, 0, {"x", "a", "y", "b"}); }, true,
         {"x", "a", "y", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileSeam seam;
        ListedPage listed(seam, {"a", "b", "c"});
        DKFileDockPage& page = listed.page;
        listed.select({1});
        const int runs = seam.busyTexts.size();
        seam.duringBox = c.meanwhile;
        seam.duringBusy = [] { emit dealer()->sDeleteResult(true); };
        page.on_btn_delete_clicked();
        EXPECT_EQ(seam.busyTexts.size() - runs, c.sent ? 1 : 0);
        if (!c.sent) {
            EXPECT_EQ(seam.boxTexts().last(), QStringLiteral("当前设备机器未连接到服务器"));
        }
        // A confirmed delete on a replaced list asks for the list again
        // instead of removing whatever rows happen to be selected now.
        EXPECT_EQ(page.listedFiles(), c.listedAfter);
        EXPECT_EQ(page.pendingRequest(), 0);
    }
}

TEST(FilePage, ContextMenuOffersExecuteForTypesOneToThree)
{
    FileSeam seam;
    DKFileDockPage page;
    const int order[] = {0, 1, 3, 0, 2, 0};
    for (int type : order) {
        page.form()->cbx_FileType->blockSignals(true);
        page.form()->cbx_FileType->setCurrentIndex(type);
        page.form()->cbx_FileType->blockSignals(false);
        QStringList texts;
        for (QAction* action : page.contextMenu()->actions())
            texts << action->text();
        EXPECT_EQ(texts, type == 0 ? QStringList({"删除", "重命名"}) : QStringList({"删除", "重命名", "执行"})) << type;
    }
    // A popup of its own page's window: placed beside it wherever the
    // system places windows, not beside whichever window has the focus.
    EXPECT_EQ(page.contextMenu()->parentWidget(), &page);
    EXPECT_EQ(page.contextMenu()->windowType(), Qt::Popup);
    DKFileDockPage other;
    EXPECT_EQ(other.contextMenu()->parentWidget(), &other);
}

// ---- the task tables

namespace {

QTableWidget* current(DKFileDockPage& page)
{
    return page.form()->tableWidget_tsfing;
}
QTableWidget* finished(DKFileDockPage& page)
{
    return page.form()->tableWidget_tsfSuc;
}
QTableWidget* failed(DKFileDockPage& page)
{
    return page.form()->tableWidget_tsfFail;
}

void addTask(DKFileDockPage& page, uint handle, bool send = false, const QString& macPath = "/Work/A01.xsd",
             const QString& locPath = "/tmp/A01.slw")
{
    page.addTsfTask(send, kMac, QStringLiteral("A-01"), handle, QStringLiteral("A01.xsd"), locPath, macPath);
}

// 删除 or 全部删除, waited for: many rows go over several turns.
void deleteRows(DKFileDockPage& page)
{
    page.on_btn_cancel_clicked();
    ASSERT_TRUE(filestest::waitUntil([&] { return !page.deletingRows(); }));
}

} // namespace

TEST(TaskQueue, RowFollowsTheServerReports)
{
    DKFileDockPage page;
    addTask(page, 7);
    QTableWidget* t = current(page);
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_EQ(cell(t, 0, 0), QStringLiteral("7"));
    EXPECT_EQ(cell(t, 0, 2), QStringLiteral("获取"));
    EXPECT_EQ(cell(t, 0, 4), QString());
    QPushButton* stop = page.rowButton(t, 0, "objStop");
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->text(), QStringLiteral("开始"));
    EXPECT_EQ(tabTitles(page).first(), QStringLiteral("当前传输(1)"));

    page.beginTransfer(7, 0, 2048);
    EXPECT_EQ(stop->text(), QStringLiteral("暂停"));
    page.updatePercentToShowM(7, 768, 2048);
    auto* bar = qobject_cast<QProgressBar*>(t->cellWidget(0, 5));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->format(), QStringLiteral("37.5%"));
    EXPECT_EQ(bar->value(), 37);
    EXPECT_EQ(cell(t, 0, 4), QStringLiteral("0.75 KB/2 KB"));
    // Behind what was shown, the server began again: the bytes say so, the
    // bar names the restart and does not fall. A report without a size
    // keeps the size known.
    page.updatePercentToShowM(7, 10, 0);
    EXPECT_EQ(bar->format(), QStringLiteral("从头重传"));
    EXPECT_EQ(bar->value(), 37);
    // The position travels signed: one below zero is no progress.
    page.updatePercentToShowM(7, -100, 2048);
    EXPECT_EQ(cell(t, 0, 4), QStringLiteral("0 KB/2 KB"));
    EXPECT_EQ(bar->value(), 37);
    page.updatePercentToShowM(7, 1024, 2048);
    EXPECT_EQ(bar->format(), QStringLiteral("50.0%"));
    page.updatePercentToShowM(7, 5000, 2048);
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(cell(t, 0, 4), QStringLiteral("2 KB/2 KB"));

    page.tsfSpeed(7, 3072, 1024);
    EXPECT_EQ(cell(t, 0, 6), QStringLiteral("2 KB/s"));
    page.tsfSpeed(7, 3072, 3072);
    EXPECT_EQ(cell(t, 0, 6), QStringLiteral("2 KB/s"));
    // LAN speeds pass 1000 KB/s: whole numbers then, no exponent.
    struct Speed {
        int cur, last;
        const char* text;
    } speeds[] = {
        {1536, 0, "1.5 KB/s"},
        {1022976, 0, "999 KB/s"},
        {1023999, 0, "1000 KB/s"},
        {5 * 1048576, 0, "5120 KB/s"},
        {100 * 1048576, 1048576, "101376 KB/s"},
        {100, 0, "0.0977 KB/s"},
        // Past 2 GiB the 32-bit counters wrap; the bytes between the two
        // reports are still what counts.
        {INT_MIN + 1023, INT_MAX - 1024, "2 KB/s"},
        {INT_MIN, INT_MAX - 2 * 1048576 + 1, "2048 KB/s"},
    };
    for (const Speed& s : speeds) {
        page.tsfSpeed(7, s.cur, s.last);
        EXPECT_EQ(cell(t, 0, 6), QString::fromLatin1(s.text)) << s.cur;
    }
    // A counter that went back shows no speed below zero.
    page.tsfSpeed(7, 100, 5000);
    EXPECT_EQ(cell(t, 0, 6), QStringLiteral("2048 KB/s"));

    page.updatePercentToShowM(7, 2048, 2048);
    page.endFileTransfer(7, kMac, true);
    EXPECT_EQ(t->rowCount(), 0);
    ASSERT_EQ(finished(page)->rowCount(), 1);
    EXPECT_EQ(cell(finished(page), 0, 4), QStringLiteral("2 KB/2 KB"));
    EXPECT_TRUE(page.tasks().isEmpty());
    EXPECT_EQ(tabTitles(page), (QStringList{"当前传输(0)", "已完成(1)", "失败(0)"}));

    // Reports for handles without a row change nothing.
    page.beginTransfer(99, 0, 10);
    page.updatePercentToShowM(99, 1, 10);
    page.endFileTransfer(99, kMac, true);
    EXPECT_EQ(finished(page)->rowCount(), 1);
}

TEST(TaskQueue, PeerTextsStayPlainAndExportsAreNamed)
{
    DKFileDockPage page;
    page.addTsfTask(false, kMac, QStringLiteral("<b>A</b>"), 1, QStringLiteral("x"), QStringLiteral("/t/<i>y</i>"),
                    QStringLiteral("/System/boottime.gna"));
    page.addTsfTask(false, kMac, QStringLiteral("A"), 2, QStringLiteral("x"), QStringLiteral("/t/z"),
                    QStringLiteral("/System/AlarmLog.txt"));
    QTableWidget* t = current(page);
    EXPECT_EQ(cell(t, 0, 1), QStringLiteral("<b>A</b>"));
    EXPECT_EQ(cell(t, 0, 3), QStringLiteral("设备开关机记录"));
    EXPECT_EQ(cell(t, 1, 3), QStringLiteral("报警信息"));
    const QString tip = t->item(0, 3)->toolTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("/t/&lt;i&gt;y&lt;/i&gt;"))) << tip.toStdString();
    EXPECT_FALSE(tip.contains(QStringLiteral("<i>")));
}

TEST(TaskQueue, PauseAndResumeGoByTheTaskState)
{
    DKFileDockPage page;
    addTask(page, 1);
    addTask(page, 2);
    page.beginTransfer(1, 0, 100);
    QTableWidget* t = current(page);
    page.tsfSpeed(1, 4096, 0);
    // A caption in another language no longer decides anything.
    page.rowButton(t, 0, "objStop")->setText(QStringLiteral("Pause"));
    page.on_btn_pause_clicked();
    EXPECT_EQ(page.tasks().value(1)->pauseState, 2);
    EXPECT_EQ(page.tasks().value(2)->pauseState, 0);
    EXPECT_EQ(cell(t, 0, 6), QString());

    page.endFileTransfer(1, kMac, false);
    ASSERT_EQ(t->rowCount(), 2);
    EXPECT_EQ(page.rowButton(t, 0, "objStop")->text(), QStringLiteral("开始"));
    EXPECT_EQ(failed(page)->rowCount(), 0);

    page.on_btn_start_clicked();
    EXPECT_EQ(page.tasks().value(1)->pauseState, 0);
    page.beginTransfer(1, 50, 100);
    EXPECT_EQ(page.rowButton(t, 0, "objStop")->text(), QStringLiteral("暂停"));
    page.endFileTransfer(1, kMac, true);
    EXPECT_EQ(finished(page)->rowCount(), 1);

    // 全部开始 leaves a running transfer running; a transfer that ended well
    // before its pause reached the machine is done, paused or not.
    page.beginTransfer(2, 0, 100);
    page.on_btn_start_clicked();
    EXPECT_EQ(page.tasks().value(2)->pauseState, 0);
    page.on_btn_pause_clicked();
    ASSERT_EQ(page.tasks().value(2)->pauseState, 2);
    page.endFileTransfer(2, kMac, true);
    EXPECT_EQ(t->rowCount(), 0);
    EXPECT_EQ(finished(page)->rowCount(), 2);
}

TEST(TaskQueue, FailedTransfersAreRetriedUpToFourAttempts)
{
    DKFileDockPage page;
    // Each attempt comes back from the server under a new handle.
    for (uint handle = 1; handle <= 4; ++handle) {
        addTask(page, handle);
        page.endFileTransfer(handle, kMac, false);
        ASSERT_EQ(page.failures().size(), 1);
        EXPECT_EQ(page.failures().first()->failCount, int(handle) - 1);
        if (handle < 4) {
            EXPECT_EQ(failed(page)->rowCount(), 0) << handle;
            EXPECT_FALSE(page.tasks().contains(handle)) << handle;
        }
    }
    ASSERT_EQ(failed(page)->rowCount(), 1);
    EXPECT_EQ(tabTitles(page).last(), QStringLiteral("失败(1)"));
    EXPECT_TRUE(page.tasks().contains(4));

    // A later success does not reset the count.
    addTask(page, 5);
    page.endFileTransfer(5, kMac, true);
    EXPECT_EQ(page.failures().first()->failCount, 3);

    // The retry button re-queues by hand and drops the old record.
    QPushButton* retry = page.rowButton(failed(page), 0, "objRepeat");
    ASSERT_TRUE(retry);
    emit retry->clicked();
    EXPECT_EQ(failed(page)->rowCount(), 0);
    EXPECT_FALSE(page.tasks().contains(4));
}

// A whole batch fails (its machine went away) and the emptied queue asks
// for all of it again at once. The rows the user gave up stay, in their
// order; the rest leave in one removal per run between them, not one per
// row: on thousands of rows the per-row search and removal held the window
// for seconds.
TEST(TaskQueue, RetryOfAFailedBatchRemovesItsRowsInRuns)
{
    constexpr uint kTasks = 301;
    DKFileDockPage page;
    for (uint h = 1; h <= kTasks; ++h)
        addTask(page, h, false, QStringLiteral("/Work/F%1.xsd").arg(h), QStringLiteral("/tmp/F%1.slw").arg(h));
    QSignalSpy removed(failed(page)->model(), &QAbstractItemModel::rowsRemoved);
    QList<uint> givenUp; // newest first, as the failed table lists them
    for (uint h = 1; h <= kTasks; ++h) {
        if (h % 50 == 0) {
            const int row = DKFileDockPage::findTaskRow(current(page), h);
            ASSERT_GE(row, 0);
            emit page.rowButton(current(page), row, "objCancel")->clicked();
            givenUp.prepend(h);
        } else {
            page.endFileTransfer(h, kMac, false); // the last one empties the queue
        }
    }
    QList<uint> left;
    for (int row = 0; row < failed(page)->rowCount(); ++row)
        left << failed(page)->item(row, 0)->text().toUInt();
    EXPECT_EQ(left, givenUp);
    EXPECT_EQ(tabTitles(page).last(), QStringLiteral("失败(6)"));
    EXPECT_EQ(page.tasks().size(), givenUp.size());
    EXPECT_EQ(page.failures().size(), int(kTasks));
    // Runs: 301 alone, then the six stretches below each given-up row.
    EXPECT_EQ(removed.count(), givenUp.size() + 1);
}

TEST(TaskQueue, DeletedTasksAreNeverRetriedAndDeleteAllEnds)
{
    DKFileDockPage page;
    for (uint handle = 1; handle <= 3; ++handle)
        addTask(page, handle, false, QStringLiteral("/Work/F%1.xsd").arg(handle));
    page.form()->tabWidget->setCurrentIndex(0);
    deleteRows(page);
    EXPECT_EQ(current(page)->rowCount(), 0);
    ASSERT_EQ(failed(page)->rowCount(), 3);
    for (const TsfFailInfo* fail : page.failures())
        EXPECT_EQ(fail->failCount, 3);
    // The server's own end of a cancelled task retries nothing.
    page.endFileTransfer(2, kMac, false);
    EXPECT_EQ(failed(page)->rowCount(), 3);

    // A row whose delete button is gone stops 全部删除 instead of looping.
    page.form()->tabWidget->setCurrentIndex(2);
    failed(page)->removeCellWidget(2, 5);
    failed(page)->selectRow(0);
    deleteRows(page);
    EXPECT_EQ(failed(page)->rowCount(), 2);
    failed(page)->clearSelection();
    deleteRows(page);
    EXPECT_EQ(failed(page)->rowCount(), 1);
    EXPECT_EQ(page.form()->btn_cancel->text(), QStringLiteral("全部删除"));

    // One deleted while it ran that the machine finished all the same is
    // done: its row moves on to 已完成.
    addTask(page, 4, false, QStringLiteral("/Work/F4.xsd"));
    page.beginTransfer(4, 0, 100);
    page.form()->tabWidget->setCurrentIndex(0);
    deleteRows(page);
    ASSERT_EQ(failed(page)->rowCount(), 2);
    page.endFileTransfer(4, kMac, true);
    EXPECT_EQ(failed(page)->rowCount(), 1);
    EXPECT_EQ(finished(page)->rowCount(), 1);
}

TEST(TaskQueue, DeletingManyRowsEndsAndALogoutStopsIt)
{
    // Enough rows that the removal may take several turns of the event
    // loop; the end state is the same however many it takes.
    constexpr uint kRows = 400;
    DKFileDockPage page;
    for (uint handle = 1; handle <= kRows; ++handle)
        addTask(page, handle, false, QStringLiteral("/Work/F%1.xsd").arg(handle));
    page.form()->tabWidget->setCurrentIndex(0);
    page.on_btn_cancel_clicked();
    ASSERT_TRUE(filestest::waitUntil([&] { return current(page)->rowCount() == 0; }));
    ASSERT_EQ(failed(page)->rowCount(), int(kRows));
    // Newest failure first, each task once.
    EXPECT_EQ(failed(page)->item(0, 0)->text(), QString::number(kRows));
    EXPECT_EQ(failed(page)->item(int(kRows) - 1, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(page.failures().size(), int(kRows));
    for (const TsfFailInfo* fail : page.failures())
        EXPECT_EQ(fail->failCount, 3);
    EXPECT_EQ(page.form()->tabWidget->tabText(2), QStringLiteral("失败(%1)").arg(kRows));

    // A logout in the middle of a delete leaves nothing for a later turn.
    page.form()->tabWidget->setCurrentIndex(2);
    page.on_btn_cancel_clicked();
    page.resetPage();
    for (uint handle = 1; handle <= 3; ++handle)
        addTask(page, 1000 + handle);
    // Whatever turn was still queued runs now.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(failed(page)->rowCount(), 0);
    EXPECT_EQ(current(page)->rowCount(), 3);
}

TEST(TaskQueue, GoodSendsShowUpInTheListOnce)
{
    FileSeam seam;
    ListedPage listed(seam, {"main"}, 1);
    DKFileDockPage& page = listed.page;
    addTask(page, 1, true, QStringLiteral("/ConfigParam/P1.zvp"), QStringLiteral("/d/P1.bak"));
    page.endFileTransfer(1, kMac, true);
    addTask(page, 2, true, QStringLiteral("/ConfigParam/P1.zvp"), QStringLiteral("/d/P1.zvp"));
    page.endFileTransfer(2, kMac, true);
    addTask(page, 3, true, QStringLiteral("/Work/A01.slw"), QStringLiteral("/d/A01.slw"));
    page.endFileTransfer(3, kMac, true);
    addTask(page, 4, false, QStringLiteral("/ConfigParam/Q.zvp"), QStringLiteral("/d/Q.zvp"));
    page.endFileTransfer(4, kMac, true);
    EXPECT_EQ(page.listedFiles(), (QStringList{"main", "P1"}));
}

TEST(TaskQueue, LogoutEmptiesTablesAndRecordsButKeepsCounters)
{
    DKFileDockPage page;
    addTask(page, 1);
    addTask(page, 2);
    page.endFileTransfer(2, kMac, false);
    addTask(page, 3);
    addTask(page, 3); // a record replaced under its handle
    page.resetPage();
    EXPECT_EQ(tabTitles(page), (QStringList{"当前传输(0)", "已完成(0)", "失败(0)"}));
    EXPECT_TRUE(page.tasks().isEmpty());
    EXPECT_EQ(page.failures().size(), 1);
    // A late end of a task of the old session adds no row.
    page.endFileTransfer(1, kMac, true);
    EXPECT_EQ(finished(page)->rowCount(), 0);
}

// Processor time of the calling thread, in milliseconds. The page does its
// work on this thread; wall time on a busy machine would measure the
// machine instead.
namespace {
qint64 threadCpuMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
} // namespace

// A scattered selection in a large folder (every other file of 20 000):
// fetching and deleting once walked every selected range for every row,
// seconds of a frozen window; now a fraction of one. The bound is generous
// for a slow machine and still far below the old cost.
TEST(FilePage, LargeFolderScatteredSelectionFetchesAndDeletesQuickly)
{
    constexpr int kFiles = 20000;
    FileSeam seam;
    QStringList files;
    QStringList kept;
    for (int i = 0; i < kFiles; ++i) {
        files << QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'));
        if (i % 2)
            kept << files.last();
    }
    ListedPage listed(seam, files);
    QTableWidget* list = listed.page.form()->listWidFileList;
    QItemSelection every2nd;
    for (int row = 0; row < kFiles; row += 2)
        every2nd.select(list->model()->index(row, 0), list->model()->index(row, 0));
    list->selectionModel()->select(every2nd, QItemSelectionModel::Select);
    QTemporaryDir folder;
    seam.folder = folder.path();

    const qint64 start = threadCpuMs();
    listed.page.on_btn_FileUpload_clicked(); // fetch: no server, so nothing leaves
    seam.boxAnswer = 0;
    seam.duringBusy = [] { emit dealer()->sDeleteResult(true); };
    listed.page.on_btn_delete_clicked();
    const qint64 ms = threadCpuMs() - start;

    EXPECT_EQ(listed.page.listedFiles(), kept);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_LT(ms, 8000);
}
