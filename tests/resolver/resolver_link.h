// Test support: two resolvers whose send callbacks feed each other's
// parseReceive, callbacks that record what they receive, and helpers to look
// into frames and to inject hand-made commands.
#ifndef RESOLVER_LINK_H
#define RESOLVER_LINK_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <random>

#include "zvprotocolresolver.h"

// ------------------------------------------------------------ value capture
// Every callback argument is turned into a QVariant so that one comparison
// checks a whole call: records become lists of their fields, maps lists of
// [key, value] pairs.

QVariant toV(const QString& v);
QVariant toV(const char* v);
QVariant toV(bool v);
QVariant toV(int v);
QVariant toV(unsigned int v);
QVariant toV(unsigned char v);
QVariant toV(double v);
QVariant toV(const QVariant& v);
QVariant toV(const QStringList& v);
QVariant toV(const QByteArray& v);
QVariant toV(const gntp_user2_power& v);
QVariant toV(const user_info& v);
QVariant toV(const operator_user& v);
QVariant toV(const mac_user_power& v);
QVariant toV(const mac_info& v);
QVariant toV(const work_log& v);
QVariant toV(const oee_process_data& v);
// log queries, statistics and App queries
QVariant toV(const zv_log_process_item& v);
QVariant toV(const zv_log_process& v);
QVariant toV(const zv_log_runtime_item& v);
QVariant toV(const zv_log_runtime& v);
QVariant toV(const alarm_log_info& v);
QVariant toV(const zv_log_alarm& v);
QVariant toV(const zv_abnormal_info& v);
QVariant toV(const zv_log_processstop& v);
QVariant toV(const zv_log_shutdown& v);
QVariant toV(const zv_log_process_detail& v);
QVariant toV(const zv_log_runtime_info& v);
QVariant toV(const zv_log_alarm_info& v);
QVariant toV(const boot_record& v);
QVariant toV(const zv_statistic_item& v);
QVariant toV(const zv_statistic_mac& v);
QVariant toV(const MapQueryStatistic& v);
// OEE settings and figures
QVariant toV(const QDate& v);
QVariant toV(const oee_worktime_item& v);
QVariant toV(const oee_plan_shut_data& v);
QVariant toV(const oee_shut_item& v);
QVariant toV(const oee_plan_out_shut_value& v);
QVariant toV(const oee_mac_data& v);
QVariant toV(const oee_date_data& v);

template <typename T>
QVariant toV(const QList<T>& list)
{
    QVariantList out;
    for (const T& e : list)
        out.append(toV(e));
    return out;
}

template <typename K, typename V>
QVariant toV(const QMap<K, V>& map)
{
    QVariantList out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.append(QVariant(QVariantList{toV(it.key()), toV(it.value())}));
    return out;
}

struct Call {
    QString name;
    QVariantList args;
    bool operator==(const Call& o) const { return name == o.name && args == o.args; }
};
void PrintTo(const Call& call, std::ostream* os);

template <typename... T>
Call call(const char* name, const T&... args)
{
    return Call{QString::fromLatin1(name), QVariantList{toV(args)...}};
}

// ------------------------------------------------------------------- peers

struct Peer {
    explicit Peer(int bufferSize);
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    void record(const char* name, QVariantList args);

    ZVProtocolResolver resolver;
    QByteArray outgoing;     // sent and not yet delivered to the other side
    QList<QByteArray> frames; // every frame sent, in order
    QList<Call> calls;        // every callback, in order
    std::function<void(Peer&, const Call&)> onCall; // lets a test answer from inside a callback
};

template <auto Setter>
inline const char* hookName = nullptr;

template <auto Setter, typename... A>
void recordCall(void* context, A... args)
{
    static_cast<Peer*>(context)->record(hookName<Setter>, QVariantList{toV(args)...});
}

template <auto Setter, typename... A>
void installHook(ZVProtocolResolver& r, void (ZVProtocolResolver::*)(void (*)(void*, A...)))
{
    (r.*Setter)(&recordCall<Setter, A...>);
}

template <auto Setter>
void hookNamed(Peer& peer, const char* name)
{
    hookName<Setter> = name;
    installHook<Setter>(peer.resolver, Setter);
}

// Records every call of the callback set with `setter` under its name.
#define HOOK(peer, setter) hookNamed<&ZVProtocolResolver::setter>((peer), #setter)

// Hooks every callback setter of the resolver.
void hookAll(Peer& peer);

// Client and server, wired through byte queues: pump() delivers everything
// pending both ways in chunks of random size (often a single byte) until no
// side has anything left to send.
class Link
{
public:
    explicit Link(int clientBuffer = 2048, int serverBuffer = 2048, unsigned seed = 1);

    void pump();

    Peer client;
    Peer server;

private:
    void feed(const QByteArray& bytes, Peer& to);

    std::mt19937 m_rng;
};

// ----------------------------------------------------------------- frames

// The command block of an unfragmented frame, unscrambled.
QByteArray commandOf(const QByteArray& frame);
// Frame head fields.
quint16 frameOrder(const QByteArray& frame);

// A command: flag, type, method, the payload and the terminating NUL.
QByteArray command(quint8 flag, quint16 method, const QByteArray& payload, quint8 type = 0x11);
// Scrambles a raw command and packs it into one frame as a peer would.
QByteArray frameOf(const QByteArray& command, quint32 order = 0);
void inject(Peer& to, const QByteArray& command);

QByteArray hex(const char* text);
// A text as it travels: its bytes and a NUL.
QByteArray s(const char* text);
// A 32-bit number as it travels, little-endian.
QByteArray le32(qint32 v);

#endif
