// Machine file messages: 0x0500 to 0x0507. A client lists, renames, runs and
// deletes files on a machine through the server, browses the server's shared
// folders, has shared files sent to machines, and registers transfer tasks.
// 0x0505 and 0x0506 have no reply.
#include "zvprotocolresolver.h"
#include "zvprotocolresolver_p.h"

using namespace zvres;

namespace {

// The four strings that every entry of a machine-to-machine exchange carries.
struct ExchangeEntry;

} // namespace

namespace zvres {

// Always exactly four strings on the wire, so that the reader stays in step
// with the writer whatever list it was given: a shorter list is padded with
// empty strings, a longer one is cut after its fourth.
template <>
struct Codec<ExchangeEntry> {
    using type = QStringList;
    static constexpr int kStrings = 4;

    static QStringList read(PayloadReader& r, ListRule)
    {
        QStringList list;
        for (int i = 0; i < kStrings; ++i)
            list.append(r.str());
        return list;
    }
    static void write(PayloadWriter& w, const QStringList& list)
    {
        for (int i = 0; i < kStrings; ++i)
            w.str(i < list.size() ? list.at(i) : QString());
    }
};

} // namespace zvres

namespace {

constexpr ushort kMacFiles = 0x0500;
constexpr ushort kMacRenameFile = 0x0501;
constexpr ushort kMacExecuteFile = 0x0502;
constexpr ushort kMacDeleteFile = 0x0503;
constexpr ushort kLoadSharedFiles = 0x0504;
constexpr ushort kDownloadSharedFiles = 0x0505;
constexpr ushort kMacTsfExchangeFile = 0x0506;
constexpr ushort kMacTsfFileAddTask = 0x0507;

using Exchanges = QMap<QString, QStringList>;

using MacFiles = Plain<SignedAnyLeft, QString, QString, Narrow8>;
using MacFilesResultFn = void (*)(void*, const QString&, int, const QStringList&);
using Rename = Plain<SignedAnyLeft, QString, QString, QString>;
using Execute = Plain<SignedAnyLeft, QString, QString>;
// The delete list goes on while any byte is left, the final NUL included.
using Delete = Plain<SignedAnyLeft, QString, QStringList>;
// These three replies flip bit 0 of their flag byte: only 1 reads as false.
using FileResult = Plain<SignedAnyLeft, FlippedBool>;
// The folder travels before the index, the reverse of the callback's order.
using LoadShared = Shape<SignedAnyLeft, Wire<QString, Narrow8>, Order<1, 0>>;
// Both lists stop when only the final NUL is left.
using LoadSharedReply = Plain<SignedTwoLeft, QString, QStringList, QStringList>;
using DownloadShared = Plain<SignedAnyLeft, Narrow8, QString, QStringList, QStringList>;
// No tally: the count and the end of the payload alone end the entries.
using Exchange = Plain<SignedCountOnly, QMap<QString, ExchangeEntry>>;
// The two flags travel behind the three paths; taskType comes first to the
// callback.
using AddTask = Shape<SignedAnyLeft, Wire<QString, QString, QString, bool, bool, QStringList>, Order<3, 0, 1, 2, 4, 5>>;
// uuid, macName, taskHandle, taskName, locPath, dstPath, then taskType.
using AddTaskUi = ResultLast<SignedAnyLeft, QString, QString, int, QString, QString, QString>;

// uuid, count, fileType (u16, sign-extended), then the names: the file type
// sits between the count and its list. The names stop when the count is
// spent or only the final NUL is left.
void handleMacFilesReply(const Incoming& in, Callback cb)
{
    if (!cb)
        return;
    PayloadReader r(in.payload, in.size);
    const ListRule rule = SignedTwoLeft::rule;
    const QString uuid = r.str();
    int n = r.count(rule.sign);
    const int fileType = r.narrow16();
    QStringList files;
    for (; n > 0 && r.more(rule.end); --n) {
        QString name = r.str();
        if (!r.entryWhole())
            break;
        files.append(name);
    }
    reinterpret_cast<MacFilesResultFn>(cb)(in.context, uuid, fileType, files);
}

const MessageRow kRows[] = {
    requestReply(kMacFiles, &MacFiles::handle, &handleMacFilesReply),
    requestReply(kMacRenameFile, &Rename::handle, &FileResult::handle),
    requestReply(kMacExecuteFile, &Execute::handle, &FileResult::handle),
    requestReply(kMacDeleteFile, &Delete::handle, &FileResult::handle),
    requestReply(kLoadSharedFiles, &LoadShared::handle, &LoadSharedReply::handle),
    requestOnly(kDownloadSharedFiles, &DownloadShared::handle),
    requestOnly(kMacTsfExchangeFile, &Exchange::handle),
    requestReply(kMacTsfFileAddTask, &AddTask::handle, &AddTaskUi::handle),
};

} // namespace

MessageTable zvres::fileMessages()
{
    return tableOf(kRows);
}

void ZVProtocolResolver::lanMacFiles(const QString& uuid, const QString& path, int idx)
{
    d->send<MacFiles>(0, kMacFiles, uuid, path, idx);
}

void ZVProtocolResolver::setLanMacFilesCB(MacFiles::Fn cb)
{
    d->setCallback(kMacFiles, Slot::Request, cb);
}

void ZVProtocolResolver::lanMacFilesResponse(const QString& uuid, int fileType, const QStringList& files)
{
    ZVProtocolResolverPrivate::CommandWriter w;
    w.str(uuid);
    w.count(files.size());
    w.u16(quint16(fileType));
    for (const QString& name : files)
        w.str(name);
    d->sendCommand(1, kMacFiles, w);
}

void ZVProtocolResolver::setLanMacFilesResultCB(MacFilesResultFn cb)
{
    d->setCallback(kMacFiles, Slot::Result, cb);
}

void ZVProtocolResolver::lanMacRenameFile(const QString& uuid, const QString& srcPath, const QString& destPath)
{
    d->send<Rename>(0, kMacRenameFile, uuid, srcPath, destPath);
}

void ZVProtocolResolver::setLanMacRenameFileCB(Rename::Fn cb)
{
    d->setCallback(kMacRenameFile, Slot::Request, cb);
}

void ZVProtocolResolver::lanMacRenameFileResponse(bool result)
{
    d->send<FileResult>(1, kMacRenameFile, result);
}

void ZVProtocolResolver::setLanMacRenameFileResultCB(FileResult::Fn cb)
{
    d->setCallback(kMacRenameFile, Slot::Result, cb);
}

void ZVProtocolResolver::lanMacExecuteFile(const QString& uuid, const QString& path)
{
    d->send<Execute>(0, kMacExecuteFile, uuid, path);
}

void ZVProtocolResolver::setLanMacExecuteFileCB(Execute::Fn cb)
{
    d->setCallback(kMacExecuteFile, Slot::Request, cb);
}

void ZVProtocolResolver::lanMacExecuteFileResponse(bool result)
{
    d->send<FileResult>(1, kMacExecuteFile, result);
}

void ZVProtocolResolver::setLanMacExecuteFileResultCB(FileResult::Fn cb)
{
    d->setCallback(kMacExecuteFile, Slot::Result, cb);
}

void ZVProtocolResolver::lanMacDeleteFile(const QString& uuid, const QStringList& files)
{
    d->send<Delete>(0, kMacDeleteFile, uuid, files);
}

void ZVProtocolResolver::setLanMacDeleteFileCB(Delete::Fn cb)
{
    d->setCallback(kMacDeleteFile, Slot::Request, cb);
}

void ZVProtocolResolver::lanMacDeleteFileResponse(bool result)
{
    d->send<FileResult>(1, kMacDeleteFile, result);
}

void ZVProtocolResolver::setLanMacDeleteFileResultCB(FileResult::Fn cb)
{
    d->setCallback(kMacDeleteFile, Slot::Result, cb);
}

void ZVProtocolResolver::lanLoadSharedFiles(int idx, const QString& relativePath)
{
    d->send<LoadShared>(0, kLoadSharedFiles, relativePath, idx);
}

void ZVProtocolResolver::setLanLoadSharedFilesCB(LoadShared::Fn cb)
{
    d->setCallback(kLoadSharedFiles, Slot::Request, cb);
}

void ZVProtocolResolver::lanLoadSharedFilesResponse(const QString& relativePath, const QStringList& dirs,
    const QStringList& files)
{
    d->send<LoadSharedReply>(1, kLoadSharedFiles, relativePath, dirs, files);
}

void ZVProtocolResolver::setLanLoadSharedFilesResultCB(LoadSharedReply::Fn cb)
{
    d->setCallback(kLoadSharedFiles, Slot::Result, cb);
}

void ZVProtocolResolver::lanDownloadSharedFiles(int idx, const QString& path, const QStringList& uuids,
    const QStringList& files)
{
    d->send<DownloadShared>(0, kDownloadSharedFiles, idx, path, uuids, files);
}

void ZVProtocolResolver::setLanDownloadSharedFilesCB(DownloadShared::Fn cb)
{
    d->setCallback(kDownloadSharedFiles, Slot::Request, cb);
}

void ZVProtocolResolver::lanMacTsfExchangeFile(const Exchanges& exchanges)
{
    d->send<Exchange>(0, kMacTsfExchangeFile, exchanges);
}

void ZVProtocolResolver::setLanMacTsfExchangeFileCB(Exchange::Fn cb)
{
    d->setCallback(kMacTsfExchangeFile, Slot::Request, cb);
}

void ZVProtocolResolver::lanMacTsfFileAddTask(bool taskType, const QString& uuid, const QString& locPath,
    const QString& dstPath, bool isExchangeFile, const QStringList& exchangeduuids)
{
    d->send<AddTask>(0, kMacTsfFileAddTask, uuid, locPath, dstPath, taskType, isExchangeFile, exchangeduuids);
}

void ZVProtocolResolver::setLanMacTsfFileAddTaskCB(AddTask::Fn cb)
{
    d->setCallback(kMacTsfFileAddTask, Slot::Request, cb);
}

void ZVProtocolResolver::lanMacTsfFileAddTaskUi(bool taskType, const QString& uuid, const QString& macName,
    int taskHandle, const QString& taskName, const QString& locPath, const QString& dstPath)
{
    d->send<AddTaskUi>(1, kMacTsfFileAddTask, uuid, macName, taskHandle, taskName, locPath, dstPath, taskType);
}

void ZVProtocolResolver::setLanMacTsfFileAddTaskUiCB(AddTaskUi::Fn cb)
{
    d->setCallback(kMacTsfFileAddTask, Slot::Result, cb);
}
