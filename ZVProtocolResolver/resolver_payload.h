// Field encodings of LAN message payloads: an appending writer and a bounded
// cursor reader. Little-endian throughout; texts are UTF-8 with a NUL.
#ifndef RESOLVER_PAYLOAD_H
#define RESOLVER_PAYLOAD_H

#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>

#include "zvresolver_global.h"

namespace zvres {

// How a decoder reads a 16-bit element count: as a signed number (0x8000 and
// above give an empty list) or as an unsigned one.
enum class CountSign { Signed, Unsigned };

// When a list ends before its count is spent.
enum class ListEnd {
    AnyLeft,   // while any byte is left, the final NUL included
    TwoLeft,   // while at least two bytes are left (the final NUL is not read)
    CountOnly, // only the count and the end of the payload stop it
};

struct ListRule {
    CountSign sign;
    ListEnd end;
};

class ZVRESOLVER_EXPORT PayloadWriter
{
public:
    // `front` bytes stay free ahead of the payload, for what a sender puts in
    // front of it (a frame head and a command header): the message is then
    // finished in this buffer, without another one and a copy.
    explicit PayloadWriter(int front = 0);
    ~PayloadWriter();
    PayloadWriter(const PayloadWriter&) = delete;
    PayloadWriter& operator=(const PayloadWriter&) = delete;

    void str(const QString& text);
    void boolean(bool value); // on the wire 0 is true, 1 is false
    void i32(qint32 value);
    void u16(quint16 value);
    void u8(quint8 value);
    void count(int size); // low 16 bits of a container size
    void strList(const QStringList& list);
    void dbl(double value);
    void itext(int value);
    void date(const QDate& date);
    void blob(const QByteArray& bytes); // i32 byte count, then the bytes
    void raw(const QByteArray& bytes);  // the bytes alone

    // Payload bytes written so far.
    int size() const { return m_size - m_front; }
    // A copy of the payload.
    QByteArray data() const;
    // The buffer (malloc'ed, the caller frees it) with the front room and
    // then the payload, leaving the writer empty; null when memory ran out on
    // the way, and then nothing is to be sent.
    char* release();

    // The text of a double on the wire: 6 significant digits, %g style.
    static QString dblText(double value);

private:
    // Room for a typical request or reply from the start: no regrowth on the
    // way.
    static constexpr int kStartRoom = 256;
    // n more bytes at the end, or null (the writer has failed).
    char* extend(int n);
    void append(const char* bytes, int n);

    char* m_buffer = nullptr;
    int m_front;
    int m_size;
    int m_capacity = 0;
    bool m_failed = false;
};

// Reads fields in order from a payload whose size counts the command's final
// NUL. Every read checks the bytes left; a read that does not fit marks the
// reader failed, and from then on every read gives a neutral value (0, false,
// empty) without touching the payload.
//
// Lists read their entries with entryWhole(): the payload's end ends the
// innermost list that was reading when it came, and only the entry it cut
// is lost. A record whose inner list was cut short is itself finished and
// kept by its own list, which then ends because nothing is left.
class ZVRESOLVER_EXPORT PayloadReader
{
public:
    PayloadReader(const char* data, int size);

    int left() const { return m_failed ? 0 : m_end - m_pos; }
    int position() const { return m_pos; }
    bool failed() const { return m_failed; }

    // Called by a list after reading one entry: true when the entry is to be
    // kept, that is when the payload's end did not fall inside the entry's own
    // fields (it may have fallen inside a list the entry holds, which kept
    // what it had). False when it did: the cut is taken by this list, which
    // drops the entry and ends. An entry read by a list only starts while
    // the reader has not failed.
    bool entryWhole();

    QString str();
    bool boolean();      // 0 reads as true, anything else as false
    bool flippedBool();  // bit 0 flipped: only 1 reads as false
    qint32 i32();
    quint16 u16();
    quint8 u8();
    int narrow16();      // a u16 widened with its sign
    int narrow8();       // a u8 widened with its sign
    int count(CountSign sign);
    double dbl();        // a text that is no finite number reads as 0
    int itext();
    QDate date();
    QByteArray blob();
    QByteArray raw(int size);

    // Whether a list may read one more element under `end`.
    bool more(ListEnd end) const;

    QStringList strList(ListRule rule);

private:
    bool need(int size);
    void fail();

    const char* m_data;
    int m_pos = 0;
    int m_end;
    bool m_failed = false;
    bool m_cutOpen = false; // failed, and no list has taken the cut yet
};

} // namespace zvres

#endif
