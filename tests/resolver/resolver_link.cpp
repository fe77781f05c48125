/*
 * Captures callback arguments as variants, carries bytes between two resolvers, and takes frames
 * apart or builds them by hand. A resolver's send callback queues each frame in its Peer;
 * Link::pump empties those queues into the opposite resolver, whose hooked callbacks end in
 * Peer::record. The toV overloads fix the field order of each captured record, and expected calls
 * built with call() go through the same overloads, so both sides of a comparison have one shape.
 * commandOf and frameOf undo each other's scrambling and must agree on the frame layout.
 */
#include "resolver_link.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "zv_coding.h"
#include "zv_protoiot.h"

QVariant toV(const QString& v) { return v; }
// Without this overload a string literal would convert to bool, as a built-in pointer conversion
// is preferred over one through the QString constructor.
QVariant toV(const char* v) { return QString::fromUtf8(v); }
QVariant toV(bool v) { return v; }
QVariant toV(int v) { return v; }
QVariant toV(unsigned int v) { return v; }
// Widened to int, so a byte 3 and an int 3 in an expected call are captured with the same type.
QVariant toV(unsigned char v) { return int(v); }
QVariant toV(double v) { return v; }
QVariant toV(const QVariant& v) { return v; }
// Being a non-template, this is chosen over the QList template, so the value stays a QStringList
// and is printed in braces instead of as a list of variants.
QVariant toV(const QStringList& v) { return v; }
QVariant toV(const QByteArray& v) { return v; }
QVariant toV(const gntp_user2_power& v) { return v.toUInt(); }

// The position in the list is all that identifies a field, so a changed order here breaks expected
// lists written out by hand. The group map becomes a list of [key, value] pairs.
QVariant toV(const user_info& v)
{
    return QVariantList{v.account, v.name, v.password, v.permissionValue, v.isAdmin, v.lv1Name, v.lv2Name,
        toV(v.mapGroups)};
}

QVariant toV(const operator_user& v)
{
    return QVariantList{v.user, v.name, v.password, v.lv1Name, v.lv2Name, v.isLogin, v.isLimitLogin};
}

QVariant toV(const mac_user_power& v)
{
    return QVariantList{v.uuid, v.macName, v.user, toV(v.power)};
}

// The order differs from the parameters of machineOf: both level names come before dateTotal.
QVariant toV(const mac_info& v)
{
    return QVariantList{v.uuid, v.macName, int(v.state), v.ip, v.lv1Name, v.lv2Name, v.dateTotal};
}

QVariant toV(const work_log& v)
{
    return QVariantList{v.fileName, v.startTime, v.seconds, v.count, v.operatorName, v.extra1, v.extra2, v.date};
}

QVariant toV(const oee_process_data& v)
{
    return QVariantList{v.processTime, v.value2, v.value3};
}

// ---- log queries, statistics and App queries

QVariant toV(const zv_log_process_item& v)
{
    return QVariantList{v.startTime, v.processTime, v.bobbinUsage, v.fileStitches, v.pieceCount, v.averageTime,
        v.standbyTime, v.standbyModeTime};
}

QVariant toV(const zv_log_process& v)
{
    return QVariantList{v.spareText1, v.macName, v.spareText2, v.processDate, v.fileName, toV(v.items)};
}

QVariant toV(const zv_log_runtime_item& v)
{
    return QVariantList{v.bootTime, v.shutdownTime, v.runTime, v.processTime, v.abnormalTime};
}

QVariant toV(const zv_log_runtime& v)
{
    return QVariantList{v.macName, v.ip, v.date, toV(v.items)};
}

QVariant toV(const alarm_log_info& v)
{
    return QVariantList{v.alarmTime, v.content, v.solveTime, v.duration};
}

QVariant toV(const zv_log_alarm& v)
{
    return QVariantList{v.macName, v.ip, v.alarmDate, toV(v.items)};
}

QVariant toV(const zv_abnormal_info& v)
{
    return QVariantList{v.date, v.extraText, v.macName, v.spareText, v.abnormalType, v.startTime, v.inplaceTime,
        v.endTime, v.duration};
}

QVariant toV(const zv_log_processstop& v)
{
    return QVariantList{v.macName, v.extraText, v.reason, v.stopTime, v.stopEndTime, v.duration};
}

QVariant toV(const zv_log_shutdown& v)
{
    return QVariantList{v.macName, v.ip, v.bootTime, v.shutdownTime, v.duration};
}

QVariant toV(const zv_log_process_detail& v)
{
    return QVariantList{v.extraText, v.macName, v.fileName, v.processDate, v.fileStitches, v.bobbinUsage, v.pieceCount,
        v.processTime, v.completedStitches, v.stitchLength, v.operatorName, v.pauseTime, v.actualProcessTime,
        v.startTime, v.standbyTime, v.standbyMarked};
}

QVariant toV(const zv_log_runtime_info& v)
{
    return QVariantList{v.date, v.extraText, v.macName, v.bootTime, v.shutdownTime, v.runTime, v.processTime,
        v.abnormalTime};
}

QVariant toV(const zv_log_alarm_info& v)
{
    return QVariantList{v.date, v.extraText, v.macName, v.content, v.alarmTime, v.solveTime, v.duration};
}

QVariant toV(const boot_record& v)
{
    return QVariantList{v.textA, v.textB, v.numberA, v.textC, v.numberB};
}

QVariant toV(const zv_statistic_item& v)
{
    return QVariantList{v.fileName, v.count, v.operatorName};
}

QVariant toV(const zv_statistic_mac& v)
{
    return QVariantList{v.macName, toV(v.items)};
}

QVariant toV(const MapQueryStatistic& v)
{
    return QVariantList{toV(v.statistics), v.keys};
}

// ---- OEE settings and figures

QVariant toV(const QDate& v)
{
    return v;
}

QVariant toV(const oee_worktime_item& v)
{
    return QVariantList{v.workInterval, v.workOn, v.workOff};
}

QVariant toV(const oee_plan_shut_data& v)
{
    return QVariantList{v.name, toV(v.weekdayValues), v.uuids};
}

QVariant toV(const oee_shut_item& v)
{
    return QVariantList{v.type, v.id, v.name, v.dates, toV(v.workTimes), toV(v.planShutDatas)};
}

QVariant toV(const oee_plan_out_shut_value& v)
{
    return QVariantList{v.item, v.value};
}

QVariant toV(const oee_mac_data& v)
{
    return QVariantList{toV(v.processDatas), toV(v.planOutShuts), toV(v.planShuts), v.runTime};
}

// Nested records unfold from here: the container templates in the header call toV again for each
// machine entry, which in turn expands its own process and shutdown data.
QVariant toV(const oee_date_data& v)
{
    return QVariantList{toV(v.macDatas), v.workOn, v.workOff, v.workInterval};
}

// Leaves carry their type name, so the string 120 prints as QString:120 and the number as int:120;
// a mismatch of type alone is then visible in the failure text.
static void printVariant(const QVariant& v, std::ostream* os)
{
    if (v.type() == QVariant::List) {
        *os << "[";
        const QVariantList list = v.toList();
        for (int i = 0; i < list.size(); ++i) {
            if (i)
                *os << ", ";
            printVariant(list[i], os);
        }
        *os << "]";
    } else if (v.type() == QVariant::StringList) {
        *os << "{" << v.toStringList().join(QLatin1Char('|')).toStdString() << "}";
    } else {
        *os << v.typeName() << ":" << v.toString().toStdString();
    }
}

// GoogleTest finds this function by its name and the type of its argument, and uses it whenever a
// Call appears in a failure message. The arguments are wrapped as one list, so they print as
// name([int:1, int:2]).
void PrintTo(const Call& c, std::ostream* os)
{
    *os << c.name.toStdString() << "(";
    printVariant(QVariant(c.args), os);
    *os << ")";
}

// ------------------------------------------------------------------- peers

static void sendToQueue(void* context, char* frame, int length)
{
    // The context is the Peer that its constructor registered with setReceiveData.
    Peer* peer = static_cast<Peer*>(context);
    const QByteArray bytes(frame, length);
    // The callback owns the frame buffer, so it is released here, after the bytes were copied.
    std::free(frame);
    // frames keeps the boundaries and the whole history for inspection, while outgoing is one run
    // of bytes that pump drains.
    peer->frames.append(bytes);
    peer->outgoing.append(bytes);
}

Peer::Peer(int bufferSize)
    : resolver(bufferSize)
{
    // The resolver holds this address from now on, so a Peer has to stay where it was built; its
    // copy operations are deleted.
    resolver.setReceiveData(this);
    resolver.setParsePackResult(&sendToQueue);
}

void Peer::record(const char* name, QVariantList args)
{
    // The call is stored before onCall runs, so a test's handler already finds it in calls. What
    // the handler sends is only queued, and leaves with a later step of pump.
    calls.append(Call{QString::fromLatin1(name), std::move(args)});
    if (onCall)
        onCall(*this, calls.last());
}

Link::Link(int clientBuffer, int serverBuffer, unsigned seed)
    : client(clientBuffer)
    , server(serverBuffer)
    , m_rng(seed)
{
}

// Cuts the bytes without regard to frame borders, so a chunk may hold part of a frame or several.
// One draw in three gives a single byte, the others 1 to 3000, capped at what is left: with 100
// bytes left, a draw of 2500 delivers 100. Every chunk has at least one byte, so the loop ends.
void Link::feed(const QByteArray& bytes, Peer& to)
{
    std::uniform_int_distribution<int> coin(0, 2);
    std::uniform_int_distribution<int> size(1, 3000);
    int pos = 0;
    while (pos < bytes.size()) {
        const int n = qMin(coin(m_rng) == 0 ? 1 : size(m_rng), bytes.size() - pos);
        to.resolver.parseReceive(bytes.mid(pos, n));
        pos += n;
    }
}

// Server answers to the client's bytes go out in the same round; what the client then sends waits
// for the next one. The round limit turns peers that keep answering each other into a test failure
// instead of a hang.
void Link::pump()
{
    for (int round = 0; round < 1000; ++round) {
        if (client.outgoing.isEmpty() && server.outgoing.isEmpty())
            return;
        QByteArray bytes;
        // The queue is emptied before delivery, so bytes sent from inside a callback collect
        // separately and are not lost.
        bytes.swap(client.outgoing);
        feed(bytes, server);
        // Without this the swap would put the client's bytes into the server's queue, and they
        // would later go back to the client.
        bytes.clear();
        bytes.swap(server.outgoing);
        feed(bytes, client);
    }
    ADD_FAILURE() << "the peers never fell silent";
}

// ----------------------------------------------------------------- frames

QByteArray commandOf(const QByteArray& frame)
{
    // The two length fields read below end at byte 14, so a shorter frame gives an empty command.
    if (frame.size() < 14)
        return QByteArray();
    const int dataLength = qFromLittleEndian<quint16>(frame.constData() + 6);
    const int addrLength = qFromLittleEndian<quint16>(frame.constData() + 12);
    // The data length also covers the two-byte address length and the address. With a data length
    // of 20 and an address of 3, the command starts at byte 17 and has 15 bytes.
    QByteArray cmd = frame.mid(14 + addrLength, dataLength - 2 - addrLength);
    // The first byte, the flag, travels in the clear; only what follows it is decoded, in place.
    if (cmd.size() > 1) {
        auto* b = reinterpret_cast<zv_u8_t*>(cmd.data());
        zv_coding_decrypt_fast(b + 1, b + 1, zv_u32_t(cmd.size() - 1));
    }
    return cmd;
}

// Reads bytes 4 and 5, so the frame must have at least 6 bytes.
quint16 frameOrder(const QByteArray& frame)
{
    return qFromLittleEndian<quint16>(frame.constData() + 4);
}

// The method goes low byte first: flag 1, type 0x11, method 0x0203 and no payload give 01 11 03 02
// 00.
QByteArray command(quint8 flag, quint16 method, const QByteArray& payload, quint8 type)
{
    QByteArray cmd;
    cmd.append(char(flag));
    cmd.append(char(type));
    cmd.append(char(method & 0xff));
    cmd.append(char(method >> 8));
    cmd.append(payload);
    cmd.append('\0');
    return cmd;
}

QByteArray frameOf(const QByteArray& cmd, quint32 order)
{
    // Works on a copy, which detaches when written to, so the caller's command stays readable.
    QByteArray scrambled = cmd;
    auto* b = reinterpret_cast<zv_u8_t*>(scrambled.data());
    if (scrambled.size() > 1)
        zv_coding_encrypt_fast(b + 1, b + 1, zv_u32_t(scrambled.size() - 1));
    // The engine exists only to lend its protocol state to the packing call, and is deleted before
    // the function returns.
    zv_protoiot* engine = zv_protoiot_new(8192);
    QByteArray frame(8192, '\0');
    char addr[] = "";
    const int n = zv_protocol_pack(&engine->protocol, reinterpret_cast<zv_u8_t*>(frame.data()), zv_u32_t(frame.size()),
        order, addr, b, zv_u32_t(scrambled.size()));
    zv_type_delete(engine);
    // Cuts the buffer to the packed length; a negative result gives an empty frame.
    frame.resize(qMax(0, n));
    return frame;
}

// Hands the frame over whole and directly, past the queues and the random chunks of a Link.
// Anything the resolver sends in answer waits in its outgoing queue until the link is pumped.
void inject(Peer& to, const QByteArray& cmd)
{
    to.resolver.parseReceive(frameOf(cmd));
}

// Characters that are not hex digits are skipped, so the text may have spaces between bytes.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// An empty text still gives one byte, the NUL.
QByteArray s(const char* text)
{
    return QByteArray(text) + '\0';
}

// 1 gives 01 00 00 00, and -1 gives four ff bytes.
QByteArray le32(qint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}
