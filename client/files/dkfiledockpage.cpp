// The file page itself: construction, the current machine, the file list
// and its rename, execute and delete requests, the context menu, settings,
// translation and painting. The transfer tables live in
// dkfiledockpage_tasks.cpp, the transfers in dkfiledockpage_transfer.cpp.
#include "dkfiledockpage.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "dkfiledockpageform.h"
#include "dkfilerules.h"
#include "dksharedfilebrowser.h"
#include "qdealcenter.h"
#include "qtablenofocusdelegate.h"
#include "utils.h"

namespace {

const char kMenuStyle[] = "QMenu {background-color:white;border:1px solid #EEE;}"
                          "QMenu::item{background-color:transparent;padding:8px 32px;margin:0px 8px;}"
                          "QMenu::item::selected {background-color:#bbbec4;}";

// A function and not a constant, so that the text is looked up at each use and follows a change of
// language.
QString tipText()
{
    return DKFileDockPage::tr("提示");
}

} // namespace

DKFileDockPage::DKFileDockPage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_DKFileDockPage)
    , sizeUnits({QStringLiteral("Bytes"), QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB")})
    , pauseIcon(QStringLiteral(":/image/images/pause.png"))
    , startIcon(QStringLiteral(":/image/images/start.png"))
    , retryIcon(QStringLiteral(":/image/images/repeat.png"))
{
    // Fills two parallel lists, indexed by file type. The index of the type combo box is used as
    // the same number, so its entries must stand in the order of filerules::fileType.
    for (int i = 0; i < filerules::kFileTypeCount; ++i) {
        fileTypeDirs << QLatin1String(filerules::fileType(i)->folder);
        fileTypeSuffixes << QLatin1String(filerules::fileType(i)->suffix);
    }
    ui->setupUi(this);
    // Wires slots named on_<object>_<signal>, such as on_btn_rename_clicked, to the child of that
    // object name. The children must exist by now, and renaming a widget or such a slot breaks the
    // link without a compile error.
    QMetaObject::connectSlotsByName(this);
    ui->listWidFileList->setColumnCount(1);
    QTableWidget* const tables[] = {ui->tableWidget_tsfing, ui->tableWidget_tsfSuc, ui->tableWidget_tsfFail};
    for (QTableWidget* table : tables)
        updateTabTitle(table);
    // itemChanged also fires for changes made by code, which is why the functions below block the
    // list's signals while they write to it.
    connect(ui->listWidFileList, &QTableWidget::itemChanged, this, &DKFileDockPage::renameFile);
    for (QTableWidget* table : tables) {
        table->setItemDelegate(new QTableNoFocusDelegate(this));
        table->horizontalHeader()->setSectionsClickable(false);
        table->setColumnHidden(0, true);
        table->verticalHeader()->setVisible(true);
        // The signal does not say which table sent it, so each connection captures its own.
        connect(table, &QTableWidget::itemSelectionChanged, this, [this, table] { selectionChangedIn(table); });
    }
    fitTaskColumns();
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &DKFileDockPage::currentTabChanged);

    QDealCenter* dealer = QDealCenter::instance();
    connect(dealer, &QDealCenter::sLoadFileList, this, &DKFileDockPage::loadFileListResult);
    connect(dealer, &QDealCenter::sLoadSharedFileResult, this, &DKFileDockPage::loadSharedFileResult);
    connect(dealer, &QDealCenter::sTsfSpeed, this, &DKFileDockPage::tsfSpeed);
    connect(dealer, &QDealCenter::sBeginTransfer, this, &DKFileDockPage::beginTransfer);
    connect(dealer, &QDealCenter::sUpdatePercentToShowM, this, &DKFileDockPage::updatePercentToShowM);
    connect(dealer, &QDealCenter::sAddTsfTask, this, &DKFileDockPage::addTsfTask);
    connect(dealer, &QDealCenter::sEndTransfer, this, &DKFileDockPage::endFileTransfer);
    connect(dealer, &QDealCenter::sDeleteResult, this, &DKFileDockPage::deleteResult);
    connect(dealer, &QDealCenter::sRenameResult, this, &DKFileDockPage::renameResult);
    connect(dealer, &QDealCenter::sExecuteResult, this, &DKFileDockPage::executeResult);
    connect(dealer, &QDealCenter::sUpdateMacState, this, &DKFileDockPage::updateMacState);
    connectMachinesGone(dealer, this, &DKFileDockPage::onMachineMayBeGone);
    connect(dealer, &QDealCenter::sLoadFilePageCfgResult, this, &DKFileDockPage::loadFilePageCfgResult);
    // Asked last: where the dispatcher lives on this thread the call runs directly, and its answer
    // then already finds the slot connected.
    QMetaObject::invokeMethod(dealer, "loadFilePageCfg", Qt::AutoConnection);
}

DKFileDockPage::~DKFileDockPage()
{
    columnMins.clear();
    delete ui;
    // The page owns the task records through these two containers. A record must be in only one of
    // them, or it would be deleted twice here.
    qDeleteAll(taskMap);
    qDeleteAll(tsfFailList);
    delete sharedFileDlg;
}

// ---- current machine and the list

void DKFileDockPage::setCurrentMac(const QString& uuid, int state)
{
    // Only notes the machine. The list on show and a running wait stay as they are until
    // refreshFiles is called.
    curUuid = uuid;
    curState = state;
}

void DKFileDockPage::refreshFiles()
{
    // With state 0 there is nobody to ask, so the list is emptied and whatever wait is running
    // ends.
    if (curState != 0) {
        reloadFileList(true);
        return;
    }
    clearFileList();
    settle(PendingNone);
}

// With showBusy the request goes through the combo box's slot, which checks the machine and then
// waits behind the progress box. Without it the list is merely asked for and shown when it comes,
// which suits the answer handlers and the end of a cancelled wait.
void DKFileDockPage::reloadFileList(bool showBusy)
{
    const int index = ui->cbx_FileType->currentIndex();
    if (showBusy)
        on_cbx_FileType_currentIndexChanged(index);
    else
        loadFile(index);
}

void DKFileDockPage::on_cbx_FileType_currentIndexChanged(int index)
{
    if (curUuid.isEmpty() || curState <= 0)
        return;
    // Row numbers are shown for type 0 only.
    ui->listWidFileList->verticalHeader()->setVisible(index == 0);
    loadFile(index);
    waitFor(PendingList, tr("获取文件列表...."), QString());
}

void DKFileDockPage::loadFile(int idx)
{
    // The slot is found by name at run time, so the argument types must match its signature
    // exactly. uuid and type are sent along because the user may pick another machine or type
    // meanwhile; loadFileListResult drops a list that no longer fits.
    QMetaObject::invokeMethod(QDealCenter::instance(), "loadFiles", Qt::AutoConnection, Q_ARG(QString, QString()),
                              Q_ARG(QString, curUuid), Q_ARG(QString, typeDir(idx)), Q_ARG(int, idx));
}

void DKFileDockPage::loadFileListResult(const QString& uuid, int fileType, const QStringList& files)
{
    // Answers to requests asked before this list came before it, or never.
    std::fill(std::begin(m_cancelledAnswers), std::end(m_cancelledAnswers), 0);
    if (uuid != curUuid || fileType != ui->cbx_FileType->currentIndex())
        return;
    // The rows are about to be replaced, so the current item and the selection will no longer be
    // the files the request was about. The flag makes renameResult and deleteResult ask for the
    // list again instead of touching rows.
    if (m_pending == PendingRename || m_pending == PendingDelete)
        m_listReplacedWhileWaiting = true;
    if (ui->listWidFileList->rowCount() > 0)
        clearFileList();
    for (const QString& name : files)
        addFileItem(name);
    // Ends a wait for a list only; a rename or delete that is still waiting keeps its progress
    // box.
    settle(PendingList);
}

void DKFileDockPage::addFileItem(const QString& fileName)
{
    static const QIcon fileIcon = QFileIconProvider().icon(QFileIconProvider::File);
    QTableWidget* list = ui->listWidFileList;
    // Keeps the filling from reaching renameFile through itemChanged. Only the widget's own
    // signals are held back; those of its model still reach the view, so the row appears. The
    // former state is restored, not plain false, so that a caller's own block survives.
    const bool blocked = list->blockSignals(true);
    auto* item = new QTableWidgetItem(fileIcon, fileName);
    item->setSizeHint(QSize(24, 24));
    item->setData(Qt::UserRole, true);
    item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    const int row = list->rowCount();
    list->insertRow(row);
    list->setItem(row, 0, item);
    list->blockSignals(blocked);
}

void DKFileDockPage::clearFileList()
{
    QTableWidget* list = ui->listWidFileList;
    // Lets on_btn_delete_clicked see that the list was emptied while its question was open. The
    // items are deleted below, so no pointer to one may be kept across this call.
    ++m_listGeneration;
    const bool blocked = list->blockSignals(true);
    list->clear();
    // clear() removes items and headers but keeps the table's dimensions, so the rows have to go
    // separately.
    list->setRowCount(0);
    list->setColumnCount(1);
    list->blockSignals(blocked);
}

QStringList DKFileDockPage::listedFiles() const
{
    QStringList names;
    for (int row = 0; row < ui->listWidFileList->rowCount(); ++row) {
        const QTableWidgetItem* item = ui->listWidFileList->item(row, 0);
        // A row without an item gives an empty string, so that an index in the result is always
        // the row number.
        names << (item ? item->text() : QString());
    }
    return names;
}

void DKFileDockPage::updateMacState(const QString& uuid, int workState, const QString&, const QString&)
{
    if (uuid != curUuid)
        return;
    const int before = curState;
    curState = workState;
    // Only changes to and from 0 touch the list. From 1 to 0 it is emptied and any wait ends; from
    // 0 to 1 it is asked for again without a progress box; from 1 to 2 only curState changes.
    if (workState == 0) {
        clearFileList();
        settle(PendingNone);
    } else if (before == 0) {
        reloadFileList(false);
    }
}

void DKFileDockPage::onMachineMayBeGone()
{
    // The dispatcher drops the machines before it tells. A list left on
    // show would let its files be renamed or deleted on a machine that is
    // no longer in the workshop, and no tree entry would pick it again.
    if (curUuid.isEmpty() || QDealCenter::instance()->macMap.contains(curUuid))
        return;
    // With the uuid gone, a list still under way for this machine no longer matches in
    // loadFileListResult and is not shown.
    curUuid.clear();
    curState = 0;
    clearFileList();
    settle(PendingNone);
}

// Tells the user the reason itself, so callers just return on false. The box is modal: time has
// passed when the function comes back.
bool DKFileDockPage::checkMacOnline()
{
    if (!curUuid.isEmpty() && curState != 0)
        return true;
    const QString text = curUuid.isEmpty() ? tr("请选择要操作的设备机器") : tr("当前设备机器未连接到服务器");
    Utils::instance()->messageBoxAndResult(tipText(), text, tr("确定"));
    return false;
}

// ---- waiting for an answer

void DKFileDockPage::waitFor(Pending kind, const QString& title, const QString& content, bool listReplaced)
{
    // Set before the box opens, because the answer is handled while startProBar is still running
    // and settle() accepts it only if its kind is the pending one.
    m_pending = kind;
    m_listReplacedWhileWaiting = listReplaced;
    Utils::instance()->startProBar(title, content, nullptr);
    // settle() resets m_pending before it closes the box, so a value other than kind means that
    // the wait was ended from there and the handler has done the rest.
    if (m_pending != kind)
        return;
    // The wait ended without the answer: the user cancelled it. What the
    // machine did with the request is unknown, so a rename or delete shows
    // the machine's list again.
    m_pending = PendingNone;
    // An empty oldFileName makes renameFile ignore further changes of items.
    if (kind == PendingRename) {
        oldFileName.clear();
        newFileName.clear();
    }
    if (kind == PendingRename || kind == PendingDelete) {
        // The answer may still arrive. It is counted here so that it is not taken for the answer
        // to a later request of the same kind.
        ++m_cancelledAnswers[kind];
        reloadFileList(false);
    }
}

// Swallows one late answer per cancelled request. If a delete is cancelled and a second one
// started, the first answer brings the count from 1 to 0 and is dropped, and the second one
// settles the wait. This relies on answers coming in the order of the requests.
bool DKFileDockPage::takeCancelledAnswer(Pending kind)
{
    if (m_cancelledAnswers[kind] == 0)
        return false;
    --m_cancelledAnswers[kind];
    return true;
}

// Ends the current wait if it is of this kind; PendingNone stands for whichever is running. False
// means that nobody waits for such an answer, and the handlers then ignore it.
bool DKFileDockPage::settle(Pending kind)
{
    if (m_pending == PendingNone || (kind != PendingNone && m_pending != kind))
        return false;
    m_pending = PendingNone;
    Utils::instance()->endProBar();
    return true;
}

QString DKFileDockPage::typeDir(int type) const
{
    // A combo box without a selection reports -1, which gives an empty string here instead of an
    // index out of range.
    return type >= 0 && type < fileTypeDirs.size() ? fileTypeDirs.at(type) : QString();
}

int DKFileDockPage::currentType() const
{
    return ui->cbx_FileType->currentIndex();
}

QTableWidgetItem* DKFileDockPage::pickedFile() const
{
    // A Ctrl-click takes a file out of the selection but leaves it the
    // current item: the file the user sees picked is a selected one.
    const QTableWidget* list = ui->listWidFileList;
    QTableWidgetItem* item = list->currentItem();
    if (item && item->isSelected())
        return item;
    // Null when nothing is selected, even if a current item exists.
    return list->selectedItems().value(0, nullptr);
}

QList<int> DKFileDockPage::selectedFileRows() const
{
    // From the selection itself: asking each row whether it is selected
    // walks every selected range, which grows with the square of a large
    // folder when the selection is scattered.
    QList<int> rows;
    const QTableWidget* list = ui->listWidFileList;
    for (const QModelIndex& index : list->selectionModel()->selectedIndexes()) {
        if (index.column() == 0 && list->item(index.row(), 0))
            rows << index.row();
    }
    // The selection lists its indexes in no promised order, so the rows are put in ascending
    // order, each one once, before deleteResult passes them on for removal.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// ---- rename, execute, delete

void DKFileDockPage::on_btn_rename_clicked()
{
    if (!checkMacOnline())
        return;
    QTableWidget* list = ui->listWidFileList;
    // Tested before pickedFile, which would quietly settle on one of several selected files.
    if (list->selectedItems().size() > 1) {
        Utils::instance()->messageBoxAndResult(tipText(), tr("请勿选择多个文件"), tr("确定"));
        return;
    }
    QTableWidgetItem* item = pickedFile();
    if (!item) {
        Utils::instance()->messageBoxAndResult(tipText(), tr("请选择要重命名的文件"), tr("确定"));
        return;
    }
    // A failed rename writes the old name back into the current item.
    list->setCurrentItem(item);
    // Arms renameFile, which does nothing while this is empty. It must hold the old name before
    // the editor opens, since the item has only the new one afterwards.
    oldFileName = item->text();
    list->editItem(item);
}

void DKFileDockPage::renameFile(QTableWidgetItem* changedItem)
{
    // Runs for each itemChanged of the list, so it acts only on an edit begun by
    // on_btn_rename_clicked and never while a request is waiting.
    if (!changedItem || oldFileName.isEmpty() || m_pending != PendingNone)
        return;
    newFileName = changedItem->text();
    QTableWidget* list = ui->listWidFileList;
    if (!filerules::isPlainName(newFileName)) {
        // Sent as typed, a name with a path in it would move the file
        // anywhere on the machine: the old name comes back instead.
        const bool blocked = list->blockSignals(true);
        // With signals on, this would enter renameFile again while oldFileName is still set.
        changedItem->setText(oldFileName);
        list->blockSignals(blocked);
        refuseName(newFileName);
        oldFileName.clear();
        newFileName.clear();
        return;
    }
    const int type = currentType();
    const QString ext = QStringLiteral(".%1").arg(fileTypeSuffixes.value(type));
    // The list shows names without a suffix, and no separator is added, so the folder must bring
    // its own: with folder "x/" and suffix "y", file "a" is "x/a.y". The three-argument arg()
    // replaces all places in one pass, so a "%2" inside a file name stays as it is.
    const QString srcPath = QStringLiteral("%1%2%3").arg(typeDir(type), oldFileName, ext);
    const QString destPath = QStringLiteral("%1%2%3").arg(typeDir(type), newFileName, ext);
    // The machine takes paths of at most kMaxMachinePath characters and
    // refuses a longer one without a reason: it is named here instead.
    if (destPath.size() > filerules::kMaxMachinePath) {
        const bool blocked = list->blockSignals(true);
        changedItem->setText(oldFileName);
        list->blockSignals(blocked);
        // The limit named is what remains for the name after folder, dot and suffix. If the limit
        // were 100 and destPath had 105 characters, 85 of them the name, the other 20 would leave
        // 80: "at most 80, 85 entered".
        Utils::instance()->messageBoxAndResult(
            tr("重命名结果"),
            tr("文件名过长：最多 %1 个字符，输入了 %2 个")
                .arg(filerules::kMaxMachinePath - (destPath.size() - newFileName.size()))
                .arg(newFileName.size()),
            tr("确定"));
        oldFileName.clear();
        newFileName.clear();
        return;
    }
    QMetaObject::invokeMethod(QDealCenter::instance(), "renameFile", Qt::AutoConnection, Q_ARG(QString, QString()),
                              Q_ARG(QString, curUuid), Q_ARG(QString, srcPath), Q_ARG(QString, destPath));
    waitFor(PendingRename, tr("重命名文件"), oldFileName);
}

void DKFileDockPage::refuseName(const QString& name)
{
    Q_UNUSED(name);
    Utils::instance()->messageBoxAndResult(tipText(), tr("文件名不能为空、\".\"或\"..\"，也不能含有 / \\ 或控制字符"),
                                           tr("确定"));
}

void DKFileDockPage::renameResult(bool result)
{
    // The order matters: the answer to a cancelled rename has to be taken out first, or it would
    // settle the wait of a newer one.
    if (takeCancelledAnswer(PendingRename) || !settle(PendingRename))
        return;
    const bool listReplaced = std::exchange(m_listReplacedWhileWaiting, false);
    if (listReplaced)
        reloadFileList(false);
    if (!result) {
        QTableWidget* list = ui->listWidFileList;
        // Without a new list the current item is still the renamed row, as on_btn_rename_clicked
        // made it current. After a new list it may be another file or null, and the old name must
        // not be written there. On success the row already shows the new name.
        if (QTableWidgetItem* item = listReplaced ? nullptr : list->currentItem()) {
            const bool blocked = list->blockSignals(true);
            item->setText(oldFileName);
            list->blockSignals(blocked);
        }
        Utils::instance()->messageBoxAndResult(tr("重命名结果"), tr("重命名失败，文件名为%1").arg(oldFileName),
                                               tr("确定"));
    }
    // Cleared last because the message above still needs the old name.
    oldFileName.clear();
    newFileName.clear();
}

void DKFileDockPage::on_btn_execute_clicked()
{
    if (!checkMacOnline())
        return;
    QTableWidget* list = ui->listWidFileList;
    QTableWidgetItem* item = pickedFile();
    if (!item) {
        Utils::instance()->messageBoxAndResult(tipText(), tr("请选择要执行的文件"), tr("确定"));
        return;
    }
    const int type = currentType();
    if (type == 0) {
        Utils::instance()->messageBoxAndResult(
            tipText(), tr("加工文件无法被执行, 执行操作仅支持参数文件、升级文件"), tr("确定"));
        return;
    }
    if (list->selectedItems().size() > 1) {
        Utils::instance()->messageBoxAndResult(tipText(), tr("请勿选择多个文件"), tr("确定"));
        return;
    }
    const QString name = item->text();
    const QString path = QStringLiteral("%1%2.%3").arg(typeDir(type), name, fileTypeSuffixes.value(type));
    QMetaObject::invokeMethod(QDealCenter::instance(), "executeFile", Qt::AutoConnection, Q_ARG(QString, QString()),
                              Q_ARG(QString, curUuid), Q_ARG(QString, path));
    waitFor(PendingExecute, tr("执行文件"), name);
}

void DKFileDockPage::executeResult(bool result)
{
    // An answer that arrives when no execute request is waiting is dropped without a message.
    if (!settle(PendingExecute))
        return;
    Utils::instance()->messageBoxAndResult(tr("执行结果"), result ? tr("执行成功,请在设备上查看并确认") : tr("文件未执行"),
                                           tr("确定"));
}

void DKFileDockPage::on_btn_delete_clicked()
{
    if (!checkMacOnline())
        return;
    const QList<QTableWidgetItem*> selected = ui->listWidFileList->selectedItems();
    if (selected.isEmpty()) {
        Utils::instance()->messageBoxAndResult(tipText(), tr("请选择要删除的文件"), tr("确定"));
        return;
    }
    // The paths are taken before asking: while the box is open the machine
    // can go offline or send its list again, and either deletes the items.
    const int type = currentType();
    const QString uuid = curUuid;
    // Compared again after the question, to learn whether the rows still are those the paths were
    // built from.
    const quint64 generation = m_listGeneration;
    QStringList paths;
    for (const QTableWidgetItem* item : selected)
        paths << QStringLiteral("%1%2.%3").arg(typeDir(type), item->text(), fileTypeSuffixes.value(type));
    if (!Utils::instance()->messageBoxAndResult(tipText(), tr("是否要删除该文件"), tr("确定"), tr("取消")))
        return;
    // The user confirmed files of one machine and one type. If either changed while the box was
    // open, nothing is sent, because the paths were built for the earlier choice.
    if (!checkMacOnline() || curUuid != uuid || currentType() != type)
        return;
    QMetaObject::invokeMethod(QDealCenter::instance(), "deleteFile", Qt::AutoConnection, Q_ARG(QString, QString()),
                              Q_ARG(QString, curUuid), Q_ARG(QStringList, paths));
    // On a list replaced meanwhile the selected rows are not the confirmed
    // files, so the answer shows the machine's list again instead.
    waitFor(PendingDelete, tr("删除文件"), tr("等待删除结果"), generation != m_listGeneration);
}

void DKFileDockPage::deleteResult(bool result)
{
    if (takeCancelledAnswer(PendingDelete) || !settle(PendingDelete))
        return;
    // The selection belongs to the new rows, so removing selected rows could take files off the
    // list that still exist. The machine's list is asked for instead, whatever the result.
    if (std::exchange(m_listReplacedWhileWaiting, false)) {
        reloadFileList(false);
        if (!result)
            Utils::instance()->messageBoxAndResult(tr("删除失败"), tr("文件删除失败!"), tr("确定"));
        return;
    }
    if (!result) {
        Utils::instance()->messageBoxAndResult(tr("删除失败"), tr("文件删除失败!"), tr("确定"));
        return;
    }
    QTableWidget* list = ui->listWidFileList;
    // Read before clearSelection() below empties it. The list has not been replaced since the
    // request, so its selection stands for the deleted files.
    const QList<int> rows = selectedFileRows();
    const bool blocked = list->blockSignals(true);
    // The deleted rows take their selection with them; clearing it first
    // spares every removal a walk over the remaining selected ranges.
    list->clearSelection();
    filerules::removeRowRuns(list->model(), rows);
    list->blockSignals(blocked);
}

// ---- context menu

QMenu* DKFileDockPage::contextMenu()
{
    // Built once and reused. The captions are set on each call, so they follow a change of
    // language.
    if (!fileMenu) {
        // Parented, so that the popup is placed beside this window also where
        // only the compositor places windows.
        fileMenu = new QMenu(this);
        fileMenu->setStyleSheet(QLatin1String(kMenuStyle));
        fileMenu->addAction(new QAction(fileMenu));
        fileMenu->addAction(new QAction(fileMenu));
    }
    // The position gives an entry its meaning in runMenuEntry: 0 deletes, 1 renames, 2 executes. A
    // new entry has to keep these places.
    QList<QAction*> actions = fileMenu->actions();
    actions.at(0)->setText(tr("删除"));
    actions.at(1)->setText(tr("重命名"));
    // Executing is offered for types 1 to 3 only, so the third entry comes and goes: opened on
    // type 1 the menu has three entries, opened next on type 0 it has two again.
    if (currentType() >= 1 && currentType() <= 3) {
        if (actions.size() == 2) {
            auto* execute = new QAction(tr("执行"), fileMenu);
            fileMenu->addAction(execute);
        } else {
            actions.at(2)->setText(tr("执行"));
        }
    } else if (actions.size() > 2) {
        fileMenu->removeAction(actions.at(2));
        // The list is a copy taken before the removal, so index 2 still gives the action just
        // removed from the menu.
        actions.at(2)->deleteLater();
    }
    return fileMenu;
}

void DKFileDockPage::on_listWidFileList_customContextMenuRequested(const QPoint& pos)
{
    if (!ui->listWidFileList->itemAt(pos))
        return;
    if (!checkMacOnline())
        return;
    QMenu* menu = contextMenu();
    QAction* chosen = menu->exec(QCursor::pos());
    // Null means that the menu was closed without a choice.
    if (chosen)
        runMenuEntry(menu->actions().indexOf(chosen));
}

// The type is tested again for entry 2, since it can have changed while the menu was open. An
// entry of -1, for an action no longer in the menu, matches no branch.
void DKFileDockPage::runMenuEntry(int entry)
{
    if (entry == 0)
        on_btn_delete_clicked();
    else if (entry == 1)
        on_btn_rename_clicked();
    else if (entry == 2 && currentType() >= 1 && currentType() <= 3)
        on_btn_execute_clicked();
}

// ---- settings, translation, painting

void DKFileDockPage::loadFilePageCfgResult(const QString& upload, const QString& download, const QString& exportPath)
{
    uploadPath = upload;
    downloadPath = download;
    macFileExportPath = exportPath;
}

void DKFileDockPage::retranslate()
{
    // Holds back signals of the page itself only; its child widgets still send theirs.
    const bool blocked = blockSignals(true);
    // Comes first, so that the texts of the form cannot replace the tab titles and captions set
    // below.
    ui->retranslateUi(this);
    for (QTableWidget* table : {ui->tableWidget_tsfing, ui->tableWidget_tsfSuc, ui->tableWidget_tsfFail})
        updateTabTitle(table);
    // Row captions follow the language too; they are made from the task's
    // state kept in the record and the row, not read back.
    for (QTableWidget* table : {ui->tableWidget_tsfing, ui->tableWidget_tsfSuc, ui->tableWidget_tsfFail})
        retranslateTaskRows(table);
    fitTaskColumns();
    if (auto* browser = sharedBrowser())
        browser->retranslate();
    int column = 0;
    // A tab without a task table gives null, and the button texts are then left alone. The column
    // is required by the call but not used here.
    if (QTableWidget* shown = tableOfTab(ui->tabWidget->currentIndex(), &column))
        updateBtnText(shown->selectedItems().isEmpty());
    blockSignals(blocked);
}

void DKFileDockPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 2));
    // The outline of drawRect reaches one pixel beyond the given size, hence the -1: for a width
    // of 100 the right edge runs at x = 99, the last column of the page.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}
