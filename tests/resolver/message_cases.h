// Test support for the message families: cases that send one message and
// name the one call it should give, cases that pin the bytes of one command,
// and a comparison of calls that also compares the types of the values.
#ifndef MESSAGE_CASES_H
#define MESSAGE_CASES_H

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QVariant>

#include <cstddef>
#include <functional>
#include <utility>

#include "resolver_link.h"

// One message sent by the server (fromServer) or the client, and the call it
// should give the side across the wire.
struct MessageCase {
    const char* name;
    bool fromServer;
    std::function<void(ZVProtocolResolver&)> send;
    Call expected;
};

// Hooks every callback of both peers of the link, sends the case from the
// server when `fromServer` (from the client otherwise) and delivers it.
// Gives the sending peer, then the receiving one.
std::pair<Peer&, Peer&> deliver(Link& link, const MessageCase& c, bool fromServer);

// Each case goes over two fresh links, seeded from `seed` on: once from its
// usual side and once from the other, since every resolver decodes both
// halves. Each time the receiver makes exactly the expected call and the
// sender none.
void expectArrivesBothWays(const QList<MessageCase>& cases, unsigned seed);

// One builder call and the command it should give.
struct WireCase {
    const char* name;
    std::function<void(ZVProtocolResolver&)> send;
    const char* head; // flag, type, method
    QByteArray payload; // with the command's final NUL
};

// Each case, sent on a fresh peer, leaves as one frame whose command has the
// case's head and payload. Stops at the first case that does not leave as
// one frame.
template <std::size_t N>
void expectCommandBytes(const WireCase (&cases)[N])
{
    for (const WireCase& c : cases) {
        Peer peer(2048);
        c.send(peer.resolver);
        ASSERT_EQ(peer.frames.size(), 1) << c.name;
        const QByteArray cmd = commandOf(peer.frames.first());
        EXPECT_EQ(cmd.left(4).toHex(), QByteArray(c.head)) << c.name;
        EXPECT_EQ(cmd.mid(4).toHex(), c.payload.toHex()) << c.name;
    }
}

// Records with every field given, for cases that lay them out by hand.
mac_info machineOf(const char* uuid, const char* name, unsigned char state, const char* ip, int dateTotal, const char* lv1,
    const char* lv2);
work_log workLogOf(const char* date, const char* file, const char* start, const char* operatorName, int count, int seconds);
oee_process_data figuresOf(double processTime, int value2, double value3);
user_info userOf(const QString& account, const QString& name, const QString& password, const QString& lv1,
    const QString& lv2, bool admin, int permission, const QMap<QString, QStringList>& groups = {});

// Every leaf paired with its type name, and the maps that rows carry in a
// QVariant (counts and minutes) spelled out, so that a QString "120", an int
// 120 and a double 120 do not compare equal.
QVariant typed(const QVariant& v);

// The calls match in order, names, values and the types of the values.
::testing::AssertionResult sameCalls(const QList<Call>& actual, const QList<Call>& expected);

#endif
