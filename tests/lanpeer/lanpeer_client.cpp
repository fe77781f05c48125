/*
 * Plays a client against a LAN peer in tests. Bytes read from a TCP socket go into a
 * ZVProtocolResolver, whose callbacks each append a setter name and argument list to calls; frames
 * the resolver builds leave through the same socket. The waiting methods run the Qt event loop
 * until calls or the socket state shows what is wanted, so replies are received and recorded
 * during those waits.
 */
#include "lanpeer_client.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QTest>

#include <cstdlib>

// The value is wrapped in a list because fromVariant builds no document from a bare scalar: the
// number 5 prints as [5].
void PrintTo(const QVariant& value, std::ostream* os)
{
    *os << QJsonDocument::fromVariant(QVariantList{value}).toJson(QJsonDocument::Compact).toStdString();
}

void PrintTo(const ClientCall& call, std::ostream* os)
{
    *os << call.name.toStdString() << QJsonDocument::fromVariant(call.args).toJson(QJsonDocument::Compact).toStdString();
}

namespace {

// Takes over the frame: write copies the bytes into the socket's buffer, so the memory can be
// freed at once. It must come from malloc, as free releases it.
void sendFrame(void* context, char* frame, int length)
{
    auto* client = static_cast<TestClient*>(context);
    client->socket.write(frame, length);
    std::free(frame);
}

// The hooks are plain function pointers and cannot capture a name, so each setter gets its own
// slot here, shared by all clients. It is null until installHook fills it.
template <auto Setter>
inline const char* hookName = nullptr;

// A is the callback's own parameter list. The braced list converts the arguments left to right, so
// args keeps their order.
template <auto Setter, typename... A>
void recordCall(void* context, A... args)
{
    static_cast<TestClient*>(context)->record(hookName<Setter>, QVariantList{lanPeerValue(args)...});
}

// The unnamed last parameter exists only so the compiler can deduce A from the setter's signature;
// its value is not used. The name is kept as a bare pointer, so it must outlive the hooks, as a
// string literal does.
template <auto Setter, typename... A>
void installHook(ZVProtocolResolver& r, const char* name, void (ZVProtocolResolver::*)(void (*)(void*, A...)))
{
    hookName<Setter> = name;
    (r.*Setter)(&recordCall<Setter, A...>);
}

// Calls are recorded under the setter's name, so a test waits for "setLanLogoutCB".
#define HOOK(setter) installHook<&ZVProtocolResolver::setter>(resolver, #setter, &ZVProtocolResolver::setter)

} // namespace

TestClient::TestClient()
    : resolver(10240)
{
    // This pointer comes back as the context that sendFrame and recordCall cast to TestClient, so
    // the object must stay at its address.
    resolver.setReceiveData(this);
    resolver.setParsePackResult(&sendFrame);
    // TCP keeps no frame borders: one chunk may hold part of a frame or several, and is passed on
    // as it came.
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] { resolver.parseReceive(socket.readAll()); });

    // Every reply and push a client can get from the families the peer serves.
    HOOK(setLanLoginResultCB);
    HOOK(setLanLogoutCB);
    HOOK(setLanAddGroupCB);
    HOOK(setLanAddGroupResultCB);
    HOOK(setLanRemoveLv1GroupResultCB);
    HOOK(setLanRemoveLv2GroupResultCB);
    HOOK(setLanUpdateLv1GroupResultCB);
    HOOK(setLanUpdateLv2GroupResultCB);
    HOOK(setLanSortGroupResultCB);
    HOOK(setLanSortItemResultCB);
    HOOK(setLanMoveUserToGroupResultCB);
    HOOK(setLanMoveMacToGroupResultCB);
    HOOK(setLanMoveOperatorToGroupResultCB);
    HOOK(setLanUpdateClientResultCB);
    HOOK(setLanUpdateUserPermissionResultCB);
    HOOK(setLanUpdateUserGroupPermissionResultCB);
    HOOK(setLanAddUserResultCB);
    HOOK(setLanDeleteUserResultCB);
    HOOK(setLanAddOperatorUserResultCB);
    HOOK(setLanAddOperatorUsersResultCB);
    HOOK(setLanUpdateOperatorResultCB);
    HOOK(setLanUpdateOperatorUserLoginResultCB);
    HOOK(setLanDeleteOperatorUserResultCB);
    HOOK(setLanUserInfoCB);
    HOOK(setLanOperatorUserInfoCB);
    HOOK(setLanQueryPermissionResultCB);
    HOOK(setLanSetPermissionResultCB);
    HOOK(setLanLoadFilePriceResultCB);
    HOOK(setLanAddFilePriceResultCB);
    HOOK(setLanUpdateFilePriceResultCB);
    HOOK(setLanDeleteFilePriceResultCB);
    HOOK(setLanQueryFilePriceInfoCB);
    HOOK(setLanQueryFilePriceResultCB);
    HOOK(setLanAddFilePricesResultCB);
    HOOK(setLanUpdateMacPlanResultCB);
    HOOK(setLanAddNewMacResultCB);
    HOOK(setLanMacInfoCB);
    HOOK(setLanMacUpdateAxisSpeedResultCB);
    HOOK(setLanMacUpdateBobbinThreadResultCB);
    HOOK(setLanMacRunTimeResultCB);
    HOOK(setLanDeleteMacResultCB);
    HOOK(setLanMacStateResultCB);
    HOOK(setLanMacLoginResultCB);
    HOOK(setLanMacWorkLogCB);
    HOOK(setLanMacAbnormalResultCB);
    HOOK(setLanMacAlarmLogResultCB);
    HOOK(setLanMacDateTotalCB);
    // The OEE settings list that follows a login is not hooked here, so the
    // login sequence stays the same five calls; tests of it hook it
    // themselves.
    HOOK(setLanMacFilesResultCB);
    HOOK(setLanMacRenameFileResultCB);
    HOOK(setLanMacExecuteFileResultCB);
    HOOK(setLanMacDeleteFileResultCB);
    HOOK(setLanLoadSharedFilesResultCB);
    HOOK(setLanMacTsfFileAddTaskUiCB);
    HOOK(setLanMacTsfFileTaskStartCB);
    HOOK(setLanMacTsfFileTaskBeginCB);
    HOOK(setLanMacTsfFileBeginResultCB);
    HOOK(setLanMacTsfFileContentCB);
    HOOK(setLanMacTsfFileContentResultCB);
    HOOK(setLanMacTsfFileCloseCB);
    HOOK(setLanMacTsfFileEndCB);
    HOOK(setLanMacTsfFilePercentCB);
    HOOK(setLanMacTsfFileSpeedCB);
    HOOK(setLanRemoteSetModeResultCB);
    HOOK(setLanRemoteUpdatePageResultCB);
    HOOK(setLanRemoteUpdateAttrResultCB);
    HOOK(setLanRemoteUpdateImageResultCB);
    HOOK(setLanRemoteUpdateScreenResultCB);
    HOOK(setLanQueryProcessResultCB);
    HOOK(setLanQueryRuntimeResultCB);
    HOOK(setLanQueryAbnormalResultCB);
    HOOK(setLanQueryAlarmResultCB);
    HOOK(setLanQueryProcessStopResultCB);
    HOOK(setLanQueryShutdownResultCB);
    HOOK(setLanQueryLogResultCB);
    HOOK(setLanQueryProcess2ResultCB);
    HOOK(setLanQueryRuntime2ResultCB);
    HOOK(setLanQueryAbnormal2ResultCB);
    HOOK(setLanQueryAlarm2ResultCB);
    HOOK(setLanQueryProcessStatisticResultCB);
    HOOK(setLanQueryMacProcessCB);
    HOOK(setLanQueryMacStatisticResultCB);
    HOOK(setLanAppLoadSharedFilesResultCB);
    HOOK(setLanAppQueryProcessLogsResultCB);
    HOOK(setLanAppQueryRuntimeLogsResultCB);
    HOOK(setLanAppQueryAlarmLogsResultCB);
    HOOK(setLanInitPlanResultCB);
    HOOK(setLanGetDatePlanResultCB);
    HOOK(setLanInitWorkshopDataResultCB);
    HOOK(setLanWorkshopQueryPlanResultCB);
    HOOK(setLanAddPlanShutItemResultCB);
    HOOK(setLanEditPlanShutItemResultCB);
    HOOK(setLanDelPlanShutItemResultCB);
    HOOK(setLanDelPlanShutByDateResultCB);
    HOOK(setLanEditPlanWorkTimeResultCB);
    HOOK(setLanDelPlanWorkTimeResultCB);
    HOOK(setLanEditPlanOutShutItemResultCB);
    HOOK(setLanLoadOEEDataResultCB);
    HOOK(setLanUpdateOEEMacRunTimeResultCB);
    HOOK(setLanQueryDateOEEDataResultCB);
}

// Connects over loopback only. A refused connection also returns false, but only after the full
// wait, since just the connected state ends it early.
bool TestClient::connectTo(quint16 port)
{
    socket.connectToHost(QHostAddress::LocalHost, port);
    return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }, kWaitMs);
}

// n is compared with the whole of calls, not with new arrivals: with 5 recorded and 2 more
// expected, pass 7.
bool TestClient::waitForCalls(int n, int timeoutMs)
{
    return QTest::qWaitFor([&] { return calls.size() >= n; }, timeoutMs);
}

// Returns a copy of the first match at index from or later; with calls A, B, A and from 1, asking
// for A gives index 2. Taking calls.size() before a request skips older replies. On timeout the
// result is a default ClientCall.
ClientCall TestClient::waitForCall(const char* name, int from, int timeoutMs)
{
    const QString wanted = QString::fromLatin1(name);
    ClientCall found;
    (void)QTest::qWaitFor(
        [&] {
            for (int i = from; i < calls.size(); ++i) {
                if (calls.at(i).name == wanted) {
                    found = calls.at(i);
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

// Keeps arrival order and duplicates, so a whole sequence can be compared.
QStringList TestClient::callNames() const
{
    QStringList names;
    for (const ClientCall& c : calls)
        names.append(c.name);
    return names;
}

void TestClient::record(const char* name, QVariantList args)
{
    calls.append(ClientCall{QString::fromLatin1(name), args});
}
