// The file page against the LAN test peer, logged in as the seeded
// administrator: lists, rename, execute and delete on the wire, fetches
// written to a folder, hostile names, overwrite questions, pause and resume
// of a paced fetch, and the retry policy with failing tasks. Each transfer
// start waits the client's 2 s before the peer is asked.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

#include <sys/stat.h>

#include "dkfiledockpage.h"
#include "dkfiledockpageform.h"
#include "dkfilerules.h"
#include "dksharedfilebrowser.h"
#include "fat_stick.h"
#include "file_mask.h"
#include "files_testing.h"
#include "read_only_folder.h"
#include "lanpeer.h"
#include "peer_fixture.h"
#include "qdealcenter.h"
#include "scripted_picker.h"
#include "utils.h"
#include "zvdbsqlite.h"

using filestest::FileSeam;
using filestest::waitUntil;

namespace {

constexpr quint16 kExecute = 0x0502;
constexpr quint16 kDelete = 0x0503;
constexpr quint16 kAddTask = 0x0507;
constexpr quint16 kSendShared = 0x0505;
constexpr quint16 kList = 0x0500;
constexpr int kTransferMs = 20000;

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 13 + i / 4096) & 0xff);
    return bytes;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FilePeerTest : public ::testing::Test
{
protected:
    static LanPeerSeed seedWithBigFile()
    {
        LanPeerSeed s = peertest::loadSeed();
        s.machineFiles[s.uuidOfMachineNamed("A-01")].insert(QStringLiteral("/Work/BIG.xsd"), pattern(300000));
        s.machineFiles[s.uuidOfMachineNamed("A-01")].insert(QStringLiteral("/System/boottime.gna"), "boot times");
        s.machineFiles[s.uuidOfMachineNamed("A-01")].insert(QStringLiteral("/System/AlarmLog.txt"), "alarm lines");
        return s;
    }

    void SetUp() override
    {
        dealer = QDealCenter::instance();
        dealer->contentClear();
        ASSERT_TRUE(peerOnPort.start());
        ASSERT_TRUE(local.isValid());
        const user_info& admin = data.users.first();
        peertest::login(dealer, admin.account, admin.password);
        ASSERT_TRUE(waitUntil([&] { return peer()->loggedInConnections().size() == 1; }));
        seam.waitForEnd = true;
        seam.folder = local.path();
        page.setCurrentMac(a01, 2);
    }

    void TearDown() override
    {
        page.resetPage();
        EXPECT_TRUE(peertest::logout(dealer, peer()));
        dealer->contentClear();
    }

    LanPeer* peer() const { return peerOnPort.peer(); }

    void showType(int type)
    {
        page.form()->cbx_FileType->blockSignals(true);
        page.form()->cbx_FileType->setCurrentIndex(type);
        page.form()->cbx_FileType->blockSignals(false);
        page.refreshFiles();
    }
    void select(const QStringList& names)
    {
        QTableWidget* list = page.form()->listWidFileList;
        list->clearSelection();
        for (int row = 0; row < list->rowCount(); ++row) {
            if (names.contains(list->item(row, 0)->text())) {
                list->setCurrentItem(list->item(row, 0), QItemSelectionModel::Select);
                list->item(row, 0)->setSelected(true);
            }
        }
    }
    QTableWidget* table(int tab) const
    {
        QTableWidget* const tables[] = {page.form()->tableWidget_tsfing, page.form()->tableWidget_tsfSuc,
                                        page.form()->tableWidget_tsfFail};
        return tables[tab];
    }
    QStringList machineFiles(const QString& prefix) const
    {
        QStringList names;
        const auto files = peer()->data().machineFiles.value(a01);
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            if (it.key().startsWith(prefix))
                names << it.key();
        return names;
    }

    // A slow machine: the user ends the wait of a delete or rename of A01
    // (the page asks for the list again) and, before any answer came,
    // starts the same on another file. Both answers of the first round
    // come late, in the order asked, while the second waits. `act` works
    // on the selected file; the page must end showing the machine's files.
    void cancelThenRetry(quint16 method, const std::function<void(const char*)>& act, const char* second,
                         QStringList listed)
    {
        showType(0);
        ASSERT_EQ(page.listedFiles().size(), 4);
        const int lists = peer()->log().entries(kList).size();
        const int asked = peer()->log().entries(method).size();
        // Every answer of the two rounds waits, then all leave in order.
        peer()->holdNext(method, 2);
        peer()->holdNext(kList);
        seam.waitForEnd = false;
        select({"A01"});
        act("R1");
        ASSERT_TRUE(waitUntil([&] { return peer()->log().entries(kList).size() == lists + 1; }));
        ASSERT_EQ(page.pendingRequest(), 0);

        seam.waitForEnd = true;
        seam.duringBusy = [&] {
            if (waitUntil([&] { return peer()->log().entries(method).size() == asked + 2; }))
                peer()->releaseHeld();
        };
        seam.boxes.clear();
        select({QLatin1String(second)});
        act("R2");
        seam.duringBusy = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            QStringList shown = page.listedFiles();
            shown.sort();
            return shown == listed && page.pendingRequest() == 0;
        })) << page.listedFiles().join(',').toStdString();
        EXPECT_TRUE(seam.boxTexts().filter(QStringLiteral("失败")).isEmpty()) << seam.boxTexts().join(',').toStdString();
        QStringList onMachine = machineFiles(QStringLiteral("/Work/"));
        for (QString& name : listed)
            name = QStringLiteral("/Work/%1.xsd").arg(name);
        onMachine.sort();
        EXPECT_EQ(onMachine, listed);
    }

    LanPeerSeed data = seedWithBigFile();
    const QString a01 = data.uuidOfMachineNamed("A-01");
    peertest::PeerOnFreePort peerOnPort{data};
    QDealCenter* dealer = nullptr;
    FileSeam seam;
    QTemporaryDir local;
    DKFileDockPage page;
};

} // namespace

TEST_F(FilePeerTest, ListsMatchThePeerAndRequestsCarryMachinePaths)
{
    const QStringList expected[] = {{"A01", "A02", "BIG", "T1001"}, {"main"}, {"mainboard"}, {"panel"}};
    for (int type = 0; type < 4; ++type) {
        showType(type);
        QStringList shown = page.listedFiles();
        shown.sort();
        EXPECT_EQ(shown, expected[type]) << type;
    }

    showType(1);
    select({"main"});
    page.on_btn_execute_clicked();
    showType(3);
    select({"panel"});
    page.on_btn_execute_clicked();
    const QList<LanPeerRequest> executed = peer()->log().entries(kExecute);
    ASSERT_EQ(executed.size(), 2);
    EXPECT_EQ(executed.at(0).args.at(1).toString(), QStringLiteral("/ConfigParam/main.zvp"));
    EXPECT_EQ(executed.at(1).args.at(1).toString(), QStringLiteral("/panel.gnav"));
    EXPECT_EQ(seam.boxTexts(), (QStringList{"执行成功,请在设备上查看并确认", "执行成功,请在设备上查看并确认"}));

    // A rename onto a taken name fails at the machine: the old name returns.
    showType(0);
    select({"A01"});
    seam.boxes.clear();
    page.on_btn_rename_clicked();
    page.form()->listWidFileList->currentItem()->setText(QStringLiteral("A02"));
    EXPECT_EQ(seam.boxTexts(), QStringList{"重命名失败，文件名为A01"});
    EXPECT_TRUE(page.listedFiles().contains(QStringLiteral("A01")));

    select({"A01", "A02", "T1001"});
    page.on_btn_delete_clicked();
    const QList<LanPeerRequest> deleted = peer()->log().entries(kDelete);
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted.first().args.at(1).toStringList(),
              (QStringList{"/Work/A01.xsd", "/Work/A02.xsd", "/Work/T1001.xsd"}));
    EXPECT_EQ(page.listedFiles(), QStringList{"BIG"});
    EXPECT_EQ(machineFiles(QStringLiteral("/Work/")), QStringList{"/Work/BIG.xsd"});
}

TEST_F(FilePeerTest, FetchWritesThePeersBytesAndAsksBeforeReplacing)
{
    showType(0);
    select({"A01"});
    page.on_btn_FileUpload_clicked();
    const QString target = QDir(local.path()).filePath(QStringLiteral("A01.slw"));
    ASSERT_TRUE(waitUntil([&] { return table(1)->rowCount() == 1; }, kTransferMs));
    EXPECT_EQ(readFile(target), data.machineFiles.value(a01).value(QStringLiteral("/Work/A01.xsd")));
    EXPECT_EQ(page.uploadFolder(), local.path());
    // The folder is remembered for the next start.
    QString remembered;
    EXPECT_TRUE(waitUntil([&] {
        ZVDBSqlite::instance()->readKeyAttr(QStringLiteral("uploadPath"), remembered);
        return remembered == local.path();
    })) << remembered.toStdString();

    // The file is there now: 取消 keeps it and asks for nothing.
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    const int added = peer()->log().entries(kAddTask).size();
    seam.boxAnswer = 1;
    page.on_btn_FileUpload_clicked();
    EXPECT_EQ(seam.boxes.size(), 1);
    EXPECT_EQ(seam.boxes.first().buttons, (QStringList{"确定", "取消"}));
    EXPECT_EQ(peer()->log().entries(kAddTask).size(), added);
    EXPECT_EQ(readFile(target), QByteArray("mine"));

    // Beside a new one, 取消 skips only the file that is there; 确定 replaces it.
    const QString a02 = QDir(local.path()).filePath(QStringLiteral("A02.slw"));
    seam.boxes.clear();
    select({"A01", "A02"});
    page.on_btn_FileUpload_clicked();
    ASSERT_EQ(seam.boxes.size(), 1);
    EXPECT_TRUE(seam.boxes.first().text.contains(target)) << qPrintable(seam.boxes.first().text);
    EXPECT_FALSE(seam.boxes.first().text.contains(a02));
    ASSERT_TRUE(waitUntil([&] { return table(1)->rowCount() == 2; }, kTransferMs));
    EXPECT_EQ(readFile(a02), data.machineFiles.value(a01).value(QStringLiteral("/Work/A02.xsd")));
    EXPECT_EQ(readFile(target), QByteArray("mine"));

    seam.boxAnswer = 0;
    select({"A01"});
    page.on_btn_FileUpload_clicked();
    EXPECT_EQ(seam.boxes.size(), 2);
    ASSERT_TRUE(waitUntil([&] { return table(1)->rowCount() == 3; }, kTransferMs));
    EXPECT_EQ(readFile(target), data.machineFiles.value(a01).value(QStringLiteral("/Work/A01.xsd")));
}

// The folder chooser runs its own event loop. The machine's list sent
// again meanwhile still fetches the files chosen before it opened; a
// machine gone offline meanwhile fetches nothing and says so.
TEST_F(FilePeerTest, FetchTakesTheFilesChosenBeforeTheFolderChooser)
{
    showType(0);
    const QString target = QDir(local.path()).filePath(QStringLiteral("A01.slw"));
    select({"A01"});
    seam.duringChooser = [&] { emit dealer->sUpdateMacState(a01, 0, QStringLiteral("A-01"), QString()); };
    page.on_btn_FileUpload_clicked();
    EXPECT_EQ(seam.boxTexts(), QStringList{"当前设备机器未连接到服务器"});
    emit dealer->sUpdateMacState(a01, 2, QStringLiteral("A-01"), QString());
    showType(0);

    select({"A01"});
    const QStringList listed = page.listedFiles();
    seam.duringChooser = [&] { emit dealer->sLoadFileList(a01, 0, listed); };
    page.on_btn_FileUpload_clicked();
    ASSERT_TRUE(waitUntil([&] { return table(1)->rowCount() == 1; }, kTransferMs));
    EXPECT_EQ(peer()->log().entries(kAddTask).size(), 1);
    EXPECT_EQ(readFile(target), data.machineFiles.value(a01).value(QStringLiteral("/Work/A01.xsd")));
}

// An export fetches the machine's file under the name chosen in the save
// dialog; the boot-time file gets its suffix, and the name with the suffix,
// which the dialog never confirmed, is asked about when it is taken.
TEST_F(FilePeerTest, ExportsFetchUnderTheChosenName)
{
    const struct {
        int kind;
        const char* saved;
        const char* written;
        QByteArray content;
    } cases[] = {
        {0, "boot", "boot.gna", "boot times"},
        {0, "again.GNA", "again.GNA", "boot times"},
        {2, "alarms.txt", "alarms.txt", "alarm lines"},
    };
    showType(0); // the page as a user finds it: its folders loaded, a list shown
    int done = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        page.form()->cbx_exportFileType->setCurrentIndex(c.kind);
        seam.savedName = QDir(local.path()).filePath(QString::fromUtf8(c.saved));
        page.form()->btn_export->click();
        ASSERT_TRUE(waitUntil([&] { return table(1)->rowCount() == done + 1; }, kTransferMs));
        ++done;
        EXPECT_EQ(readFile(QDir(local.path()).filePath(QString::fromUtf8(c.written))), c.content);
        EXPECT_EQ(page.exportFolder(), local.path());
    }
    EXPECT_TRUE(seam.boxes.isEmpty());

    // "boot.gna" is there now: 取消 leaves it and fetches nothing.
    const int added = peer()->log().entries(kAddTask).size();
    seam.boxAnswer = 1;
    page.form()->cbx_exportFileType->setCurrentIndex(0);
    seam.savedName = QDir(local.path()).filePath(QStringLiteral("boot"));
    QFile::remove(QDir(local.path()).filePath(QStringLiteral("boot.gna")));
    {
        QFile f(QDir(local.path()).filePath(QStringLiteral("boot.gna")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    page.form()->btn_export->click();
    ASSERT_EQ(seam.boxes.size(), 1);
    EXPECT_EQ(peer()->log().entries(kAddTask).size(), added);
    EXPECT_EQ(readFile(QDir(local.path()).filePath(QStringLiteral("boot.gna"))), QByteArray("mine"));
}

TEST_F(FilePeerTest, HostileNamesWriteNothing)
{
    peer()->injectNextFileList({"..", "../x", "a/b", "", QStringLiteral("c") + QChar(1)});
    showType(0);
    ASSERT_EQ(page.listedFiles().size(), 5);
    page.form()->listWidFileList->selectAll();
    page.on_btn_FileUpload_clicked();
    EXPECT_EQ(seam.boxes.size(), 5);
    for (const auto& box : seam.boxes)
        EXPECT_EQ(box.title, QStringLiteral("提示"));
    EXPECT_TRUE(peer()->log().entries(kAddTask).isEmpty());
    QDir parent(local.path());
    parent.cdUp();
    EXPECT_TRUE(QDir(local.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_FALSE(QFile::exists(parent.filePath(QStringLiteral("x.slw"))));
}

TEST_F(FilePeerTest, PausedFetchResumesAndFinishes)
{
    peer()->setTransferPace(2, 50);
    showType(0);
    select({"BIG"});
    page.on_btn_FileUpload_clicked();
    QTableWidget* running = table(0);
    ASSERT_TRUE(waitUntil([&] {
        QPushButton* stop = running->rowCount() ? page.rowButton(running, 0, "objStop") : nullptr;
        return stop && stop->text() == QStringLiteral("暂停");
    }, kTransferMs));
    emit page.rowButton(running, 0, "objStop")->clicked();
    ASSERT_TRUE(waitUntil([&] { return page.rowButton(running, 0, "objStop")->text() == QStringLiteral("开始"); }));
    EXPECT_EQ(table(2)->rowCount(), 0);
    page.on_btn_start_clicked();
    ASSERT_TRUE(waitUntil([&] { return table(1)->rowCount() == 1; }, kTransferMs));
    EXPECT_EQ(readFile(QDir(local.path()).filePath(QStringLiteral("BIG.slw"))), pattern(300000));
    EXPECT_EQ(page.form()->tabWidget->tabText(0), QStringLiteral("当前传输(0)"));
}

TEST_F(FilePeerTest, FourFailedAttemptsEndInTheFailedTable)
{
    peer()->failNextTasks(4);
    showType(0);
    select({"A02"});
    page.on_btn_FileUpload_clicked();
    ASSERT_TRUE(waitUntil([&] { return peer()->log().entries(kAddTask).size() == 4 && table(2)->rowCount() == 1; },
                          4 * kTransferMs));
    EXPECT_EQ(table(0)->rowCount(), 0);
    ASSERT_EQ(page.failures().size(), 1);
    EXPECT_EQ(page.failures().first()->failCount, 3);
    EXPECT_EQ(page.form()->tabWidget->tabText(2), QStringLiteral("失败(1)"));
}

TEST_F(FilePeerTest, SendingTwoFilesToThreeMachinesQueuesFileMajor)
{
    const QString a = QDir(local.path()).filePath(QStringLiteral("A.slw"));
    const QString b = QDir(local.path()).filePath(QStringLiteral("B.SLW"));
    for (const QString& path : {a, b}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pattern");
    }
    showType(0);
    seam.chosenFiles = QStringList{a, b};
    const QStringList machines = {a01, data.uuidOfMachineNamed("A-02"), data.uuidOfMachineNamed("A-03")};
    page.transferFiles(true, machines);
    ASSERT_TRUE(peer()->log().waitFor([](const QList<LanPeerRequest>& all) {
        int n = 0;
        for (const auto& r : all)
            n += r.method == kAddTask ? 1 : 0;
        return n == 6;
    }, 5000));
    const QList<LanPeerRequest> added = peer()->log().entries(kAddTask);
    for (int i = 0; i < 6; ++i) {
        const QVariantList& args = added.at(i).args; // send, uuid, local, machine, ...
        EXPECT_EQ(args.at(1).toString(), machines.at(i % 3)) << i;
        EXPECT_EQ(args.at(2).toString(), i < 3 ? a : b) << i;
        EXPECT_EQ(args.at(3).toString(), i < 3 ? QStringLiteral("/Work/A.slw") : QStringLiteral("/Work/B.slw")) << i;
    }
    EXPECT_EQ(seam.filters, QStringList{"加工文件(*.slw *.xdg)"});
    EXPECT_EQ(page.downloadFolder(), local.path());
    const int lists = peer()->log().entries(kList).size();
    ASSERT_TRUE(waitUntil([&] { return table(1)->rowCount() == 6; }, kTransferMs));
    // The machine lists a work file sent as .slw by its bare name: the
    // shown list has each new file once, without being asked again.
    QStringList shown = page.listedFiles();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"A", "A01", "A02", "B", "BIG", "T1001"}));
    EXPECT_EQ(peer()->log().entries(kList).size(), lists);
}

TEST_F(FilePeerTest, ExchangeAndSharedSendPickOnlineMachinesThroughThePicker)
{
    ScriptedPicker picker;
    const QString a02 = data.uuidOfMachineNamed("A-02");
    showType(0);
    select({"A01"});

    // A cancelled pick queues nothing; the peer's first task below is the
    // only one.
    page.on_btn_exchangeFile_clicked();
    picker.keys = QStringList{a01, a02};
    page.on_btn_exchangeFile_clicked();
    ASSERT_TRUE(peer()->log().waitForMethod(kAddTask, 5000));
    const QList<LanPeerRequest> added = peer()->log().entries(kAddTask);
    ASSERT_EQ(added.size(), 1);
    const QVariantList& args = added.first().args; // send, uuid, local, machine, exchange, targets
    EXPECT_FALSE(args.at(0).toBool());
    EXPECT_EQ(args.at(1).toString(), a01);
    EXPECT_EQ(args.at(2).toString(), Utils::instance()->dataPath + QStringLiteral("/exchangedfile/A01.slw"));
    EXPECT_EQ(args.at(3).toString(), QStringLiteral("/Work/A01.xsd"));
    EXPECT_TRUE(args.at(4).toBool());
    // The machine the file comes from is not a target of its own exchange.
    EXPECT_EQ(args.at(5).toStringList(), QStringList{a02});

    // The shared window's send picks the same way and names the machines.
    DKSharedFileBrowser shared;
    shared.showListing(QString(), {QStringLiteral("春季")}, {QStringLiteral("通用.xsd")});
    shared.entryList()->item(1)->setSelected(true);
    shared.sendSelected();
    ASSERT_TRUE(peer()->log().waitForMethod(kSendShared, 5000));
    const QVariantList sent = peer()->log().entries(kSendShared).first().args; // type, folder, machines, names
    EXPECT_EQ(sent.at(2).toStringList(), (QStringList{a01, a02}));
    EXPECT_EQ(sent.at(3).toStringList(), QStringList{QStringLiteral("通用.xsd")});

    ASSERT_EQ(picker.requests.size(), 3);
    for (const ZVItemPicker::Request& r : picker.requests) {
        EXPECT_EQ(r.type, 0);
        EXPECT_EQ(r.kind, ZVItemPicker::OnlineOnly);
    }
}

// The machine picker runs its own event loop: a machine gone offline or
// a list sent again meanwhile deletes the rows, and the exchange still
// goes by the files chosen before the picker opened.
TEST_F(FilePeerTest, ExchangeTakesTheFilesChosenBeforeThePicker)
{
    ScriptedPicker picker;
    picker.keys = QStringList{data.uuidOfMachineNamed("A-02")};
    showType(0);
    select({"T1001"});
    picker.during = [&] { emit dealer->sUpdateMacState(a01, 0, QStringLiteral("A-01"), QString()); };
    page.on_btn_exchangeFile_clicked();
    EXPECT_EQ(seam.boxTexts(), QStringList{"当前设备机器未连接到服务器"});
    emit dealer->sUpdateMacState(a01, 2, QStringLiteral("A-01"), QString());
    showType(0);

    select({"T1001"});
    picker.during = [&] { emit dealer->sLoadFileList(a01, 0, {QStringLiteral("A01")}); };
    page.on_btn_exchangeFile_clicked();
    ASSERT_TRUE(peer()->log().waitForMethod(kAddTask, 5000));
    const QList<LanPeerRequest> added = peer()->log().entries(kAddTask);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first().args.at(3).toString(), QStringLiteral("/Work/T1001.xsd"));
}

TEST_F(FilePeerTest, CancelledDeletesLateAnswerIsNotTheNextDeletes)
{
    cancelThenRetry(
        kDelete, [&](const char*) { page.on_btn_delete_clicked(); }, "A02", {"BIG", "T1001"});
}

TEST_F(FilePeerTest, CancelledRenamesLateAnswerIsNotTheNextRenames)
{
    cancelThenRetry(
        0x0501,
        [&](const char* to) {
            page.on_btn_rename_clicked();
            page.form()->listWidFileList->currentItem()->setText(QLatin1String(to));
        },
        "T1001", {"A02", "BIG", "R1", "R2"});
}

// After each refusal the user tries the same again at once: the second try
// must go through, with nothing of the first left waiting.
TEST_F(FilePeerTest, RefusedRenameDeleteAndExecuteGoThroughOnTheNextTry)
{
    showType(0);
    select({"A01"});
    peer()->refuseNext(0x0501);
    page.on_btn_rename_clicked();
    page.form()->listWidFileList->currentItem()->setText(QStringLiteral("R1"));
    EXPECT_EQ(seam.boxTexts(), QStringList{"重命名失败，文件名为A01"});
    EXPECT_EQ(page.pendingRequest(), 0);
    select({"A01"});
    page.on_btn_rename_clicked();
    page.form()->listWidFileList->currentItem()->setText(QStringLiteral("R1"));
    EXPECT_EQ(seam.boxTexts().size(), 1) << seam.boxTexts().join(',').toStdString();
    EXPECT_TRUE(page.listedFiles().contains(QStringLiteral("R1")));
    EXPECT_TRUE(machineFiles(QStringLiteral("/Work/R1")).size() == 1);

    seam.boxes.clear();
    select({"A02"});
    peer()->refuseNext(kDelete);
    page.on_btn_delete_clicked();
    EXPECT_EQ(seam.boxTexts(), (QStringList{"是否要删除该文件", "文件删除失败!"}));
    EXPECT_TRUE(page.listedFiles().contains(QStringLiteral("A02")));
    seam.boxes.clear();
    select({"A02"});
    page.on_btn_delete_clicked();
    EXPECT_EQ(seam.boxTexts(), QStringList{"是否要删除该文件"});
    EXPECT_FALSE(page.listedFiles().contains(QStringLiteral("A02")));

    seam.boxes.clear();
    showType(1);
    select({"main"});
    peer()->refuseNext(kExecute);
    page.on_btn_execute_clicked();
    select({"main"});
    page.on_btn_execute_clicked();
    EXPECT_EQ(seam.boxTexts(), (QStringList{"文件未执行", "执行成功,请在设备上查看并确认"}));
}

TEST_F(FilePeerTest, FailedFetchAndSendGoThroughWhenRetriedByHand)
{
    peer()->failNextTasks(4);
    showType(0);
    select({"A02"});
    page.on_btn_FileUpload_clicked();
    ASSERT_TRUE(waitUntil([&] { return table(2)->rowCount() == 1 && table(0)->rowCount() == 0; }, 4 * kTransferMs));
    const uint handle = table(2)->item(0, 0)->text().toUInt();
    emit page.rowButton(table(2), 0, "objRepeat")->clicked();
    ASSERT_TRUE(waitUntil([&] { return table(1)->rowCount() == 1; }, kTransferMs));
    EXPECT_EQ(table(2)->rowCount(), 0);
    EXPECT_EQ(table(0)->rowCount(), 0);
    EXPECT_EQ(page.findTaskRow(table(1), handle), -1);
    EXPECT_EQ(readFile(QDir(local.path()).filePath(QStringLiteral("A02.slw"))),
              data.machineFiles.value(a01).value(QStringLiteral("/Work/A02.xsd")));

    const QString mine = QDir(local.path()).filePath(QStringLiteral("S.slw"));
    {
        QFile f(mine);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pattern");
    }
    peer()->failNextTasks(4);
    seam.chosenFiles = QStringList{mine};
    page.on_btn_FileDownload_clicked();
    ASSERT_TRUE(waitUntil([&] { return table(2)->rowCount() == 1 && table(0)->rowCount() == 0; }, 4 * kTransferMs));
    emit page.rowButton(table(2), 0, "objRepeat")->clicked();
    ASSERT_TRUE(waitUntil([&] { return table(1)->rowCount() == 2; }, kTransferMs));
    EXPECT_EQ(table(2)->rowCount(), 0);
    // The machine keeps the pattern as its work file S.
    EXPECT_EQ(peer()->data().machineFiles.value(a01).value(QStringLiteral("/Work/S.xsd")), QByteArray("pattern"));
    EXPECT_EQ(dealer->pendingTsfRequestCount(), 0);
    EXPECT_TRUE(dealer->tsfTaskHandles().isEmpty());
}

// A fetch cut off half way is tried again by itself: the second attempt
// writes the whole file, and the first leaves nothing in the folder.
TEST_F(FilePeerTest, AFetchCutOffHalfWayIsFetchedWholeOnTheNextAttempt)
{
    peer()->cutNextDownloadAfter(10);
    showType(0);
    select({"BIG"});
    page.on_btn_FileUpload_clicked();
    ASSERT_TRUE(waitUntil([&] { return table(1)->rowCount() == 1; }, 2 * kTransferMs));
    EXPECT_EQ(peer()->log().entries(kAddTask).size(), 2);
    EXPECT_EQ(table(2)->rowCount(), 0);
    EXPECT_EQ(readFile(QDir(local.path()).filePath(QStringLiteral("BIG.slw"))), pattern(300000));
    EXPECT_EQ(QDir(local.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{"BIG.slw"});
    EXPECT_TRUE(dealer->tsfTaskHandles().isEmpty());
}

namespace {

// What a task's row in the current table showed after each begin and
// progress report, read once the page has taken it (the page's queued
// slots run first: it connected first).
class RowLog : public QObject
{
public:
    RowLog(QDealCenter* dealer, DKFileDockPage& page)
        : m_page(page)
    {
        connect(dealer, &QDealCenter::sBeginTransfer, this, [this](uint h, uint, uint) { read(h); },
                Qt::QueuedConnection);
        connect(dealer, &QDealCenter::sUpdatePercentToShowM, this, [this](uint h, int, uint) { read(h); },
                Qt::QueuedConnection);
    }
    QList<int> values;
    QStringList formats;
    QStringList sizes;

    // The percentages the bar wrote, in order ("从头重传" has none).
    QList<double> percentages() const
    {
        QList<double> shown;
        for (const QString& f : formats)
            if (f.endsWith(QLatin1Char('%')))
                shown << f.chopped(1).toDouble();
        return shown;
    }

private:
    void read(uint handle)
    {
        QTableWidget* current = m_page.form()->tableWidget_tsfing;
        const int row = DKFileDockPage::findTaskRow(current, handle);
        auto* bar = row >= 0 ? qobject_cast<QProgressBar*>(current->cellWidget(row, 5)) : nullptr;
        if (!bar)
            return;
        values << bar->value();
        formats << bar->format();
        sizes << (current->item(row, 4) ? current->item(row, 4)->text() : QString());
    }
    DKFileDockPage& m_page;
};

template <typename T>
bool neverFalls(const QList<T>& list)
{
    return std::is_sorted(list.cbegin(), list.cend());
}

// A local disk that takes its time over each block a send reads.
void slowDisk()
{
    QThread::msleep(120);
}

} // namespace

// Paused and resumed three times, a fetch and a send show a percentage
// that never falls and ends at 100 %, and the bytes arrive whole. A fetch
// keeps what it has written over a pause; a send begins again at the
// machine, which its row says instead of running backwards.
TEST_F(FilePeerTest, PauseAndResumeNeverRunProgressBackwards)
{
    peer()->setTransferPace(2, 40);
    showType(0);
    QTableWidget* running = table(0);
    // What the tables hold, for a failure's message.
    auto rowStates = [&] {
        QStringList states;
        for (int tab = 0; tab < 3; ++tab)
            for (int row = 0; row < table(tab)->rowCount(); ++row)
                states << QStringLiteral("%1:%2:%3").arg(tab).arg(table(tab)->item(row, 0)->text(),
                                                            table(tab)->item(row, 4)->text());
        for (const TsfTaskInfo* info : page.tasks())
            states << QStringLiteral("task %1 pos %2 shown %3 restarted %4 running %5")
                          .arg(info->handle)
                          .arg(info->tsfPos)
                          .arg(info->shownPos)
                          .arg(info->restarted)
                          .arg(info->running);
        return states.join(QLatin1String("; "));
    };
    auto pauseAndResume = [&](int times, qint64 size, bool sending) {
        for (int i = 0; i < times; ++i) {
            // Under way again (and, for a send, past where it was) ...
            ASSERT_TRUE(waitUntil([&] {
                QPushButton* stop = running->rowCount() ? page.rowButton(running, 0, "objStop") : nullptr;
                const TsfTaskInfo* info = page.tasks().isEmpty() ? nullptr : page.tasks().first();
                return stop && info && stop->text() == QStringLiteral("暂停") && !info->restarted
                    && info->tsfPos > (i + 1) * size / (times + 2) && info->tsfPos < size;
            }, kTransferMs)) << (sending ? "send " : "fetch ") << i << ": " << rowStates().toStdString();
            emit page.rowButton(running, 0, "objStop")->clicked();
            ASSERT_TRUE(waitUntil([&] { return page.rowButton(running, 0, "objStop")->text() == QStringLiteral("开始"); }));
            emit page.rowButton(running, 0, "objStop")->clicked();
        }
    };

    {
        RowLog log(dealer, page);
        select({"BIG"});
        page.on_btn_FileUpload_clicked();
        pauseAndResume(3, 300000, false);
        ASSERT_TRUE(waitUntil([&] { return table(1)->rowCount() == 1; }, 2 * kTransferMs));
        EXPECT_EQ(readFile(QDir(local.path()).filePath(QStringLiteral("BIG.slw"))), pattern(300000));
        EXPECT_TRUE(neverFalls(log.values)) << log.formats.join(' ').toStdString();
        EXPECT_TRUE(neverFalls(log.percentages())) << log.formats.join(' ').toStdString();
        EXPECT_EQ(log.formats.last(), QStringLiteral("100.0%"));
        // A fetch holds its bytes over a pause: it never starts over.
        EXPECT_FALSE(log.formats.contains(QStringLiteral("从头重传")));
        EXPECT_EQ(log.sizes.last(), QStringLiteral("293 KB/293 KB"));
    }

    const QByteArray bytes = pattern(2 << 20);
    const QString mine = QDir(local.path()).filePath(QStringLiteral("S.slw"));
    {
        QFile f(mine);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QDealCenter::setTransferDiskWait(&slowDisk);
    RowLog log(dealer, page);
    seam.chosenFiles = QStringList{mine};
    page.on_btn_FileDownload_clicked();
    pauseAndResume(3, bytes.size(), true);
    const bool finished = waitUntil([&] { return table(1)->rowCount() == 2; }, 3 * kTransferMs);
    QDealCenter::setTransferDiskWait(nullptr);
    ASSERT_TRUE(finished) << rowStates().toStdString();
    EXPECT_EQ(peer()->data().machineFiles.value(a01).value(QStringLiteral("/Work/S.xsd")), bytes);
    EXPECT_TRUE(neverFalls(log.values)) << log.formats.join(' ').toStdString();
    EXPECT_TRUE(neverFalls(log.percentages())) << log.formats.join(' ').toStdString();
    EXPECT_EQ(log.formats.last(), QStringLiteral("100.0%"));
    EXPECT_TRUE(log.formats.contains(QStringLiteral("从头重传"))) << log.formats.join(' ').toStdString();
    EXPECT_TRUE(page.listedFiles().contains(QStringLiteral("S")));
    EXPECT_EQ(table(2)->rowCount(), 0);
}

// A folder that takes no file: every attempt fails at once, and the
// failed row says why, with the bytes really written (none). Nothing is
// left in the folder.
TEST_F(FilePeerTest, FetchIntoAReadOnlyFolderNamesTheCause)
{
    zvtest::ReadOnlyFolder readOnly;
    const QString why = readOnly.make();
    if (!why.isEmpty())
        GTEST_SKIP() << "no read-only folder: " << why.toStdString();
    const QString folder = readOnly.path();
    seam.folder = folder;
    showType(0);
    select({"A01"});
    page.on_btn_FileUpload_clicked();
    ASSERT_TRUE(waitUntil([&] { return table(2)->rowCount() == 1 && table(0)->rowCount() == 0; }, 4 * kTransferMs));
    const qint64 size = data.machineFiles.value(a01).value(QStringLiteral("/Work/A01.xsd")).size();
    const QTableWidgetItem* sizeCell = table(2)->item(0, 4);
    ASSERT_NE(sizeCell, nullptr);
    EXPECT_EQ(sizeCell->text(), filerules::sizeText(0, size) + QStringLiteral("\n目标文件夹无法写入"));
    EXPECT_TRUE(sizeCell->toolTip().contains(QStringLiteral("失败原因：目标文件夹无法写入")))
        << sizeCell->toolTip().toStdString();
    EXPECT_TRUE(table(2)->item(0, 3)->toolTip().contains(QStringLiteral("目标文件夹无法写入")));
    EXPECT_EQ(page.tasks().first()->failCause, int(TsfCauseUnwritable));
    EXPECT_TRUE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

// A link planted under the fetched file's name, pointing out of the
// folder: the link is replaced, its target keeps its bytes and mode, and
// the fetched file gets the mode of any new file of the program.
TEST_F(FilePeerTest, FetchOverAPlantedLinkLeavesItsTargetAlone)
{
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("secret.txt"));
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("secret");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0604), 0);
    const QString target = QDir(local.path()).filePath(QStringLiteral("A01.slw"));
    ASSERT_TRUE(QFile::link(outside, target));
    const zvtest::FileMask mask(027);
    seam.boxAnswer = 0; // 确定: replace what is there
    showType(0);
    select({"A01"});
    page.on_btn_FileUpload_clicked();
    ASSERT_TRUE(waitUntil([&] { return table(1)->rowCount() == 1; }, kTransferMs));
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(readFile(target), data.machineFiles.value(a01).value(QStringLiteral("/Work/A01.xsd")));
    EXPECT_EQ(zvtest::permissionBits(QFile::encodeName(target).constData()), 0640);
    EXPECT_EQ(readFile(outside), QByteArray("secret"));
    EXPECT_EQ(zvtest::permissionBits(QFile::encodeName(outside).constData()), 0604);
}

// A file over the largest a transfer carries is named, with the bound,
// before anything is queued; the others of the same choice go.
TEST_F(FilePeerTest, ASendOverTheSizeBoundIsRefusedBeforeQueueing)
{
    const QString big = QDir(local.path()).filePath(QStringLiteral("HUGE.slw"));
    const QString atBound = QDir(local.path()).filePath(QStringLiteral("EDGE.slw"));
    const QString small = QDir(local.path()).filePath(QStringLiteral("SMALL.slw"));
    // Sparse files: quick to make, their size all the same.
    for (const auto& file : {qMakePair(big, qint64(300000000)), qMakePair(atBound, kTsfMaxFileSize),
                             qMakePair(small, qint64(7))}) {
        QFile f(file.first);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(file.second));
    }
    showType(0);
    seam.chosenFiles = QStringList{big, atBound, small};
    page.transferFiles(true, {a01});
    EXPECT_EQ(seam.boxTexts(), QStringList{"文件超过 256 MB，无法发送：\nHUGE.slw"});
    ASSERT_TRUE(peer()->log().waitFor([](const QList<LanPeerRequest>& all) {
        return std::count_if(all.cbegin(), all.cend(), [](const LanPeerRequest& r) { return r.method == kAddTask; })
            == 2;
    }, 5000));
    QStringList sent;
    for (const LanPeerRequest& r : peer()->log().entries(kAddTask))
        sent << r.args.at(2).toString();
    EXPECT_EQ(sent, (QStringList{atBound, small}));
}

// Renaming to a name the machine cannot take says why, and sends nothing.
TEST_F(FilePeerTest, ARenameToANameTooLongNamesTheReason)
{
    showType(0);
    select({"A01"});
    const int asked = peer()->log().entries(0x0501).size();
    page.on_btn_rename_clicked();
    page.form()->listWidFileList->currentItem()->setText(QString(300, QLatin1Char('n')));
    // "/Work/" and ".xsd" leave 245 characters of the 255 a path may have.
    EXPECT_EQ(seam.boxTexts(), QStringList{"文件名过长：最多 245 个字符，输入了 300 个"});
    EXPECT_EQ(page.form()->listWidFileList->currentItem()->text(), QStringLiteral("A01"));
    EXPECT_EQ(page.pendingRequest(), 0);
    // The longest name goes.
    seam.boxes.clear();
    select({"A01"});
    page.on_btn_rename_clicked();
    page.form()->listWidFileList->currentItem()->setText(QString(245, QLatin1Char('n')));
    EXPECT_EQ(seam.boxTexts(), QStringList());
    EXPECT_EQ(peer()->log().entries(0x0501).size(), asked + 1);
    EXPECT_EQ(machineFiles(QStringLiteral("/Work/nnn")).size(), 1);
}

// A fetch whose file cannot be written ends at the first write that fails,
// with its cause and the bytes written, not once the machine has sent the
// rest (here it would take seven seconds).
TEST_F(FilePeerTest, AFetchThatCannotBeWrittenEndsAtItsFirstFailedWrite)
{
    peer()->setTransferPace(1, 100);
    const qint64 size = data.machineFiles.value(a01).value(QStringLiteral("/Work/BIG.xsd")).size();
    // Fetches BIG into folder; how long the first attempt ran from its
    // begin, and the failed row's size cell once every retry has ended.
    auto fetchInto = [&](const QString& folder, qint64* ms, QString* shown, int* held) {
        seam.folder = folder;
        QElapsedTimer clock;
        qint64 begun = -1;
        qint64 ended = -1;
        QObject context;
        QObject::connect(dealer, &QDealCenter::sBeginTransfer, &context, [&] {
            if (begun < 0)
                begun = clock.elapsed();
        });
        QObject::connect(dealer, &QDealCenter::sEndTransfer, &context, [&] {
            if (ended < 0)
                ended = clock.elapsed();
        });
        clock.start();
        showType(0);
        select({"BIG"});
        page.on_btn_FileUpload_clicked();
        ASSERT_TRUE(waitUntil([&] { return ended >= 0; }, kTransferMs));
        ASSERT_GE(begun, 0);
        *ms = ended - begun;
        ASSERT_TRUE(waitUntil([&] { return table(2)->rowCount() == 1 && table(0)->rowCount() == 0; }, kTransferMs))
            << table(0)->rowCount() << " running, " << table(2)->rowCount() << " failed, "
            << peer()->log().entries(kAddTask).size() << " asked";
        *shown = table(2)->item(0, 4)->text();
        *held = page.tasks().isEmpty() ? -1 : page.tasks().first()->tsfPos;
        page.resetPage();
        page.setCurrentMac(a01, 2);
    };
    {
        zvtest::ReadOnlyFolder readOnly;
        const QString why = readOnly.make();
        if (!why.isEmpty())
            GTEST_SKIP() << "no read-only folder: " << why.toStdString();
        qint64 ms = 0;
        QString shown;
        int held = -1;
        fetchInto(readOnly.path(), &ms, &shown, &held);
        EXPECT_LE(ms, 2000);
        EXPECT_EQ(shown, filerules::sizeText(0, size) + QStringLiteral("\n目标文件夹无法写入"));
    }
    zvtest::FatStick stick;
    const QString why = stick.mount();
    if (!why.isEmpty())
        GTEST_SKIP() << "no small file system to fill: " << why.toStdString();
    // Filled to the brim, then given back a little room: a few chunks fit,
    // the rest not.
    const qint64 room = 16 * 1024;
    {
        QFile filler(stick.filePath(QStringLiteral("filler.bin")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(64 * 1024, 'f');
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        ASSERT_TRUE(filler.resize(std::max<qint64>(0, filler.size() - room)));
    }
    qint64 ms = 0;
    QString shown;
    int held = -1;
    fetchInto(stick.path(), &ms, &shown, &held);
    EXPECT_LE(ms, 2000 + 100 * (room / 4096 + 1));
    // What the row holds is what reached the disk: no more than the room.
    const QStringList lines = shown.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << shown.toStdString();
    // The user-space FAT driver says EPERM, not ENOSPC, when it is full:
    // the row names what the file system said.
    EXPECT_TRUE(lines.at(1) == QStringLiteral("磁盘已满") || lines.at(1) == QStringLiteral("目标文件夹无法写入"))
        << lines.at(1).toStdString();
    EXPECT_NE(lines.at(0), filerules::sizeText(size, size));
    EXPECT_EQ(lines.at(0), filerules::sizeText(held, size));
    EXPECT_GE(held, 0);
    EXPECT_LE(held, room);
}
