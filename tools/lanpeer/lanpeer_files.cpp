// Machine files: the file list of one file type, renaming, running and
// deleting machine files, the shared-file store and sending shared files to
// machines. A machine that is offline holds no files a client can reach.
// Paths from the client are taken only in the form validMachinePath()
// allows; anything else is refused.
#include "lanpeer_p.h"

#include <algorithm>
#include <utility>

namespace {

// The client's four file types: the machine folder and extension of each.
struct FileType {
    const char* folder;
    const char* suffix;
};
const FileType kFileTypes[] = {{"/Work/", "xsd"}, {"/ConfigParam/", "zvp"}, {"/", "tfl"}, {"/", "gnav"}};
constexpr int kFileTypeCount = int(sizeof(kFileTypes) / sizeof(kFileTypes[0]));

// The files of an online machine, or null.
QMap<QString, QByteArray>* filesOf(LanPeerSession& s, const QString& uuid)
{
    const mac_info* m = s.peer->machine(uuid);
    if (!m || m->state == 0)
        return nullptr;
    return &s.peer->data.machineFiles[uuid];
}

// Bare names (no folder, no extension) of the files of type idx that lie
// directly in the folder.
void onMacFiles(LanPeerSession& s, const QString& uuid, const QString& path, int idx)
{
    QStringList names;
    const QMap<QString, QByteArray>* files = filesOf(s, uuid);
    if (files && idx >= 0 && idx < kFileTypeCount) {
        const QString folder = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
        const QString suffix = QLatin1Char('.') + QLatin1String(kFileTypes[idx].suffix);
        for (auto it = files->cbegin(); it != files->cend(); ++it) {
            if (!it.key().startsWith(folder))
                continue;
            const QString rest = it.key().mid(folder.size());
            if (!rest.contains(QLatin1Char('/')) && rest.size() > suffix.size() && rest.endsWith(suffix))
                names.append(rest.left(rest.size() - suffix.size()));
        }
    }
    if (std::exchange(s.peer->injectNames, false))
        names = std::exchange(s.peer->injectedNames, QStringList());
    s.resolver().lanMacFilesResponse(uuid, idx, names);
}

// The new name must be free; renaming onto itself changes nothing and
// succeeds.
void onRenameFile(LanPeerSession& s, const QString& uuid, const QString& srcPath, const QString& destPath)
{
    QMap<QString, QByteArray>* files = filesOf(s, uuid);
    const bool ok = !s.refusing && files && files->contains(srcPath) && LanPeerSeed::validMachinePath(destPath)
        && (destPath == srcPath || !files->contains(destPath));
    if (ok && destPath != srcPath)
        files->insert(destPath, files->take(srcPath));
    s.resolver().lanMacRenameFileResponse(ok);
}

void onExecuteFile(LanPeerSession& s, const QString& uuid, const QString& path)
{
    const QMap<QString, QByteArray>* files = filesOf(s, uuid);
    s.resolver().lanMacExecuteFileResponse(!s.refusing && files && files->contains(path));
}

// All files or none; an empty list deletes nothing and fails.
void onDeleteFile(LanPeerSession& s, const QString& uuid, const QStringList& paths)
{
    QMap<QString, QByteArray>* files = filesOf(s, uuid);
    const bool ok = !s.refusing && files && !paths.isEmpty()
        && std::all_of(paths.cbegin(), paths.cend(), [&](const QString& p) { return files->contains(p); });
    if (ok)
        for (const QString& p : paths)
            files->remove(p);
    s.resolver().lanMacDeleteFileResponse(ok);
}

void onLoadSharedFiles(LanPeerSession& s, int idx, const QString& relativePath)
{
    QStringList dirs;
    QStringList files;
    lanpeer::listSharedFolder(s.peer->data, idx, relativePath, &dirs, &files);
    s.resolver().lanLoadSharedFilesResponse(relativePath, dirs, files);
}

// Copies the named shared files of the folder into the type's machine
// folder of every chosen machine that is online. Folder names and names
// the store lacks are passed over; there is no reply.
void onDownloadSharedFiles(LanPeerSession& s, int idx, const QString& path, const QStringList& uuids,
    const QStringList& names)
{
    if (idx < 0 || idx >= kFileTypeCount)
        return;
    // Each machine once, however often the request names it.
    QStringList targets;
    for (const QString& uuid : uuids)
        if (filesOf(s, uuid) && !targets.contains(uuid))
            targets.append(uuid);
    const QMap<QString, QByteArray> store = s.peer->data.sharedFiles.value(idx);
    for (const QString& name : names) {
        const auto file = store.constFind(path + name);
        const QString target = QLatin1String(kFileTypes[idx].folder) + name;
        if (file == store.cend() || !LanPeerSeed::validMachinePath(target))
            continue;
        for (const QString& uuid : targets)
            lanpeer::storeMachineFile(s.peer->data, uuid, target, file.value());
    }
}

const lanpeer::Route kRoutes[] = {
    LANPEER_ROUTE(setLanMacFilesCB, 0x0500, 0, &onMacFiles),
    LANPEER_ROUTE(setLanMacRenameFileCB, 0x0501, 0, &onRenameFile),
    LANPEER_ROUTE(setLanMacExecuteFileCB, 0x0502, 0, &onExecuteFile),
    LANPEER_ROUTE(setLanMacDeleteFileCB, 0x0503, 0, &onDeleteFile),
    LANPEER_ROUTE(setLanLoadSharedFilesCB, 0x0504, 0, &onLoadSharedFiles),
    LANPEER_ROUTE(setLanDownloadSharedFilesCB, 0x0505, 0, &onDownloadSharedFiles),
    // No client sends the exchange map; it is recorded only.
    LANPEER_ROUTE(setLanMacTsfExchangeFileCB, 0x0506, 0, nullptr),
};

} // namespace

bool lanpeer::storeMachineFile(LanPeerSeed& data, const QString& uuid, const QString& path, const QByteArray& content)
{
    constexpr int kMaxFilesPerMachine = 1000;
    QMap<QString, QByteArray>& files = data.machineFiles[uuid];
    if (files.size() >= kMaxFilesPerMachine && !files.contains(path))
        return false;
    files.insert(path, content);
    return true;
}

void lanpeer::listSharedFolder(const LanPeerSeed& data, int type, const QString& path, QStringList* dirs,
    QStringList* files)
{
    if (!path.isEmpty() && !LanPeerSeed::validRelativePath(path))
        return;
    const QString prefix = path.isEmpty() ? QString() : path + QLatin1Char('/');
    const QMap<QString, QByteArray> store = data.sharedFiles.value(type);
    for (auto it = store.cbegin(); it != store.cend(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        const QString rest = it.key().mid(prefix.size());
        const int slash = rest.indexOf(QLatin1Char('/'));
        if (slash < 0)
            files->append(rest);
        else if (!dirs->contains(rest.left(slash)))
            dirs->append(rest.left(slash));
    }
}

lanpeer::RouteTable lanpeer::fileRoutes()
{
    return tableOf(kRoutes);
}
