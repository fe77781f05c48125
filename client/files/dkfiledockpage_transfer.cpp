// Moving files between the PC and machines: sending chosen local files to
// machines, fetching listed files into a chosen folder, the exchange of a
// machine's files to other machines, and the exports of a machine's boot
// record, alarm log and processing log. Every transfer is a task on the
// server; the task tables follow them. Names a machine reports become local
// files only when they are plain names inside the chosen folder, and a
// fetch never replaces a local file without asking.
#include "dkfiledockpage.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTableWidget>

#include "dkfiledockpageform.h"
#include "dkfilerules.h"
#include "dkmodalseam.h"
#include "qdealcenter.h"
#include "utils.h"
#include "zvitempicker.h"

namespace {

struct ExportKind {
    const char* macPath; // empty: the processing log, asked as a file list
    const char* filter;
};
const ExportKind kExports[] = {
    {"/System/boottime.gna", "gna(*.gna)"},
    {"", ""},
    {"/System/AlarmLog.txt", ""},
};

QString startFolder(const QString& remembered)
{
    return remembered.isEmpty() ? QDir::currentPath() : remembered;
}

} // namespace

void DKFileDockPage::saveSetting(const char* key, const QString& value)
{
    QMetaObject::invokeMethod(QDealCenter::instance(), "saveKeyAttr", Qt::AutoConnection,
                              Q_ARG(QString, QLatin1String(key)), Q_ARG(QString, value));
}

QStringList DKFileDockPage::confirmOverwrite(const QStringList& paths)
{
    QStringList existing;
    for (const QString& path : paths) {
        if (QFileInfo::exists(path))
            existing << path;
    }
    if (existing.isEmpty())
        return paths;
    const bool replace = Utils::instance()->messageBoxAndResult(
        tr("提示"), tr("以下文件已存在，是否覆盖?\n%1").arg(existing.join(QLatin1Char('\n'))), tr("确定"), tr("取消"));
    if (replace)
        return paths;
    const QSet<QString> skipped(existing.cbegin(), existing.cend());
    QStringList kept;
    for (const QString& path : paths) {
        if (!skipped.contains(path))
            kept << path;
    }
    return kept;
}

void DKFileDockPage::on_btn_FileDownload_clicked()
{
    if (!checkMacOnline())
        return;
    transferFiles(true, QStringList{curUuid});
}

void DKFileDockPage::on_btn_FileUpload_clicked()
{
    if (!checkMacOnline())
        return;
    if (selectedFileRows().isEmpty()) {
        Utils::instance()->messageBoxAndResult(tr("提示信息"), tr("请选择要获取的文件"), tr("确定"));
        return;
    }
    transferFiles(false, QStringList{curUuid});
}

void DKFileDockPage::transferFiles(bool send, const QStringList& macUuids)
{
    const int type = currentType();
    const filerules::FileType* t = filerules::fileType(type);
    if (!t)
        return;
    DKModalSeam* seam = DKModalSeam::current();
    if (!send) {
        // The names are taken before the folder is asked for: while the
        // chooser is open the machine can send its list again or go offline,
        // and either takes the rows and their selection away.
        const QString uuid = curUuid;
        QStringList names;
        for (int row : selectedFileRows())
            names << ui->listWidFileList->item(row, 0)->text();
        const QString folder = seam->existingDirectory(this, tr("保存为"), startFolder(uploadPath));
        if (folder.isEmpty())
            return;
        uploadPath = folder;
        saveSetting("uploadPath", uploadPath);
        if (!checkMacOnline() || curUuid != uuid || currentType() != type)
            return;
        // name -> local path, in list order; refused names are skipped.
        QStringList locals;
        QStringList macs;
        for (const QString& name : qAsConst(names)) {
            const QString local = filerules::localPathIn(uploadPath, name, QLatin1String(t->pcSuffix));
            if (local.isEmpty()) {
                refuseName(name);
                continue;
            }
            locals << local;
            macs << filerules::machinePath(type, name);
        }
        const QStringList confirmed = confirmOverwrite(locals);
        const QSet<QString> allowed(confirmed.cbegin(), confirmed.cend());
        for (int i = 0; i < locals.size(); ++i) {
            if (!allowed.contains(locals.at(i)))
                continue;
            for (const QString& uuid : macUuids)
                requestTransfer(false, uuid, locals.at(i), macs.at(i));
        }
        QDealCenter::instance()->startTsfList();
        return;
    }

    const QString filter = QStringLiteral("%1(*.%2)").arg(tr(t->text), QLatin1String(t->filter));
    const QStringList chosen =
        seam->openFileNames(this, tr("选择单个或多个文件发送"), startFolder(downloadPath), filter);
    if (chosen.isEmpty())
        return;
    const QString first = chosen.first();
    downloadPath = first.left(first.lastIndexOf(QLatin1Char('/')));
    saveSetting("downloadPath", downloadPath);
    // A file over the bound would be queued only to fail on every machine
    // as unreadable: it is named here, with the bound, and not sent.
    QStringList tooLarge;
    for (const QString& file : chosen) {
        const filerules::SendTarget target = filerules::sendTarget(type, file);
        if (target.macPath.isEmpty()) {
            refuseName(QFileInfo(file).fileName());
            continue;
        }
        if (QFileInfo(file).size() > kTsfMaxFileSize) {
            tooLarge << QFileInfo(file).fileName();
            continue;
        }
        for (const QString& uuid : macUuids)
            requestTransfer(true, uuid, target.locPath, target.macPath);
    }
    if (!tooLarge.isEmpty()) {
        Utils::instance()->messageBoxAndResult(
            tr("提示"),
            tr("文件超过 %1 MB，无法发送：\n%2").arg(kTsfMaxFileSize >> 20).arg(tooLarge.join(QLatin1Char('\n'))),
            tr("确定"));
    }
    QDealCenter::instance()->startTsfList();
}

void DKFileDockPage::on_btn_exchangeFile_clicked()
{
    const QList<int> rows = selectedFileRows();
    if (rows.isEmpty()) {
        Utils::instance()->messageBoxAndResult(tr("提示信息"), tr("请选择要获取的文件"), tr("确定"));
        return;
    }
    // The names are taken before the machines are picked: while the picker
    // is open the machine can send its list again or go offline, and either
    // deletes the rows.
    const QString uuid = curUuid;
    const int type = currentType();
    QStringList names;
    for (int row : rows)
        names << ui->listWidFileList->item(row, 0)->text();
    QStringList targets;
    if (!ZVItemPicker::pick(0, ZVItemPicker::OnlineOnly, false, &targets))
        return;
    targets.removeAll(uuid);
    if (targets.isEmpty())
        return;
    if (!checkMacOnline() || curUuid != uuid || currentType() != type)
        return;
    // Our own folder under the user's data folder: the program's folder
    // need not be writable.
    const QString folder = QStringLiteral("%1/%2").arg(Utils::instance()->dataPath, QStringLiteral("exchangedfile"));
    QDir().mkpath(folder);
    const filerules::FileType* t = filerules::fileType(type);
    if (!t)
        return;
    for (const QString& name : qAsConst(names)) {
        const QString local = filerules::localPathIn(folder, name, QLatin1String(t->pcSuffix));
        if (local.isEmpty()) {
            refuseName(name);
            continue;
        }
        requestTransfer(false, curUuid, local, filerules::machinePath(type, name), true, targets);
    }
    QDealCenter::instance()->startTsfList();
}

void DKFileDockPage::on_btn_export_clicked()
{
    if (!checkMacOnline())
        return;
    const int kind = ui->cbx_exportFileType->currentIndex();
    if (kind < 0 || kind > 2)
        return;
    DKModalSeam* seam = DKModalSeam::current();
    if (kind == 1) {
        const QString folder = seam->existingDirectory(this, tr("存为"), startFolder(macFileExportPath));
        if (folder.isEmpty())
            return;
        macFileExportPath = folder;
        QDealCenter::instance()->loadFiles(QString(), curUuid, folder, 4);
        saveSetting("macFileExportPath", macFileExportPath);
        return;
    }
    const QString macPath = QLatin1String(kExports[kind].macPath);
    const QString defaultName = filerules::exportName(curUuid, macPath);
    const QString initial =
        macFileExportPath.isEmpty() ? defaultName : QStringLiteral("%1/%2").arg(macFileExportPath, defaultName);
    const QString filter = QLatin1String(kExports[kind].filter);
    QString chosen = seam->saveFileName(this, tr("存为"), initial, filter);
    if (chosen.isEmpty())
        return;
    if (filter == QLatin1String("gna(*.gna)") && !chosen.endsWith(QLatin1String(".gna"), Qt::CaseInsensitive)) {
        chosen += QLatin1String(".gna");
        // The save dialog confirmed the name as typed, not this one.
        if (confirmOverwrite(QStringList{chosen}).isEmpty())
            return;
    }
    macFileExportPath = chosen.left(chosen.lastIndexOf(QLatin1Char('/')));
    requestTransfer(false, curUuid, chosen, macPath);
    QDealCenter::instance()->startTsfList();
    saveSetting("macFileExportPath", macFileExportPath);
}
