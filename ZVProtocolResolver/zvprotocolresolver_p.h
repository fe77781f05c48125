// Private state of ZVProtocolResolver and the send routine the builders use.
#ifndef ZVPROTOCOLRESOLVER_P_H
#define ZVPROTOCOLRESOLVER_P_H

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

#include "resolver_shape_p.h"
#include "zvprotocolresolver.h"

#include "zv_protoiot.h"
#include "zv_type.h"

class ZVProtocolResolverPrivate : public QObject
{
    Q_OBJECT

public:
    static constexpr uchar kMessageType = 0x11;
    static constexpr int kDefaultBufferSize = 2048;
    static constexpr int kMaxBufferSize = 65535; // the engine's MTU is 16 bits wide

    ZVProtocolResolverPrivate(ZVProtocolResolver* owner, int bufferSize);
    ~ZVProtocolResolverPrivate() override;

    // What a command's payload writer leaves free in front: the frame head,
    // an empty address's length and the command header (flag, type, method).
    static constexpr int kCommandFront = ZV_PROTOIOT_HEAD_SIZE + 2 + 4;

    // The only writer sendCommand takes: one made with that room in front,
    // so no sender can hand it a buffer whose front it would overwrite.
    struct CommandWriter : zvres::PayloadWriter {
        CommandWriter()
            : zvres::PayloadWriter(kCommandFront)
        {
        }
    };

    // Encodes the fields with the shape S and sends them as one command.
    template <typename S, typename... A>
    void send(uchar flag, ushort method, const A&... fields)
    {
        CommandWriter payload;
        S::encode(payload, fields...);
        sendCommand(flag, method, payload);
    }

    template <typename Fn>
    void setCallback(ushort method, zvres::Slot slot, Fn fn)
    {
        storeCallback(method, slot, reinterpret_cast<zvres::Callback>(fn));
    }

    void receive(char* data, int length);

    // Finishes the command (flag, type, method, payload, NUL) in the
    // payload's buffer, in the room left in front, scrambles it, packs it
    // into frames and hands each frame to the send callback.
    void sendCommand(uchar flag, ushort method, CommandWriter& payload);

    // One command waiting between the parser and the drain of
    // parseReceive: its bytes in receiveBytes.
    struct Received {
        size_t offset;
        int length;
    };

    ZVProtocolResolver* q;
    std::shared_ptr<void> engine; // the zv__protoiot frame engine
    QMutex receiveMutex;          // guards receiveQueue and receiveBytes
    QMutex sendMutex;             // one command's frames leave together, in order
    std::vector<Received> receiveQueue;
    // The commands of one parseReceive, one after the other. Used again by
    // the next call rather than one allocation per command: a file moves as
    // thousands of commands, and memory freed and taken again at that rate
    // keeps handing out pages the system must map afresh.
    std::vector<char> receiveBytes;
    QString account;
    int bufferSize = kDefaultBufferSize;
    quint32 sequence = 0;
    void* context = nullptr;
    void (*sendCallback)(void*, char*, int) = nullptr;
    void (*sendFailCallback)(void*) = nullptr;
    std::vector<zvres::Callback> callbacks; // two per message row: request, result

private:
    static zv_bool_t parseReadEvent(zv_event* event);
    void storeCallback(ushort method, zvres::Slot slot, zvres::Callback cb);
    void handleCommand(char* command, int size);
    void deliverFrame(char* frame, int length);
    void drainSplitPackets();
    quint32 nextOrder();
};

#endif
