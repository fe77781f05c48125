// The group management window's operators tab: one row per operator with
// its password behind a reveal box and its login limit; adding and editing
// operators, and the operator list file. Reading and writing the file run
// on the global thread pool while the busy indicator's loop waits for them;
// the export writes a snapshot of the table taken here, on the GUI thread.
#include "dkgroupmanagementdlg.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include "dkmodalseam.h"
#include "groupmanagementeditdlg.h"
#include "operatorlistfile.h"
#include "qdealcenter.h"
#include "utils.h"

namespace {

// Used by the import dialog only; the export offers .xlsx alone.
const char kFileFilter[] = "EXCEL(*.xlsx *.xls)";

// Leaves out the editable flag on purpose: a cell typed over in place would change the table
// without a request to the server. Edits go through updateOperator and its dialog instead.
QTableWidgetItem* centred(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

// Runs a task on the global pool and waits in the busy indicator's loop
// until it finished; the indicator ends when it does.
template <typename T, typename F>
T runInBackground(const QString& title, const QString& text, F task)
{
    // Connected before setFuture, so that even a very short task cannot finish before someone
    // listens for it.
    QFutureWatcher<T> watcher;
    QObject::connect(&watcher, &QFutureWatcher<T>::finished, [] { Utils::instance()->endProBar(); });
    watcher.setFuture(QtConcurrent::run(task));
    // The finished signal comes through this thread's event loop. A task that ends between this
    // check and the start of the indicator therefore still ends it: the event is waiting when the
    // loop begins.
    if (!watcher.isFinished())
        Utils::instance()->startProBar(title, text);
    // result() may be read only once the task is done, whichever way the indicator's loop came to
    // return.
    watcher.waitForFinished();
    return watcher.result();
}

} // namespace

// An operator without a record is passed over, because fillOperatorRow reads the record without a
// null check. The row has to be inserted first, since setItem has no effect on a row that does not
// exist. The table's signals stay blocked meanwhile, so no handler sees a half-filled row.
void DKGroupManagementDlg::addOperatorToTable(int row, const QString& user)
{
    if (!QDealCenter::instance()->operatorMap.contains(user))
        return;
    const QSignalBlocker block(tableWidget_operator);
    tableWidget_operator->insertRow(row);
    fillOperatorRow(row, user);
    oweCellWidgets(tableWidget_operator);
}

// Needs an existing row and a user present in operatorMap. Column 0 is the row's key: findRow and
// updateOperator look the operator up by its text. Columns 2 and 3 hold their values through
// setLazyCell and are read back with cellValue, not as item text.
void DKGroupManagementDlg::fillOperatorRow(int row, const QString& user)
{
    const operator_record* op = QDealCenter::instance()->operatorMap.value(user);
    QTableWidgetItem* userItem = centred(user);
    userItem->setForeground(Qt::gray);
    tableWidget_operator->setItem(row, 0, userItem);
    tableWidget_operator->setItem(row, 1, centred(op->name));
    setLazyCell(tableWidget_operator, row, 2, PasswordCell, op->password);
    setLazyCell(tableWidget_operator, row, 3, SwitchCell, op->isLimitLogin);
}

// The right is checked twice, before the dialog and after it, because it may have been lost while
// the dialog's loop ran. The request is only started here; the row appears in
// addOperatorUserResult.
void DKGroupManagementDlg::on_btn_addOperator_clicked()
{
    if (!maySend(AdminRight))
        return;
    const QDealCenter* c = QDealCenter::instance();
    GroupManagementEditDlg dialog;
    dialog.setNewOperatorMode(c->lv1Names, c->operatorUsers);
    connectLv2Choices(dialog);
    // Preselects the group from the tree. A selected level-2 item gives both names, its parent's
    // and its own; a level-1 item gives only the first and leaves level 2 to the user.
    if (const QTreeWidgetItem* item = treeWidget->currentItem()) {
        dialog.setLv1Name(item->parent() ? item->parent()->text(0) : item->text(0));
        if (item->parent())
            dialog.setLv2Name(item->text(0));
    }
    if (runEditor(dialog) != QDialog::Accepted || !maySend(AdminRight))
        return;
    // Set before the request goes out, so that an answer finds the flag however early it comes.
    isAddingOperator = true;
    QDealCenter::instance()->addOperatorUser(QString(), dialog.getLv1Name(), dialog.getLv2Name(),
                                             dialog.getUserOrMacname(), dialog.getOperatorName(),
                                             dialog.getPwdOruuid());
    runBusy(&isAddingOperator, tr("提示"), tr("正在新增操作员...."));
}

// Runs for additions made elsewhere too: the row is added in any case, but the message appears
// only while this window's own request is pending.
void DKGroupManagementDlg::addOperatorUserResult(bool result, const QString& user, const QString& lv1Name,
                                                 const QString& lv2Name)
{
    if (result) {
        // An empty selection label counts as no group filter, so the new operator belongs in the
        // table whatever its group. The findRow check keeps an operator that is already listed
        // from getting a second row.
        if (label_current_select->text().isEmpty() || showsLv2Group(lv1Name, lv2Name)) {
            if (findRow(tableWidget_operator, 0, user) < 0)
                addOperatorToTable(tableWidget_operator->rowCount(), user);
        }
    }
    if (takeFlag(&isAddingOperator))
        message(tr("提示"), tr("新增操作员%1").arg(result ? tr("成功") : tr("失败")));
}

// The item serves only to find the row; the operator is taken from column 0 and its values from
// the record, not from the cells.
void DKGroupManagementDlg::updateOperator(QTableWidgetItem* item)
{
    if (!item || !maySend(AdminRight))
        return;
    const QString user = textAt(tableWidget_operator, item->row(), 0);
    const operator_record* op = QDealCenter::instance()->operatorMap.value(user);
    if (!op)
        return;
    GroupManagementEditDlg dialog;
    connectLv2Choices(dialog);
    // Copies, because the record may be changed or removed while the dialog runs. The pointer op
    // must not be used after runEditor; the record is looked up again below.
    const QString shownName = op->name;
    const QString shownPassword = op->password;
    const bool shownLimit = op->isLimitLogin;
    dialog.setEditOperatorMode(QDealCenter::instance()->operatorUsers, user, shownName, shownPassword, op->lv1Name,
                               op->lv2Name, shownLimit);
    if (runEditor(dialog) != QDialog::Accepted || !maySend(AdminRight))
        return;
    // As for accounts: fields left as shown take what another client may
    // have stored meanwhile, so that this request does not undo it.
    const operator_record* now = QDealCenter::instance()->operatorMap.value(user);
    if (!now) {
        // Removed meanwhile: the server would refuse the edit.
        message(tr("提示"), tr("更新%1").arg(tr("失败")));
        return;
    }
    // Example: the dialog showed "A" and another client has since stored "B". Left at "A", the
    // field sends "B"; changed to "C", it sends "C". The old values in the request come from the
    // present record too, not from what was shown.
    const QString newName = dialog.getOperatorName() == shownName ? now->name : dialog.getOperatorName();
    const QString newPassword = dialog.getPwdOruuid() == shownPassword ? now->password : dialog.getPwdOruuid();
    const bool limit = dialog.isSetAdmin() == shownLimit ? now->isLimitLogin : dialog.isSetAdmin();
    isUpdatingOperator = true;
    // Kept with the flag so that updateOperatorResult can tell the answer to this edit from one
    // about another operator.
    updatingOperator = user;
    QDealCenter::instance()->updateOperator(QString(), user, now->name, newName, now->password, newPassword,
                                            now->isLimitLogin, limit);
}

// Brings the row to what now holds: the new values after a success, the old ones after a refusal.
// With oldName "A" and newName "B", a refused edit puts "A" back in the cell. Cells that already
// show the right value are left alone.
void DKGroupManagementDlg::updateOperatorResult(bool result, const QString& user, const QString& oldName,
                                                const QString& newName, const QString& oldPassword,
                                                const QString& newPassword, bool isLimitLogin,
                                                bool newIsLimitLogin)
{
    // The name is compared first: an answer about another operator must not use up the flag while
    // this window's own edit is still pending.
    const bool mine = user == updatingOperator && takeFlag(&isUpdatingOperator);
    // Tab 2 is the operators tab. With another tab in front no cell is touched, but a failure of
    // this window's edit is still reported below.
    const int row = tabWidget->currentIndex() == 2 ? findRow(tableWidget_operator, 0, user) : -1;
    if (row >= 0) {
        const QString name = result ? newName : oldName;
        const QString password = result ? newPassword : oldPassword;
        const bool limit = result ? newIsLimitLogin : isLimitLogin;
        const QSignalBlocker block(tableWidget_operator);
        if (QTableWidgetItem* item = tableWidget_operator->item(row, 1); item && item->text() != name)
            item->setText(name);
        if (cellValue(tableWidget_operator, row, 2).toString() != password)
            setCellValue(tableWidget_operator, row, 2, password);
        if (cellValue(tableWidget_operator, row, 3).toBool() != limit)
            setCellValue(tableWidget_operator, row, 3, limit);
    }
    // A reverted row alone would look as if the edit never happened.
    if (mine && !result)
        message(tr("提示"), tr("更新%1").arg(tr("失败")));
}

// Only the password and login limit columns open the editor; a click on the user or the name just
// selects.
void DKGroupManagementDlg::on_tableWidget_operator_cellClicked(int row, int column)
{
    if (column > 1)
        updateOperator(tableWidget_operator->item(row, 0));
}

// ---- the operator list file

QPair<QString, QString> DKGroupManagementDlg::importTarget() const
{
    // An empty first name means that no level-2 group is selected; the tree's last group is used
    // then.
    const QPair<QString, QString> shown = currentLv2Group();
    if (!shown.first.isEmpty())
        return shown;
    QPair<QString, QString> last;
    for (int i = 0; i < treeWidget->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* lv1 = treeWidget->topLevelItem(i);
        last.first = lv1->text(0);
        for (int c = 0; c < lv1->childCount(); ++c)
            last.second = lv1->child(c)->text(0);
    }
    return last;
}

// Nothing is sent until the file has been read in full, has the status Ok and names no known
// operator. Each earlier exit leaves the operators as they were.
void DKGroupManagementDlg::on_btn_importOperators_clicked()
{
    if (!maySend(AdminRight))
        return;
    // The notice names the tree's last group, where a file goes when no
    // level-2 group is selected.
    QPair<QString, QString> last;
    for (int i = 0; i < treeWidget->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* lv1 = treeWidget->topLevelItem(i);
        last.first = lv1->text(0);
        for (int c = 0; c < lv1->childCount(); ++c)
            last.second = lv1->child(c)->text(0);
    }
    // The notice's one button is also its close; it comes back unclicked
    // only when a logout closed it, and then no file is asked for.
    if (!message(tr("注意"), tr("若当前所选分组不为空, 则将导入到指定分组;\n若当前所选分组为空,则导入到最后一个分组 %1 中.")
                                 .arg(QStringLiteral("%1-%2").arg(last.first, last.second))))
        return;
    const QString path = DKModalSeam::current()->openFileName(
        this, tr("选择文件导入"), exportDir.isEmpty() ? QDir::currentPath() : exportDir, QLatin1String(kFileFilter));
    if (path.isEmpty())
        return;
    // The path is captured by value and the task touches no widget, as it runs outside the GUI
    // thread.
    const operatorlist::ReadResult read = runInBackground<operatorlist::ReadResult>(
        tr("提示"), tr("正在导入……"), [path] { return operatorlist::read(path); });
    switch (read.status) {
    case operatorlist::ReadResult::Unreadable:
        message(tr("失败", "title"), tr("文件无法导入") + QLatin1Char('\n') + read.reason);
        return;
    case operatorlist::ReadResult::Empty:
        message(tr("失败", "title"), tr("文件为空"));
        return;
    case operatorlist::ReadResult::BadHeader:
        // The single arg() fills %1 with the row number first; the call with three texts then
        // fills %2 to %4 in one pass.
        message(tr("失败", "title"), tr("第%1行不是操作员列表的表头：应依次为 %2、%3、%4")
                                       .arg(read.badRow)
                                       .arg(tr("用户名"), tr("昵称"), tr("密码")));
        return;
    case operatorlist::ReadResult::BadRow:
        message(tr("失败", "title"),
                tr("第%1行格式错误：%2").arg(read.badRow).arg(operatorlist::faultText(read.fault)));
        return;
    case operatorlist::ReadResult::Ok:
        break;
    }
    // The server refuses a list that names a known operator as a whole,
    // without saying which: the rows are named here, before sending.
    if (const QString clashes = knownOperatorRows(read); !clashes.isEmpty()) {
        message(tr("失败", "title"), clashes);
        return;
    }
    // Read from the tree only now, after the loops of the notice, the file dialog and the
    // indicator. The right is checked again for the same reason.
    const QPair<QString, QString> target = importTarget();
    if (!maySend(AdminRight))
        return;
    // The order within an element is user, nickname, password, level-1 name, level-2 name. All
    // rows of a file go to the same group.
    QVariantList rows;
    rows.reserve(read.rows.size());
    // One element per operator: appending the list itself would splice its
    // five texts into the outer list.
    for (const QStringList& cells : read.rows)
        rows.append(QVariant(QVariantList{cells.value(0), cells.value(1), cells.value(2), target.first, target.second}));
    QMetaObject::invokeMethod(QDealCenter::instance(), "addOperatorUsers", Q_ARG(QString, QString()),
                              Q_ARG(QVariantList, rows));
}

// Returns an empty text when no row clashes, which the import takes as leave to send. Otherwise
// every clash is counted but only the first ten are named: 13 clashes give the count 13, ten lines
// and a closing ellipsis. Rows are named by their number in the sheet, from sheetRows, not by
// their index in the list.
QString DKGroupManagementDlg::knownOperatorRows(const operatorlist::ReadResult& read)
{
    constexpr int kNamed = 10;
    const QDealCenter* c = QDealCenter::instance();
    QStringList named;
    int count = 0;
    for (int i = 0; i < read.rows.size(); ++i) {
        const QString& user = read.rows.at(i).at(0);
        if (!c->operatorMap.contains(user))
            continue;
        if (++count <= kNamed)
            named << tr("第%1行 %2").arg(read.sheetRows.value(i)).arg(user);
    }
    if (count == 0)
        return QString();
    QString text = tr("%n 行的操作员已存在，未导入任何操作员：", nullptr, count) + QLatin1Char('\n')
        + named.join(QLatin1Char('\n'));
    if (count > kNamed)
        text += QLatin1Char('\n') + QStringLiteral("…");
    return text;
}

// The added rows are not taken from the answer; the group on show is loaded again instead. With a
// group selected, that happens only for a level-2 item with the operators tab in front.
void DKGroupManagementDlg::addOperatorUsersResult(bool result, const QVariantList&)
{
    if (result) {
        if (!label_current_select->text().isEmpty()) {
            QTreeWidgetItem* item = treeWidget->currentItem();
            if (item && item->parent() && tabWidget->currentIndex() == 2) {
                clearTable(tableWidget_operator);
                loadItemByGroup(2, item->parent()->text(0), item->text(0));
            }
        } else if (QTreeWidgetItem* lv1 = treeWidget->topLevelItem(treeWidget->topLevelItemCount() - 1)) {
            if (lv1->childCount() > 0) {
                QTreeWidgetItem* last = lv1->child(lv1->childCount() - 1);
                // Making the item current does not emit itemClicked, so the click handler is
                // called by hand to load the group.
                treeWidget->setCurrentItem(last);
                on_treeWidget_itemClicked(last, 0);
            }
        }
    }
    message(tr("提示"), tr("导入文件%1").arg(result ? tr("成功") : tr("失败")));
}

void DKGroupManagementDlg::on_btn_exportOperators_clicked()
{
    // exportDir keeps its trailing slash, so the name can be appended directly; while it is empty
    // the bare name is proposed.
    const QString proposed = exportDir + tr("操作员列表");
    const QString path =
        DKModalSeam::current()->saveFileName(this, tr("存为"), proposed, QLatin1String("EXCEL(*.xlsx)"));
    if (path.isEmpty())
        return;
    // The table's texts, taken here: widgets belong to the GUI thread.
    const QStringList header{tableWidget_operator->horizontalHeaderItem(0)->text(),
                             tableWidget_operator->horizontalHeaderItem(1)->text(),
                             tableWidget_operator->horizontalHeaderItem(2)->text()};
    // Only the rows now in the table are exported, with three columns: the login limit is left
    // out.
    QList<QStringList> rows;
    rows.reserve(tableWidget_operator->rowCount());
    for (int row = 0; row < tableWidget_operator->rowCount(); ++row) {
        rows.append(QStringList{textAt(tableWidget_operator, row, 0), textAt(tableWidget_operator, row, 1),
                                cellValue(tableWidget_operator, row, 2).toString()});
    }
    QString target = QDir::toNativeSeparators(path);
    // The file dialog could ask only about the name as typed. If "ops" becomes "ops.xlsx", a file
    // of that name may exist already, so replacing it needs its own question.
    if (QFileInfo(target).suffix().isEmpty()) {
        target += QStringLiteral(".xlsx");
        if (!Utils::instance()->confirmReplace(target))
            return;
    }
    const bool ok = runInBackground<bool>(tr("提示"), tr("正在导出……"), [target, header, rows] {
        return operatorlist::write(target, header, rows, nullptr);
    });
    exportOperatorsFinished(target, ok);
}

void DKGroupManagementDlg::exportOperatorsFinished(const QString& path, bool ok)
{
    Utils::instance()->endProBar();
    if (!ok) {
        message(tr("失败", "title"), tr("文件无法导出"));
        return;
    }
    // Keeps the folder with its slash: in "/home/lists/ops.xlsx" the last slash is at 11, so the
    // first 12 characters, "/home/lists/", remain. A path without a slash gives -1 + 1 = 0, an
    // empty folder.
    const QString dir = QDir::fromNativeSeparators(path).left(QDir::fromNativeSeparators(path).lastIndexOf('/') + 1);
    if (dir != exportDir)
        exportDir = dir;
    if (Utils::instance()->messageBoxAndResult(tr("完成"), tr("文件已经导出，是否马上打开?"), tr("确定"), tr("取消")))
        DKModalSeam::current()->openUrl(QUrl::fromLocalFile(path));
}
