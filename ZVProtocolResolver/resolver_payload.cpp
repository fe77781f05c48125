#include "resolver_payload.h"

#include <QLocale>
#include <QtEndian>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zvres {

static const char kDateFormat[] = "yyyy-MM-dd";

namespace {

// Whether none of the n bytes has its top bit set.
bool isAscii(const char* bytes, int n)
{
    int i = 0;
#if defined(__SSE2__)
    __m128i seen = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16)
        seen = _mm_or_si128(seen, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)));
    if (_mm_movemask_epi8(seen) != 0)
        return false;
#endif
    uchar rest = 0;
    for (; i < n; ++i)
        rest |= uchar(bytes[i]);
    return rest < 0x80;
}

} // namespace

PayloadWriter::PayloadWriter(int front)
    : m_front(qMax(0, front))
    , m_size(m_front)
{
    m_capacity = m_front + kStartRoom;
    m_buffer = static_cast<char*>(std::malloc(size_t(m_capacity)));
    m_failed = !m_buffer;
}

PayloadWriter::~PayloadWriter()
{
    std::free(m_buffer);
}

char* PayloadWriter::extend(int n)
{
    if (m_failed)
        return nullptr;
    if (n > m_capacity - m_size) {
        // Doubling, as far as an int reaches. A field larger than that
        // (a file chunk) gets one byte more than it needs: a command ends
        // with a NUL after its last field, which would otherwise grow the
        // buffer again and copy it.
        const qint64 wanted = qMax(qint64(m_size) + n + 1, qint64(m_capacity) * 2);
        char* grown = wanted <= INT_MAX ? static_cast<char*>(std::realloc(m_buffer, size_t(wanted))) : nullptr;
        if (!grown) {
            m_failed = true;
            return nullptr;
        }
        m_buffer = grown;
        m_capacity = int(wanted);
    }
    char* at = m_buffer + m_size;
    m_size += n;
    return at;
}

void PayloadWriter::append(const char* bytes, int n)
{
    if (n <= 0)
        return;
    if (char* out = extend(n))
        std::memcpy(out, bytes, size_t(n));
}

QByteArray PayloadWriter::data() const
{
    return m_failed ? QByteArray() : QByteArray(m_buffer + m_front, size());
}

char* PayloadWriter::release()
{
    char* buffer = m_failed ? nullptr : m_buffer;
    if (m_failed)
        std::free(m_buffer);
    m_buffer = nullptr;
    m_size = m_front;
    m_capacity = 0;
    m_failed = true;
    return buffer;
}

void PayloadWriter::str(const QString& text)
{
    // Most texts on the wire are ASCII (ids, accounts, numbers, paths): their
    // UTF-8 is one byte per character, copied into the payload in one pass
    // without a temporary array. A text with any other character is taken
    // back and goes through the codec.
    const int n = text.size();
    const QChar* in = text.constData();
    const int at = m_size;
    char* out = extend(n + 1);
    if (!out)
        return;
    const ushort* chars = reinterpret_cast<const ushort*>(in);
    ushort seen = 0;
    int i = 0;
#if defined(__SSE2__)
    // Eight characters a step: narrowed to bytes together, their bits
    // gathered for the ASCII test after the loop.
    __m128i seenWide = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
        seenWide = _mm_or_si128(seenWide, eight);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(eight, eight));
    }
    seenWide = _mm_or_si128(seenWide, _mm_srli_si128(seenWide, 8));
    seenWide = _mm_or_si128(seenWide, _mm_srli_si128(seenWide, 4));
    seenWide = _mm_or_si128(seenWide, _mm_srli_si128(seenWide, 2));
    seen = ushort(_mm_cvtsi128_si32(seenWide));
#endif
    for (; i < n; ++i) {
        seen |= chars[i];
        out[i] = char(chars[i]);
    }
    out[n] = '\0';
    if (seen < 0x80)
        return;
    m_size = at;
    const QByteArray utf8 = text.toUtf8();
    append(utf8.constData(), utf8.size());
    u8(0);
}

void PayloadWriter::boolean(bool value)
{
    u8(value ? 0 : 1);
}

void PayloadWriter::i32(qint32 value)
{
    if (char* out = extend(4))
        qToLittleEndian(value, out);
}

void PayloadWriter::u16(quint16 value)
{
    if (char* out = extend(2))
        qToLittleEndian(value, out);
}

void PayloadWriter::u8(quint8 value)
{
    if (char* out = extend(1))
        *out = char(value);
}

void PayloadWriter::count(int size)
{
    u16(quint16(size));
}

void PayloadWriter::strList(const QStringList& list)
{
    count(list.size());
    for (const QString& s : list)
        str(s);
}

QString PayloadWriter::dblText(double value)
{
    return QString::number(value, 'g', 6);
}

void PayloadWriter::dbl(double value)
{
    str(dblText(value));
}

void PayloadWriter::itext(int value)
{
    str(QString::number(value, 10));
}

void PayloadWriter::date(const QDate& date)
{
    // QDate::toString(format) writes the system locale's digits (Arabic-Indic
    // ones under ar_EG, for one); the peer reads ASCII digits only.
    str(QLocale::c().toString(date, QLatin1String(kDateFormat)));
}

void PayloadWriter::blob(const QByteArray& bytes)
{
    i32(bytes.size());
    raw(bytes);
}

void PayloadWriter::raw(const QByteArray& bytes)
{
    append(bytes.constData(), bytes.size());
}

PayloadReader::PayloadReader(const char* data, int size)
    : m_data(data)
    , m_end(data && size > 0 ? size : 0)
{
}

void PayloadReader::fail()
{
    // Only the first cut is open: reads after it touch nothing.
    if (!m_failed)
        m_cutOpen = true;
    m_failed = true;
}

bool PayloadReader::need(int size)
{
    if (m_failed || size < 0 || size > m_end - m_pos) {
        fail();
        return false;
    }
    return true;
}

bool PayloadReader::entryWhole()
{
    if (!m_cutOpen)
        return true;
    m_cutOpen = false;
    return false;
}

QString PayloadReader::str()
{
    if (!need(1))
        return QString();
    const void* nul = std::memchr(m_data + m_pos, 0, size_t(m_end - m_pos));
    if (!nul) {
        fail();
        return QString();
    }
    const int len = int(static_cast<const char*>(nul) - (m_data + m_pos));
    const char* bytes = m_data + m_pos;
    m_pos += len + 1;
    // Most texts on the wire are ASCII (ids, accounts, numbers): each byte
    // is its own character, so Latin-1's plain widening reads them. Anything else
    // goes through the codec, which gives the same characters for ASCII.
    if (!isAscii(bytes, len))
        return QString::fromUtf8(bytes, len);
    return QString::fromLatin1(bytes, len);
}

bool PayloadReader::boolean()
{
    if (!need(1))
        return false;
    return m_data[m_pos++] == 0;
}

bool PayloadReader::flippedBool()
{
    if (!need(1))
        return false;
    return (quint8(m_data[m_pos++]) ^ 1) != 0;
}

qint32 PayloadReader::i32()
{
    if (!need(4))
        return 0;
    const qint32 v = qFromLittleEndian<qint32>(m_data + m_pos);
    m_pos += 4;
    return v;
}

quint16 PayloadReader::u16()
{
    if (!need(2))
        return 0;
    const quint16 v = qFromLittleEndian<quint16>(m_data + m_pos);
    m_pos += 2;
    return v;
}

quint8 PayloadReader::u8()
{
    if (!need(1))
        return 0;
    return quint8(m_data[m_pos++]);
}

int PayloadReader::narrow16()
{
    return qint16(u16());
}

int PayloadReader::narrow8()
{
    return qint8(u8());
}

int PayloadReader::count(CountSign sign)
{
    const quint16 raw = u16();
    if (sign == CountSign::Signed)
        return qMax(0, int(qint16(raw)));
    return raw;
}

double PayloadReader::dbl()
{
    // An infinity or a NaN ("inf", "nan", "1e999") is no figure: it would
    // run through sums and percentages into pixel lengths.
    const double value = str().toDouble();
    return std::isfinite(value) ? value : 0.0;
}

int PayloadReader::itext()
{
    return str().toInt(nullptr, 10);
}

QDate PayloadReader::date()
{
    return QDate::fromString(str(), QLatin1String(kDateFormat));
}

QByteArray PayloadReader::blob()
{
    const qint32 size = i32();
    return raw(size);
}

QByteArray PayloadReader::raw(int size)
{
    if (!need(size))
        return QByteArray();
    QByteArray bytes(m_data + m_pos, size);
    m_pos += size;
    return bytes;
}

bool PayloadReader::more(ListEnd end) const
{
    if (m_failed)
        return false;
    switch (end) {
    case ListEnd::AnyLeft:
        return m_end - m_pos > 0;
    case ListEnd::TwoLeft:
        return m_end - m_pos >= 2;
    case ListEnd::CountOnly:
        break;
    }
    return true;
}

QStringList PayloadReader::strList(ListRule rule)
{
    QStringList list;
    for (int n = count(rule.sign); n > 0 && more(rule.end); --n) {
        QString s = str();
        if (!entryWhole())
            break;
        list.append(s);
    }
    return list;
}

} // namespace zvres
