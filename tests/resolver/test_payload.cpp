// Field encodings: exact bytes written, values read back, and the list-end
// and bounds rules of the reader.
#include <gtest/gtest.h>

#include <cstdlib>

#include "resolver_payload.h"
#include "resolver_shape_p.h"
#include "system_locale.h"

using namespace zvres;

namespace {

// The reader borrows the bytes: keep them alive while it reads.
PayloadReader readerOf(const QByteArray& bytes)
{
    return PayloadReader(bytes.constData(), bytes.size());
}

} // namespace

TEST(ResolverPayloadTest, DoubleTextKeepsSixSignificantDigits)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {2.0, "2"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {123456789.0, "1.23457e+08"},
        {0.5, "0.5"},
        {1234.5678, "1234.57"},
        {1000000.0, "1e+06"},
        {1234567.0, "1.23457e+06"},
        {-2.5, "-2.5"},
    };
    for (const auto& c : cases) {
        PayloadWriter w;
        w.dbl(c.value);
        const QByteArray bytes = w.data();
        EXPECT_EQ(bytes, QByteArray(c.text) + '\0') << c.text;
        PayloadReader r = readerOf(bytes);
        EXPECT_DOUBLE_EQ(r.dbl(), QByteArray(c.text).toDouble()) << c.text;
    }
    // A text that is no finite number reads as 0: an infinity or a NaN
    // that a server wrote (a figure of a division by zero) would otherwise
    // reach sums, percentages and pixel lengths.
    for (const char* text : {"abc", "nan", "NaN", "-nan", "inf", "-inf", "+INF", "1e999", "-1e999"}) {
        PayloadWriter notANumber;
        notANumber.str(QString::fromLatin1(text));
        EXPECT_EQ(readerOf(notANumber.data()).dbl(), 0.0) << text;
    }
}

TEST(ResolverPayloadTest, NarrowedIntsComeBackSignExtended)
{
    const struct {
        int value;
        bool wide;
        int back;
        const char* bytes;
    } cases[] = {
        {300, false, 44, "2c"},
        {200, false, -56, "c8"},
        {-1, false, -1, "ff"},
        {40000, true, -25536, "409c"},
        {0x12345, true, 0x2345, "4523"},
        {-2, true, -2, "feff"},
    };
    for (const auto& c : cases) {
        PayloadWriter w;
        if (c.wide)
            Codec<Narrow16>::write(w, c.value);
        else
            Codec<Narrow8>::write(w, c.value);
        const QByteArray bytes = w.data();
        EXPECT_EQ(bytes.toHex(), QByteArray(c.bytes)) << c.value;
        PayloadReader r = readerOf(bytes);
        const ListRule rule{CountSign::Signed, ListEnd::AnyLeft};
        EXPECT_EQ(c.wide ? Codec<Narrow16>::read(r, rule) : Codec<Narrow8>::read(r, rule), c.back) << c.value;
    }
}

// The buffer a writer hands over holds its front room and then the payload,
// however far it grew past its first room; the writer is empty afterwards.
TEST(ResolverPayloadTest, ReleasedBufferHoldsFrontRoomThenPayload)
{
    for (const int front : {0, 18}) {
        PayloadWriter w(front);
        QByteArray expected;
        for (int i = 0; i < 300; ++i) {
            const QString text = QString::number(i);
            w.str(text);
            expected += text.toLatin1() + '\0';
        }
        ASSERT_GT(expected.size(), 256);
        EXPECT_EQ(w.size(), expected.size());
        EXPECT_EQ(w.data(), expected);
        char* buffer = w.release();
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(QByteArray(buffer + front, expected.size()), expected) << front;
        std::free(buffer);
        EXPECT_EQ(w.size(), 0);
        EXPECT_TRUE(w.data().isEmpty());
        EXPECT_EQ(w.release(), nullptr);
    }
}

TEST(ResolverPayloadTest, ScalarsAreLittleEndianAndBoolIsInverted)
{
    PayloadWriter w;
    w.i32(-2);
    w.u16(0x1234);
    w.u8(0xab);
    w.boolean(true);
    w.boolean(false);
    w.itext(-17);
    w.str(QString::fromUtf8("机器"));
    const QByteArray bytes = w.data();
    EXPECT_EQ(bytes.toHex(), QByteArray("feffffff" "3412" "ab" "00" "01" "2d313700" "e69cbae599a800"));

    PayloadReader r = readerOf(bytes);
    EXPECT_EQ(r.i32(), -2);
    EXPECT_EQ(r.u16(), 0x1234);
    EXPECT_EQ(r.u8(), 0xab);
    EXPECT_TRUE(r.boolean());
    EXPECT_FALSE(r.boolean());
    EXPECT_EQ(r.itext(), -17);
    EXPECT_EQ(r.str(), QString::fromUtf8("机器"));
    EXPECT_EQ(r.left(), 0);
    EXPECT_FALSE(r.failed());
}

// Texts go out as UTF-8 with a NUL whichever way the writer takes (ASCII
// copied straight, anything else through the UTF-8 codec), one after the
// other in the same payload, also past the room the writer starts with.
TEST(ResolverPayloadTest, TextsAreUtf8WithANulWhateverTheirCharacters)
{
    const QString cases[] = {
        QString(),
        QStringLiteral(""),
        QStringLiteral("3f6c2a10-7d41-4e0b-9a52-000000000001"),
        QString(QChar(0x7f)),
        QString(QChar(0xe9)),
        // The first character past ASCII, alone: all its bits are the top one.
        QString(QChar(0x80)),
        QStringLiteral("A-01 ") + QString::fromUtf8("机器"),
        QString::fromUtf8("机器") + QStringLiteral(" tail"),
        QString(QChar(0xd800)) + QStringLiteral("x"),
        QString::fromUtf8("\xf0\x9f\x99\x82"),
        QString(300, QLatin1Char('a')),
        // Other characters at each place of an eight-character step and after the steps.
        QStringLiteral("abcdefg") + QChar(0xe9) + QStringLiteral("hijk"),
        QString(9, QLatin1Char('c')) + QChar(0x4e00) + QString(6, QLatin1Char('d')),
        QString(16, QLatin1Char('b')) + QChar(0x100),
        QChar(0x80) + QString(15, QLatin1Char('e')),
    };
    PayloadWriter w;
    QByteArray expected;
    for (const QString& text : cases) {
        w.str(text);
        expected += text.toUtf8() + '\0';
        ASSERT_EQ(w.data(), expected) << text.toStdString();
    }
}

// Texts come back as the UTF-8 codec reads their bytes, whichever way the
// reader takes (ASCII widened straight, anything else through the codec):
// every length around a sixteen-byte step, a byte above 0x7f at each place
// of a step and after the steps, broken sequences and a byte order mark.
TEST(ResolverPayloadTest, TextsReadAsTheirUtf8)
{
    QList<QByteArray> cases = {
        QByteArray(),
        QByteArray("3f6c2a10-7d41-4e0b-9a52-000000000001"),
        QByteArray("\x7f"),
        QByteArray("A-01 \xe6\x9c\xba\xe5\x99\xa8"),
        QByteArray("\xef\xbb\xbf" "admin"),
        QByteArray("\xc3"),
        QByteArray("abc\xff" "def"),
        QByteArray("\xed\xa0\x80x"),
        QByteArray("\xf0\x9f\x99\x82"),
        // Continuation bytes alone: their bits together are exactly 0x80.
        QByteArray("\x80"),
        QByteArray("\x80\x80"),
    };
    for (int n : {1, 15, 16, 17, 31, 32, 33, 300})
        cases.append(QByteArray(n, 'a'));
    for (int at = 0; at < 34; ++at) {
        QByteArray text(34, 'b');
        text[at] = '\xe9';
        cases.append(text);
    }
    QByteArray payload;
    for (const QByteArray& text : cases)
        payload += text + '\0';
    PayloadReader r = readerOf(payload);
    for (const QByteArray& text : cases) {
        const QString read = r.str();
        const QString expected = QString::fromUtf8(text.constData(), text.size());
        EXPECT_EQ(read, expected) << text.toHex().constData();
        EXPECT_EQ(read.isNull(), expected.isNull()) << text.toHex().constData();
    }
    EXPECT_EQ(r.left(), 0);
    EXPECT_FALSE(r.failed());
}

TEST(ResolverPayloadTest, BoolBytesReadAsEachDecoderSays)
{
    const QByteArray bytes = QByteArray::fromHex("000102");
    PayloadReader plain = readerOf(bytes);
    EXPECT_TRUE(plain.boolean());
    EXPECT_FALSE(plain.boolean());
    EXPECT_FALSE(plain.boolean());
    PayloadReader flipped = readerOf(bytes);
    EXPECT_TRUE(flipped.flippedBool());
    EXPECT_FALSE(flipped.flippedBool());
    EXPECT_TRUE(flipped.flippedBool());
}

TEST(ResolverPayloadTest, ContainersCountAndOrder)
{
    PayloadWriter empty;
    empty.strList(QStringList());
    EXPECT_EQ(empty.data().toHex(), QByteArray("0000"));
    const ListRule rule{CountSign::Signed, ListEnd::AnyLeft};
    const QByteArray withNul = empty.data() + '\0';
    PayloadReader r = readerOf(withNul);
    EXPECT_TRUE(r.strList(rule).isEmpty());
    EXPECT_EQ(r.left(), 1);

    // QString keys in ascending order of their UTF-16 code units, int keys
    // numerically.
    PayloadWriter w;
    Codec<QMap<QString, int>>::write(w, QMap<QString, int>{{QStringLiteral("b"), 1}, {QStringLiteral("a"), 2}});
    Codec<QMap<int, int>>::write(w, QMap<int, int>{{10, 1}, {-1, 2}, {2, 3}});
    EXPECT_EQ(w.data().toHex(), QByteArray("0200" "6100" "02000000" "6200" "01000000"
                                           "0300" "ffffffff" "02000000" "02000000" "03000000" "0a000000" "01000000"));
}

// A count beyond what the payload holds: the list ends by the decoder's rule
// and the reader never leaves the payload. The payload is "a", then the
// command's final NUL; the count promises five elements.
TEST(ResolverPayloadTest, OverlongCountsEndByTheListRule)
{
    const QByteArray payload = QByteArray::fromHex("0500" "6100" "00");
    const struct {
        ListEnd end;
        QStringList expected;
        bool failed;
    } cases[] = {
        {ListEnd::AnyLeft, {QStringLiteral("a"), QString()}, false},   // one more, empty, from the final NUL
        {ListEnd::TwoLeft, {QStringLiteral("a")}, false},              // stops before the final NUL
        {ListEnd::CountOnly, {QStringLiteral("a"), QString()}, true},  // stops at the payload's end
    };
    for (const auto& c : cases) {
        PayloadReader r = readerOf(payload);
        EXPECT_EQ(r.strList({CountSign::Signed, c.end}), c.expected) << int(c.end);
        EXPECT_EQ(r.failed(), c.failed) << int(c.end);
        EXPECT_EQ(r.i32(), 0) << "fields after a cut list read as neutral values";
    }
}

TEST(ResolverPayloadTest, SignedCountsFromHalfRangeAreEmpty)
{
    const QByteArray payload = QByteArray::fromHex("0080" "6100" "00");
    PayloadReader s = readerOf(payload);
    EXPECT_TRUE(s.strList({CountSign::Signed, ListEnd::AnyLeft}).isEmpty());
    EXPECT_EQ(s.str(), QStringLiteral("a")) << "reading goes on after the count";
    PayloadReader u = readerOf(payload);
    EXPECT_EQ(u.strList({CountSign::Unsigned, ListEnd::AnyLeft}), (QStringList{QStringLiteral("a"), QString()}));
}

TEST(ResolverPayloadTest, ShortReadsFailWithoutLeavingThePayload)
{
    {
        const QByteArray noNul("abc");
        PayloadReader r = readerOf(noNul);
        EXPECT_TRUE(r.str().isEmpty());
        EXPECT_TRUE(r.failed());
        EXPECT_EQ(r.left(), 0);
    }
    {
        const QByteArray three = QByteArray::fromHex("010203");
        PayloadReader r = readerOf(three);
        EXPECT_EQ(r.i32(), 0);
        EXPECT_TRUE(r.failed());
        EXPECT_EQ(r.u8(), 0) << "a failed reader stays failed";
    }
    for (const char* blob : {"ffffffff00", "0500000001020300", "0200000001"}) {
        const QByteArray bytes = QByteArray::fromHex(blob);
        PayloadReader r = readerOf(bytes);
        EXPECT_TRUE(r.blob().isEmpty()) << blob;
        EXPECT_TRUE(r.failed()) << blob;
    }
    const QByteArray good = QByteArray::fromHex("03000000aabbcc00");
    PayloadReader ok = readerOf(good);
    EXPECT_EQ(ok.blob(), QByteArray::fromHex("aabbcc"));
    EXPECT_FALSE(ok.failed());
}

TEST(ResolverPayloadTest, DatesAndUnknownTexts)
{
    PayloadWriter w;
    w.date(QDate(2024, 2, 29));
    w.str(QStringLiteral("2024-13-01"));
    w.str(QStringLiteral("x"));
    const QByteArray bytes = w.data();
    EXPECT_EQ(bytes, QByteArray("2024-02-29\0" "2024-13-01\0x\0", 24));
    PayloadReader r = readerOf(bytes);
    EXPECT_EQ(r.date(), QDate(2024, 2, 29));
    EXPECT_FALSE(r.date().isValid());
    EXPECT_EQ(r.itext(), 0);
}

// Dates and numbers travel as text: the user's locale (native digits, a comma
// for the point) must not change a byte of them.
TEST(ResolverPayloadTest, TextFieldsIgnoreTheSystemLocale)
{
    for (const char* name : {"ar_EG.UTF-8", "fa_IR.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        SystemLocale locale(name);
        PayloadWriter w;
        w.date(QDate(2024, 2, 29));
        w.dbl(1234.5);
        w.itext(-12345);
        const QByteArray bytes = w.data();
        EXPECT_EQ(bytes, QByteArray("2024-02-29\0" "1234.5\0" "-12345\0", 25)) << name;
        PayloadReader r = readerOf(bytes);
        EXPECT_EQ(r.date(), QDate(2024, 2, 29)) << name;
        EXPECT_EQ(r.dbl(), 1234.5) << name;
        EXPECT_EQ(r.itext(), -12345) << name;
    }
}
