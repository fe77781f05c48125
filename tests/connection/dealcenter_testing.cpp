/*
 * Runs a LAN server inside the test process that accepts the dispatcher's connections and keeps
 * the requests it decodes, as names with argument lists. Bytes pass from a socket to that
 * connection's own resolver, whose callbacks append to the RequestCapture they get as context.
 * This hangs on the event loop of the thread that made the capture, so tests wait through
 * waitForCount or loginTo instead of sleeping. loginTo points the shared dispatcher at the
 * capture's port and logs in; logoutAll drops its client again.
 */
#include "dealcenter_testing.h"

#include <QHostAddress>
#include <QMetaObject>

namespace dealtest {

namespace {

// One generic recorder per request message; the lambda's parameter pack
// takes the callback type of the setter it is handed to.
#define CAPTURE(setter, label)                                                                                  \
    resolver.setter([](void* context, auto... values) {                                                        \
        static_cast<RequestCapture*>(context)->add(QStringLiteral(label), QVariantList{toVariant(values)...}); \
    })

// The lambdas capture nothing, so they reach the recorder only through the context pointer.
// Arguments keep their order in the record, and each argument type needs a toVariant overload.
void installCaptures(ZVProtocolResolver& resolver)
{
    // The password stays out of the record.
    resolver.setLanLoginCB([](void* context, const QString& account, const QString&) {
        // loginTo compares against exactly this one-element list, so another recorded argument
        // would make its match fail.
        static_cast<RequestCapture*>(context)->add(QStringLiteral("lanLogin"), QVariantList{account});
    });

    CAPTURE(setLanAddGroupCB, "lanAddGroup");
    // Setter and label differ here (Result against Response); tests have to match the label.
    CAPTURE(setLanRemoveLv1GroupResultCB, "lanRemoveLv1GroupResponse");
    CAPTURE(setLanRemoveLv2GroupResultCB, "lanRemoveLv2GroupResponse");
    CAPTURE(setLanUpdateLv1GroupResultCB, "lanUpdateLv1GroupResponse");
    CAPTURE(setLanUpdateLv2GroupResultCB, "lanUpdateLv2GroupResponse");
    CAPTURE(setLanSortGroupResultCB, "lanSortGroupResponse");
    CAPTURE(setLanSortItemCB, "lanSortItem");
    CAPTURE(setLanMoveUserToGroupCB, "lanMoveUserToGroup");
    CAPTURE(setLanMoveMacToGroupCB, "lanMoveMacToGroup");
    CAPTURE(setLanMoveOperatorToGroupCB, "lanMoveOperatorToGroup");

    CAPTURE(setLanAddUserCB, "lanAddUser");
    CAPTURE(setLanUpdateClientCB, "lanUpdateClient");
    CAPTURE(setLanUpdateUserPermissionCB, "lanUpdateUserPermission");
    CAPTURE(setLanUpdateUserGroupPermissionCB, "lanUpdateUserGroupPermission");
    CAPTURE(setLanDeleteUserCB, "lanDeleteUser");
    CAPTURE(setLanAddOperatorUsersCB, "lanAddOperatorUsers");
    CAPTURE(setLanAddOperatorUserCB, "lanAddOperatorUser");
    CAPTURE(setLanUpdateOperatorCB, "lanUpdateOperator");
    CAPTURE(setLanDeleteOperatorUserCB, "lanDeleteOperatorUser");

    CAPTURE(setLanEditMacCB, "lanEditMac");
    CAPTURE(setLanDeleteMacCB, "lanDeleteMac");
    CAPTURE(setLanQueryPermissionCB, "lanQueryPermission");
    CAPTURE(setLanAddPermissionCB, "lanAddPermission");
    CAPTURE(setLanEditPermissionCB, "lanEditPermission");
    CAPTURE(setLanDelPermissionCB, "lanDelPermission");

    CAPTURE(setLanLoadFilePriceCB, "lanLoadFilePrice");
    CAPTURE(setLanAddFilePriceCB, "lanAddFilePrice");
    CAPTURE(setLanAddFilePricesCB, "lanAddFilePrices");
    CAPTURE(setLanUpdateFilePriceCB, "lanUpdateFilePrice");
    CAPTURE(setLanDeleteFilePriceCB, "lanDeleteFilePrice");
    CAPTURE(setLanQueryFilePriceCB, "lanQueryFilePrice");

    CAPTURE(setLanQueryLogsByFilterCB, "lanQueryLogsByFilter");
    CAPTURE(setLanQueryLogCB, "lanQueryLog");
    CAPTURE(setLanQueryLog2CB, "lanQueryLog2");
    CAPTURE(setLanQueryMacDatasCB, "lanQueryMacDatas");

    CAPTURE(setLanRemoteSetModeCB, "lanRemoteSetMode");
    CAPTURE(setLanRemoteScreenTouchCB, "lanRemoteScreenTouch");
    CAPTURE(setLanMacFilesCB, "lanMacFiles");
    CAPTURE(setLanLoadSharedFilesCB, "lanLoadSharedFiles");
    CAPTURE(setLanDownloadSharedFilesCB, "lanDownloadSharedFiles");
    CAPTURE(setLanMacRenameFileCB, "lanMacRenameFile");
    CAPTURE(setLanMacDeleteFileCB, "lanMacDeleteFile");
    CAPTURE(setLanMacExecuteFileCB, "lanMacExecuteFile");

    CAPTURE(setLanQueryDateOEEDataCB, "lanQueryDateOEEData");
    CAPTURE(setLanAddPlanShutItemCB, "lanAddPlanShutItem");
    CAPTURE(setLanEditPlanShutItemCB, "lanEditPlanShutItem");
    CAPTURE(setLanDelPlanShutItemCB, "lanDelPlanShutItem");
    CAPTURE(setLanDelPlanShutByDateCB, "lanDelPlanShutByDate");
    CAPTURE(setLanEditPlanWorkTimeCB, "lanEditPlanWorkTime");
    CAPTURE(setLanDelPlanWorkTimeCB, "lanDelPlanWorkTime");
    CAPTURE(setLanEditPlanOutShutItemCB, "lanEditPlanOutShutItem");
    CAPTURE(setLanLoadOEEDataCB, "lanLoadOEEData");

    CAPTURE(setLanInitPlanCB, "lanInitPlan");
    CAPTURE(setLanAddPlanCB, "lanAddPlan");
    CAPTURE(setLanEditPlanCB, "lanEditPlan");
    CAPTURE(setLanDelPlanCB, "lanDelPlan");
    CAPTURE(setLanGetDatePlanCB, "lanGetDatePlan");
    CAPTURE(setLanInitWorkshopDataCB, "lanInitWorkshopData");
    CAPTURE(setLanWorkshopQueryPlanCB, "lanWorkshopQueryPlan");
    CAPTURE(setLanWorkshopAddPlanCB, "lanWorkshopAddPlan");
    CAPTURE(setLanWorkshopEditPlanCB, "lanWorkshopEditPlan");
    CAPTURE(setLanWorkshopDelPlanCB, "lanWorkshopDelPlan");
}

#undef CAPTURE

} // namespace

RequestCapture::RequestCapture()
{
    // Port 0 lets the system pick a free port, which port() then reports and loginTo hands to the
    // client.
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] { accept(); });
}

RequestCapture::~RequestCapture()
{
    // Members are destroyed after this body, the resolvers before the server that owns the
    // sockets. Disconnecting first keeps a late readyRead from reaching a resolver that is already
    // gone, and keeps abort() from signalling anyone.
    for (auto& connection : m_connections) {
        if (connection->socket) {
            QObject::disconnect(connection->socket, nullptr, nullptr, nullptr);
            connection->socket->abort();
        }
    }
}

void RequestCapture::accept()
{
    // Takes every connection that is pending, until the server returns null.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        connection->resolver = std::make_unique<ZVProtocolResolver>(10240);
        // The callbacks cast their context back to RequestCapture, so it has to be this object and
        // not the connection.
        connection->resolver->setReceiveData(this);
        installCaptures(*connection->resolver);
        ZVProtocolResolver* resolver = connection->resolver.get();
        // A resolver per socket keeps the byte streams of two clients apart. The raw pointer stays
        // valid when the vector grows, because the resolver lives on the heap.
        QObject::connect(socket, &QTcpSocket::readyRead, [socket, resolver] { resolver->parseReceive(socket->readAll()); });
        m_connections.push_back(std::move(connection));
        // Counts accepted connections and never goes down, not even in clear().
        ++m_connectionCount;
    }
}

int RequestCapture::openConnections() const
{
    int open = 0;
    // Closed connections stay in the list, so their state decides: after two accepts and one
    // disconnect this gives 1 while connectionCount() gives 2.
    for (const auto& connection : m_connections)
        open += connection->socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return open;
}

// The count is the total since the last clear(), not the number of new requests: with three
// already recorded, waiting for 3 returns at once. False means the time ran out.
bool RequestCapture::waitForCount(int count, int ms)
{
    return waitUntil([&] { return m_requests.size() >= count; }, ms);
}

// A login of the same user still in the record satisfies the wait at once, so clear() the capture
// before repeating one.
bool loginTo(RequestCapture& capture, const QString& user)
{
    QDealCenter* center = QDealCenter::instance();
    // The variable holds for the whole process and has to be set before the calls below make the
    // new client.
    qputenv("ZV_LAN_PORT", QByteArray::number(capture.port()));
    // The idle client was made before the port was set; a fresh one reads it.
    QMetaObject::invokeMethod(center, "cancelLogin");
    QMetaObject::invokeMethod(center, "login", Q_ARG(QString, QStringLiteral("127.0.0.1")), Q_ARG(QString, user),
                              Q_ARG(QString, QStringLiteral("not-a-real-password")));
    // The server never answers, so the wait is for the recorded request and not for a login
    // result.
    return waitUntil([&] {
        for (const Request& r : capture.requests())
            if (r.name == QLatin1String("lanLogin") && r.args == QVariantList{user})
                return true;
        return false;
    });
}

// Must not be called on the dispatcher's own thread, where the blocking call would deadlock.
// Returns false if the client is still there at the deadline.
bool logoutAll()
{
    QDealCenter* center = QDealCenter::instance();
    // The dispatcher's thread makes its idle client when it starts: let that
    // happen first, or it could land after the cancel below.
    QMetaObject::invokeMethod(center, [] {}, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(center, "cancelLogin");
    return waitUntil([center] { return !center->hasClient(); });
}

} // namespace dealtest
