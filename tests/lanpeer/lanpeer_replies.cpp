/*
 * Cuts the replies to one request out of a client's recorded calls and makes them comparable by
 * content, with small lookups for the tests beside it. repliesTo changes client.calls as it works:
 * what it returns is removed from there, and plain rewrites the arguments of the removed calls.
 */
#include "lanpeer_replies.h"

#include <gtest/gtest.h>

namespace {

// Maps of counts or minutes that a reply holds in QVariants compare by
// address, not content; as QVariantMaps they compare by content.
QVariant plain(const QVariant& v)
{
    if (v.userType() == qMetaTypeId<QMap<QString, int>>() || v.userType() == qMetaTypeId<QMap<QString, double>>()) {
        QVariantMap out;
        const QAssociativeIterable map = v.value<QAssociativeIterable>();
        for (auto it = map.begin(); it != map.end(); ++it)
            out.insert(it.key().toString(), it.value());
        return out;
    }
    // Lists and maps are walked recursively, so a count map nested inside them is converted too.
    if (v.userType() == QMetaType::QVariantList) {
        QVariantList out;
        for (const QVariant& e : v.toList())
            out.append(plain(e));
        return out;
    }
    if (v.userType() == QMetaType::QVariantMap) {
        QVariantMap out = v.toMap();
        for (auto it = out.begin(); it != out.end(); ++it)
            it.value() = plain(it.value());
        return out;
    }
    return v;
}

} // namespace

QList<ClientCall> repliesTo(TestClient& client, const std::function<void(ZVProtocolResolver&)>& send, int from,
                            int timeoutMs)
{
    // The default of -1 means from now on: calls recorded earlier stay in client.calls and are not
    // returned.
    if (from < 0 || from > client.calls.size())
        from = client.calls.size();
    send(client.resolver);
    client.resolver.lanLoadFilePrice();
    if (client.waitForCall("setLanLoadFilePriceResultCB", from, timeoutMs).name.isEmpty()) {
        ADD_FAILURE() << "the peer did not answer";
        return {};
    }
    // The wait has found the price list at or after from, so the loop needs no bounds check.
    int end = from;
    while (client.calls.at(end).name != QLatin1String("setLanLoadFilePriceResultCB"))
        ++end;
    // With from 2 and the price list at index 4, this takes indexes 2 and 3; the price list itself
    // is dropped.
    QList<ClientCall> out = client.calls.mid(from, end - from);
    for (ClientCall& c : out)
        for (QVariant& a : c.args)
            a = plain(a);
    // What came after the price list stays for the test to look at.
    client.calls = client.calls.mid(0, from) + client.calls.mid(end + 1);
    return out;
}

QString uuidOf(const LanPeerSeed& seed, const char* macName)
{
    const QString uuid = seed.uuidOfMachineNamed(QString::fromUtf8(macName));
    if (uuid.isEmpty())
        ADD_FAILURE() << "no seeded machine " << macName;
    return uuid;
}

QByteArray noDigest()
{
    return QByteArray(16, '\0');
}
