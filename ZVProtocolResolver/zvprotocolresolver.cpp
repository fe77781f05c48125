// Resolver core: construction, the send path over the frame engine, the
// receive queue and the dispatch of commands to the message tables.
#include "zvprotocolresolver.h"
#include "zvprotocolresolver_p.h"

#include <QDebug>
#include <QHash>
#include <QMutexLocker>
#include <QVector>
#include <QtEndian>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "zv_coding.h"
#include "zv_list.h"
#include "zv_protocol.h"
#include "zv_protoiot.h"

using namespace zvres;

namespace {

// Below this a frame cannot carry its head, an address length and a command
// header with room to make progress, and fragmenting would never end.
constexpr int kMinBufferSize = 64;
// Room for received commands kept from one parseReceive to the next.
constexpr size_t kKeptReceiveBytes = 1024 * 1024;

// All message rows of every family, and the row index of each method id.
struct DispatchTable {
    QVector<const MessageRow*> rows;
    QHash<quint16, int> index;
};

const DispatchTable& dispatchTable()
{
    static const DispatchTable table = [] {
        DispatchTable t;
        const MessageTable families[] = {
            loginMessages(),
            groupMessages(),
            userMessages(),
            permissionMessages(),
            priceMessages(),
            machineMessages(),
            fileMessages(),
            transferMessages(),
            screenMessages(),
            logMessages(),
            statisticMessages(),
            appMessages(),
            planMessages(),
            oeeMessages(),
        };
        for (const MessageTable& family : families) {
            for (int i = 0; i < family.count; ++i) {
                const MessageRow* row = &family.rows[i];
                Q_ASSERT_X(!t.index.contains(row->method), "dispatchTable", "a method id has two rows");
                t.index.insert(row->method, t.rows.size());
                t.rows.append(row);
            }
        }
        return t;
    }();
    return table;
}

zv_protocol* protocolOf(const std::shared_ptr<void>& engine)
{
    return static_cast<zv_protocol*>(engine.get());
}

// The engine is the LAN frame engine itself: its pack is called directly,
// not through the generic protocol's wrapper.
zv_protoiot* framesOf(const std::shared_ptr<void>& engine)
{
    return static_cast<zv_protoiot*>(engine.get());
}

// The first frame of a message of `whole` bytes on the wire.
zv_u32_t firstFrameSize(zv_u64_t whole, int mtu)
{
    return zv_u32_t(qMin<zv_u64_t>(whole, zv_u64_t(mtu)));
}

// A buffer for the next frame of a message: the frame's own length, at most
// `mtu` bytes (the rest of a longer message goes out in later frames). Null
// when memory runs out; *size is what the buffer holds. A message the
// engine refuses is refused by the pack into this buffer, which then frees
// it.
char* newFrame(zv_const_str_t addr, zv_u32_t length, int mtu, zv_u32_t* size)
{
    *size = firstFrameSize(zv_protoiot_message_size(addr ? zv_u32_t(std::strlen(addr)) : 0, length), mtu);
    return static_cast<char*>(std::malloc(*size));
}

} // namespace

// ------------------------------------------------------------------ private

ZVProtocolResolverPrivate::ZVProtocolResolverPrivate(ZVProtocolResolver* owner, int size)
    : q(owner)
{
    callbacks.assign(size_t(dispatchTable().rows.size()) * 2, nullptr);

    void* object;
    if (size > 0) {
        bufferSize = qBound(kMinBufferSize, size, kMaxBufferSize);
        object = zv_type_new(&zv__protoiot, int(zv__protocol_param_mtu), ZV_P(bufferSize), 0);
    } else {
        object = zv_type_new(&zv__protoiot, 0);
    }
    if (!object)
        return;

    engine.reset(object, [](void* p) { zv_type_delete(ZV_TYPE_CAST(p, &zv__object)); });
    zv_object* obj = static_cast<zv_object*>(
        zv_type_cast2(object, &zv__object, "ZVProtocolResolverPrivate", __FILE__, __LINE__));
    protocolOf(engine)->cont = this;
    obj->handler = &ZVProtocolResolverPrivate::parseReadEvent;
}

ZVProtocolResolverPrivate::~ZVProtocolResolverPrivate() = default;

quint32 ZVProtocolResolverPrivate::nextOrder()
{
    return sequence++;
}

void ZVProtocolResolverPrivate::deliverFrame(char* frame, int length)
{
    if (sendCallback && length > 0)
        sendCallback(context, frame, length); // the callback's owner frees it
    else
        std::free(frame);
}

void ZVProtocolResolverPrivate::sendCommand(uchar flag, ushort method, CommandWriter& payload)
{
    if (!engine)
        return;

    // The command goes where the engine puts it in the first frame, behind
    // the head and an empty address's length, so it is scrambled and framed
    // where the payload was written: one buffer and no copy, whatever its
    // length. A message longer than a frame leaves its rest with the engine,
    // and this buffer carries the first frame.
    payload.u8(0);
    const zv_u32_t commandLen = 4 + zv_u32_t(payload.size());
    const zv_u32_t whole = zv_u32_t(zv_protoiot_message_size(0, commandLen));
    zv_u8_t* frame = reinterpret_cast<zv_u8_t*>(payload.release());
    if (!frame)
        return;
    zv_u8_t* command = frame + (kCommandFront - 4);
    command[0] = flag;
    command[1] = kMessageType;
    command[2] = zv_u8_t(method & 0xff);
    command[3] = zv_u8_t(method >> 8);

    // Byte 0 stays plain so that the frame engine can read the fragment bit.
    if (!zv_coding_encrypt_fast(command + 1, command + 1, commandLen - 1)) {
        std::free(frame);
        return;
    }

    QMutexLocker lock(&sendMutex);
    const zv_u32_t size = firstFrameSize(whole, bufferSize);
    // Only a message the engine accepts takes an order.
    const int length = zv_protoiot_pack(framesOf(engine), frame, size, sequence, nullptr, command, commandLen);
    if (length >= 0)
        ++sequence;
    deliverFrame(reinterpret_cast<char*>(frame), length);

    // Whatever did not fit the first frame waits in the engine's split-packet
    // list; send all of it now, whatever the command's length, so that no
    // fragment is left behind until some later send.
    if (zv_u32_t(length) != whole)
        drainSplitPackets();
}

void ZVProtocolResolverPrivate::drainSplitPackets()
{
    zv_protocol* proto = protocolOf(engine);
    zv_list* spl = proto->spl;
    while (spl && zv_list_count(spl) > 0) {
        zv_list_node* node = zv_list_node_at(spl, 0);
        if (!node || !zv_list_take_node(spl, node))
            break;
        zv_contacter_packet* packet = reinterpret_cast<zv_contacter_packet*>(node->data);
        const char* addr = reinterpret_cast<const char*>(packet->data);
        const size_t addrLen = strnlen(addr, packet->size);
        if (addrLen < packet->size) {
            zv_u8_t* message = packet->data + addrLen + 1;
            const zv_u32_t messageLen = zv_u32_t(packet->size - (addrLen + 1));
            zv_u32_t size = qMin<zv_u32_t>(messageLen, zv_u32_t(bufferSize));
            char* frame = (packet->flag & ZV_CPF_PACKED)
                ? static_cast<char*>(std::malloc(qMax<zv_u32_t>(size, 1)))
                : newFrame(addr, messageLen, bufferSize, &size);
            if (frame) {
                int length;
                if (packet->flag & ZV_CPF_PACKED) {
                    length = int(size);
                    std::memcpy(frame, message, size_t(length));
                } else {
                    const zv_u32_t order = (packet->flag & ZV_CPF_RESPOND) ? packet->order : nextOrder();
                    length = zv_protoiot_pack(framesOf(engine), reinterpret_cast<zv_u8_t*>(frame), size, order,
                        const_cast<zv_str_t>(addr), message, messageLen);
                }
                deliverFrame(frame, length);
            }
        }
        zv_list_node_destroy(node);
    }
}

zv_bool_t ZVProtocolResolverPrivate::parseReadEvent(zv_event* e)
{
    zv_event_protocol_parse* ev = reinterpret_cast<zv_event_protocol_parse*>(e);
    if (!e || !ev->data) {
        // A frame whose head or data check failed ends here.
        qDebug() << "before reutrn e || e->data nullptr";
        return ZV_FALSE;
    }
    zv_protocol* proto = static_cast<zv_protocol*>(
        zv_type_cast2(e->object, &zv__protocol, "parseReadEvent", __FILE__, __LINE__));
    if (!proto) {
        qDebug() << "before return proto";
        return ZV_FALSE;
    }
    auto* d = static_cast<ZVProtocolResolverPrivate*>(proto->cont);
    if (!d) {
        qDebug() << "before return resolver nullptr";
        return ZV_FALSE;
    }
    if (e->type == ZV_ET_PROTOCOL_PARSE) {
        // The parse runs under receiveMutex (see receive).
        const int length = qMax(0, int(ev->data_len));
        const char* bytes = reinterpret_cast<const char*>(ev->data);
        d->receiveQueue.push_back(Received{d->receiveBytes.size(), length});
        d->receiveBytes.insert(d->receiveBytes.end(), bytes, bytes + length);
        return ZV_FALSE;
    }
    // Fragments (MERGE) and the pieces of our own sends (PACK) are the
    // engine's business.
    return zv_protoiot_event_handler(e);
}

void ZVProtocolResolverPrivate::receive(char* data, int length)
{
    if (!engine || !data || length <= 0)
        return;
    // One lock for the whole read: the parse queues its commands, then they
    // are handled, rather than a lock per command and one more to drain.
    QMutexLocker lock(&receiveMutex);
    zv_protoiot_engine.parse(protocolOf(engine), reinterpret_cast<zv_u8_t*>(data), zv_u32_t(length));
    for (size_t i = 0; i < receiveQueue.size(); ++i)
        handleCommand(receiveBytes.data() + receiveQueue[i].offset, receiveQueue[i].length);
    receiveQueue.clear();
    // A long message (a list of thousands of records) is not kept for good.
    if (receiveBytes.capacity() > kKeptReceiveBytes)
        std::vector<char>().swap(receiveBytes);
    else
        receiveBytes.clear();
}

void ZVProtocolResolverPrivate::handleCommand(char* command, int size)
{
    // flag, type, two method bytes and the terminator at the least; anything
    // shorter is not a command and is never unscrambled.
    if (size < 5)
        return;
    zv_u8_t* bytes = reinterpret_cast<zv_u8_t*>(command);
    if (!zv_coding_decrypt_fast(bytes + 1, bytes + 1, zv_u32_t(size - 1)))
        return;
    if (bytes[1] != kMessageType)
        return;

    const quint16 method = qFromLittleEndian<quint16>(bytes + 2);
    const DispatchTable& table = dispatchTable();
    const int index = table.index.value(method, -1);
    if (index < 0)
        return;
    const MessageRow& row = *table.rows[index];
    const quint8 flag = bytes[0];
    const Route* route = nullptr;
    if (flag == 0)
        route = &row.flag0;
    else if (flag == 1 || row.flag1TakesAnyNonZero)
        route = &row.flag1;
    if (!route || !route->handler)
        return;

    const Incoming in{context, command + 4, size - 4, flag};
    route->handler(in, callbacks[size_t(index) * 2 + size_t(route->slot)]);
}

void ZVProtocolResolverPrivate::storeCallback(ushort method, Slot slot, Callback cb)
{
    const int index = dispatchTable().index.value(method, -1);
    Q_ASSERT_X(index >= 0, "storeCallback", "no message row for this method id");
    if (index >= 0)
        callbacks[size_t(index) * 2 + size_t(slot)] = cb;
}

// ------------------------------------------------------------------- public

ZVProtocolResolver::ZVProtocolResolver(int bufferSize, QObject* parent)
    : QObject(parent)
    , d(new ZVProtocolResolverPrivate(this, bufferSize))
{
}

ZVProtocolResolver::~ZVProtocolResolver()
{
    delete d;
}

void ZVProtocolResolver::setReceiveData(void* context)
{
    d->context = context;
}

void* ZVProtocolResolver::receiveData() const
{
    return d->context;
}

void ZVProtocolResolver::setParsePackResult(void (*callback)(void*, char*, int))
{
    d->sendCallback = callback;
}

void ZVProtocolResolver::setSendFailDisconnectCB(void (*callback)(void*))
{
    d->sendFailCallback = callback;
}

void ZVProtocolResolver::clear()
{
}

QString ZVProtocolResolver::getAccount() const
{
    return d->account;
}

void ZVProtocolResolver::setAccount(const QString& account)
{
    if (d->account != account)
        d->account = account;
}

void ZVProtocolResolver::parseReceive(QByteArray bytes)
{
    // The engine changes the bytes in place; data() gives this call its own
    // copy when they are shared.
    d->receive(bytes.data(), bytes.size());
}

void ZVProtocolResolver::parseReceive(char* data, int length)
{
    d->receive(data, length);
}
