#include "message_cases.h"

#include <QMap>
#include <QString>

namespace {

using CountMap = QMap<QString, int>;
using Minutes = QMap<QString, double>;

} // namespace

std::pair<Peer&, Peer&> deliver(Link& link, const MessageCase& c, bool fromServer)
{
    hookAll(link.client);
    hookAll(link.server);
    Peer& sender = fromServer ? link.server : link.client;
    Peer& receiver = fromServer ? link.client : link.server;
    c.send(sender.resolver);
    link.pump();
    return {sender, receiver};
}

void expectArrivesBothWays(const QList<MessageCase>& cases, unsigned seed)
{
    for (const MessageCase& c : cases) {
        for (bool usual : {true, false}) {
            Link link(2048, 2048, seed++);
            auto [sender, receiver] = deliver(link, c, usual ? c.fromServer : !c.fromServer);
            EXPECT_EQ(receiver.calls, QList<Call>{c.expected}) << c.name;
            EXPECT_TRUE(sender.calls.isEmpty()) << c.name;
        }
    }
}

QVariant typed(const QVariant& v)
{
    if (v.userType() == QMetaType::QVariantList) {
        QVariantList out;
        for (const QVariant& e : v.toList())
            out.append(typed(e));
        return out;
    }
    if (v.userType() == qMetaTypeId<CountMap>())
        return QVariantList{QStringLiteral("counts"), typed(toV(v.value<CountMap>()))};
    if (v.userType() == qMetaTypeId<Minutes>())
        return QVariantList{QStringLiteral("minutes"), typed(toV(v.value<Minutes>()))};
    return QVariantList{QString::fromLatin1(v.typeName()), v};
}

::testing::AssertionResult sameCalls(const QList<Call>& actual, const QList<Call>& expected)
{
    bool same = actual.size() == expected.size();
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
