/*
 * Sends message cases across a link and checks the calls recorded on the far side, with builders
 * for the records those cases carry. Each run goes through deliver, which hooks both peers before
 * anything is sent and pumps the link until it is quiet, so the recorded calls are complete when
 * it returns. The call comparison works on copies rewritten by typed, where type names have become
 * part of the data.
 */
#include "message_cases.h"

#include <QMap>
#include <QString>

namespace {

using CountMap = QMap<QString, int>;
using Minutes = QMap<QString, double>;

} // namespace

mac_info machineOf(const char* uuid, const char* name, unsigned char state, const char* ip, int dateTotal, const char* lv1,
    const char* lv2)
{
    mac_info m;
    m.uuid = uuid;
    m.macName = name;
    m.state = state;
    m.ip = ip;
    m.dateTotal = dateTotal;
    m.lv1Name = lv1;
    m.lv2Name = lv2;
    return m;
}

// extra1 and extra2 are not set here, though toV(work_log) does put them into the captured list.
work_log workLogOf(const char* date, const char* file, const char* start, const char* operatorName, int count, int seconds)
{
    work_log w;
    w.date = date;
    w.fileName = file;
    w.startTime = start;
    w.operatorName = operatorName;
    w.count = count;
    w.seconds = seconds;
    return w;
}

user_info userOf(const QString& account, const QString& name, const QString& password, const QString& lv1,
    const QString& lv2, bool admin, int permission, const QMap<QString, QStringList>& groups)
{
    user_info u;
    u.account = account;
    u.name = name;
    u.password = password;
    u.lv1Name = lv1;
    u.lv2Name = lv2;
    u.isAdmin = admin;
    u.permissionValue = permission;
    u.mapGroups = groups;
    return u;
}

oee_process_data figuresOf(double processTime, int value2, double value3)
{
    oee_process_data p;
    p.processTime = processTime;
    p.value2 = value2;
    p.value3 = value3;
    return p;
}

std::pair<Peer&, Peer&> deliver(Link& link, const MessageCase& c, bool fromServer)
{
    hookAll(link.client);
    hookAll(link.server);
    Peer& sender = fromServer ? link.server : link.client;
    Peer& receiver = fromServer ? link.client : link.server;
    c.send(sender.resolver);
    link.pump();
    // Both references point into the caller's link, so they are valid only as long as it lives.
    return {sender, receiver};
}

void expectArrivesBothWays(const QList<MessageCase>& cases, unsigned seed)
{
    for (const MessageCase& c : cases) {
        for (bool usual : {true, false}) {
            // The seed moves on with each link, so with seed 10 the first case uses 10 and 11 and
            // the second 12 and 13.
            Link link(2048, 2048, seed++);
            auto [sender, receiver] = deliver(link, c, usual ? c.fromServer : !c.fromServer);
            EXPECT_EQ(receiver.calls, QList<Call>{c.expected}) << c.name;
            EXPECT_TRUE(sender.calls.isEmpty()) << c.name;
        }
    }
}

// A list is rebuilt element by element; a leaf such as int 120 becomes ["int", 120], which differs
// from ["QString", "120"].
QVariant typed(const QVariant& v)
{
    if (v.userType() == QMetaType::QVariantList) {
        QVariantList out;
        for (const QVariant& e : v.toList())
            out.append(typed(e));
        return out;
    }
    // The tag keeps an empty count map apart from an empty minutes map, since both would otherwise
    // become the same empty list.
    if (v.userType() == qMetaTypeId<CountMap>())
        return QVariantList{QStringLiteral("counts"), typed(toV(v.value<CountMap>()))};
    if (v.userType() == qMetaTypeId<Minutes>())
        return QVariantList{QStringLiteral("minutes"), typed(toV(v.value<Minutes>()))};
    return QVariantList{QString::fromLatin1(v.typeName()), v};
}

::testing::AssertionResult sameCalls(const QList<Call>& actual, const QList<Call>& expected)
{
    bool same = actual.size() == expected.size();
    // Indexing is reached only when the sizes match, and the loop ends at the first difference.
    for (int i = 0; same && i < actual.size(); ++i)
        same = actual[i].name == expected[i].name && typed(actual[i].args) == typed(expected[i].args);
    if (same)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "received";
    for (const Call& c : actual)
        failure << " " << ::testing::PrintToString(c);
    failure << ", expected";
    for (const Call& c : expected)
        failure << " " << ::testing::PrintToString(c);
    return failure;
}
