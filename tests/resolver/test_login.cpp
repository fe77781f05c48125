// Login and logout: the password cipher against an independent AES-128-CBC
// computation, the padding, the reply's flags and the malformed requests a
// server drops.
#include <gtest/gtest.h>

#include <QtEndian>

#include <openssl/evp.h>
#include <openssl/md5.h>

#include <cstdlib>

#include "resolver_link.h"

namespace {

// Eight bytes long, the only length zvLoginPassPhrase takes from the environment. With another
// length the client would use the built-in phrase, and its cipher would no longer match
// referenceCipher, which is handed this text directly.
const char kTestPhrase[] = "Tq4#pZ8w";

// Sets the pass phrase for one test and restores the environment after it.
class PassPhrase
{
public:
    // A null phrase removes the variable, which selects the built-in phrase. The environment
    // belongs to the whole process, so the object must live until the last call that reads the
    // phrase.
    explicit PassPhrase(const char* phrase)
    {
        const char* old = std::getenv("ZV_LAN_PASSPHRASE");
        m_had = old != nullptr;
        // The old value is copied before setenv or unsetenv runs, since either may invalidate the
        // pointer that getenv returned.
        if (m_had)
            m_old = old;
        if (phrase)
            setenv("ZV_LAN_PASSPHRASE", phrase, 1);
        else
            unsetenv("ZV_LAN_PASSPHRASE");
    }
    ~PassPhrase()
    {
        if (m_had)
            setenv("ZV_LAN_PASSPHRASE", m_old.constData(), 1);
        else
            unsetenv("ZV_LAN_PASSPHRASE");
    }

private:
    // Tells a variable that was unset from one set to an empty text, so that the destructor
    // restores the right state.
    bool m_had = false;
    QByteArray m_old;
};

// AES-128-CBC computed here from first principles: key = hex digits 9 to 24
// of MD5(phrase), IV = the fixed text, PKCS-style pad to whole blocks only
// when the length is not a whole number of blocks.
QByteArray referenceCipher(const QByteArray& phrase, const QByteArray& password)
{
    unsigned char digest[MD5_DIGEST_LENGTH];
    EVP_Digest(phrase.constData(), size_t(phrase.size()), digest, nullptr, EVP_md5(), nullptr);
    // The 16 digest bytes become 32 hex digits; 16 of those, taken as ASCII characters and not
    // decoded, fill the 128-bit key.
    const QByteArray key = QByteArray(reinterpret_cast<const char*>(digest), 16).toHex().mid(8, 16);
    const QByteArray iv("-KQPM-RWTBD-NOV-");
    QByteArray plain = password;
    // Five bytes get 11 bytes of value 11 and 18 bytes get 14 of value 14. The outer modulo turns
    // a pad of 16 into 0, so 16 bytes, or none, get no pad.
    const int pad = (16 - plain.size() % 16) % 16;
    plain.append(QByteArray(pad, char(pad)));
    if (plain.isEmpty())
        return QByteArray();

    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
        reinterpret_cast<const unsigned char*>(iv.constData()));
    // The pad is already in place. With OpenSSL's own padding left on, a 16-byte password would
    // gain a second block and come out as 32 bytes.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    QByteArray out(plain.size() + 16, '\0');
    int n = 0;
    int tail = 0;
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
        reinterpret_cast<const unsigned char*>(plain.constData()), plain.size());
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(n + tail);
    return out;
}

struct LoginRequest {
    QByteArray account; // with its NUL
    QByteArray cipher;
};

// Skips the four bytes ahead of the payload, then reads a little-endian length and the account, a
// second length and the cipher. For "admin" and "hello" that is 2 + 6 + 2 + 16 bytes and the
// terminator, 27 in all. The lengths are used as they stand, so pass only a complete request.
LoginRequest parseLoginRequest(const QByteArray& cmd)
{
    LoginRequest req;
    const QByteArray payload = cmd.mid(4);
    const int accountLen = qFromLittleEndian<quint16>(payload.constData());
    req.account = payload.mid(2, accountLen);
    const int cipherLen = qFromLittleEndian<quint16>(payload.constData() + 2 + accountLen);
    req.cipher = payload.mid(4 + accountLen, cipherLen);
    EXPECT_EQ(payload.size(), 4 + accountLen + cipherLen + 1) << "one terminator after the cipher";
    return req;
}

// Negative numbers keep their two's complement bits: -2 becomes fe ff, which a signed reader sees
// as -2 again.
QByteArray le16(int v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(quint16(v), b.data());
    return b;
}

} // namespace

TEST(ResolverLoginTest, PassPhraseComesFromTheEnvironmentOnlyWhenEightBytes)
{
    {
        PassPhrase p(kTestPhrase);
        EXPECT_EQ(zvLoginPassPhrase(), QByteArray(kTestPhrase));
    }
    QByteArray builtIn;
    {
        PassPhrase p(nullptr);
        builtIn = zvLoginPassPhrase();
    }
    EXPECT_EQ(builtIn.size(), 8);
    // Lengths 0, 5 and 9 must all fall back to the built-in phrase, whose value the test learns at
    // run time instead of spelling it out.
    for (const char* wrong : {"", "short", "nine-char"}) {
        PassPhrase p(wrong);
        EXPECT_EQ(zvLoginPassPhrase(), builtIn) << wrong;
    }
}

TEST(ResolverLoginTest, CipherMatchesIndependentAes)
{
    PassPhrase p(kTestPhrase);
    Peer client(2048);
    client.resolver.lanLogin(QStringLiteral("admin"), QStringLiteral("hello"));
    ASSERT_EQ(client.frames.size(), 1);
    const QByteArray cmd = commandOf(client.frames.first());
    EXPECT_EQ(cmd.left(4).toHex(), QByteArray("00110000"));
    const LoginRequest req = parseLoginRequest(cmd);
    // The explicit size 6 takes in the literal's NUL, which is sent and counted in the account
    // length.
    EXPECT_EQ(req.account, QByteArray("admin", 6));
    EXPECT_EQ(req.cipher.toHex(), referenceCipher(kTestPhrase, "hello").toHex());
    EXPECT_EQ(req.cipher.size(), 16);
}

TEST(ResolverLoginTest, PaddingByPasswordLength)
{
    PassPhrase p(kTestPhrase);
    const struct {
        QString password;
        int cipherLength;
    } cases[] = {
        {QString(), 0},
        {QStringLiteral("abcde"), 16},
        {QStringLiteral("0123456789abcdef"), 16},
        {QStringLiteral("0123456789abcdefg"), 32},
        {QString::fromUtf8("密码密码密码"), 32}, // 18 UTF-8 bytes
    };
    for (const auto& c : cases) {
        Link link;
        HOOK(link.server, setLanLoginCB);
        link.client.resolver.lanLogin(QStringLiteral("admin"), c.password);
        const LoginRequest req = parseLoginRequest(commandOf(link.client.frames.first()));
        EXPECT_EQ(req.cipher.size(), c.cipherLength) << c.password.toStdString();
        EXPECT_EQ(req.cipher, referenceCipher(kTestPhrase, c.password.toUtf8()));
        // The cipher alone does not show that the server removes the pad correctly, so each
        // password also makes the whole trip. The 16-byte one has no pad and must come back uncut.
        link.pump();
        EXPECT_EQ(link.server.calls, QList<Call>{call("setLanLoginCB", "admin", c.password)});
    }
}

TEST(ResolverLoginTest, BuiltInPhraseWorksBothWays)
{
    // Both ends run in this process without the variable, so they must agree on the built-in
    // phrase.
    PassPhrase p(nullptr);
    Link link;
    HOOK(link.server, setLanLoginCB);
    link.client.resolver.lanLogin(QString::fromUtf8("管理员"), QStringLiteral("s3cret!"));
    link.pump();
    EXPECT_EQ(link.server.calls, QList<Call>{call("setLanLoginCB", QString::fromUtf8("管理员"), "s3cret!")});
}

TEST(ResolverLoginTest, ReplyCarriesAdminInBitZero)
{
    // The payload is the permission, then result, admin and super, each flag inverted so that 00
    // means true. Permission 7 has bit 0 set: it goes out as 6 with the admin byte 00. 0x1f4 has
    // bit 0 clear, so it stays as it is and the admin byte is 01.
    const struct {
        bool result;
        int permission;
        bool isSuper;
        Call expected;
        const char* payload;
    } cases[] = {
        {true, 7, false, call("setLanLoginResultCB", true, 6, true, false), "06000000" "00" "00" "01"},
        {false, 0x1f4, true, call("setLanLoginResultCB", false, 0x1f4, false, true), "f4010000" "01" "01" "00"},
    };
    for (const auto& c : cases) {
        Link link;
        hookAll(link.client);
        link.server.resolver.lanLoginResult(c.result, c.permission, c.isSuper);
        EXPECT_EQ(commandOf(link.server.frames.first()).mid(4).toHex(), QByteArray(c.payload) + "00");
        link.pump();
        EXPECT_EQ(link.client.calls, QList<Call>{c.expected});
    }
    // The reply's flags flip bit 0: any byte but 1 reads as true.
    Peer client(2048);
    hookAll(client);
    // Permission 5 arrives as 5 although the admin byte says false: the sender clears bit 0, while
    // the receiver takes the admin flag from its own byte and leaves the number alone.
    inject(client, command(1, 0x0000, hex("05000000" "02" "01" "ff")));
    EXPECT_EQ(client.calls, QList<Call>{call("setLanLoginResultCB", true, 5, false, true)});
}

TEST(ResolverLoginTest, LogoutOnlyWithFlagZero)
{
    Link link;
    hookAll(link.client);
    link.server.resolver.lanLogout(-3);
    link.pump();
    EXPECT_EQ(link.client.calls, QList<Call>{call("setLanLogoutCB", -3)});
    link.client.calls.clear();
    inject(link.client, command(1, 0x0002, hex("03000000")));
    EXPECT_TRUE(link.client.calls.isEmpty());
}

TEST(ResolverLoginTest, MalformedRequestsAreDropped)
{
    PassPhrase p(kTestPhrase);
    const QByteArray cipher = referenceCipher(kTestPhrase, "hello");
    const QByteArray account("admin", 6);
    const struct {
        const char* what;
        QByteArray payload;
    } cases[] = {
        {"account runs past the payload", le16(60) + account + le16(16) + cipher},
        {"negative account length", le16(-2) + account + le16(16) + cipher},
        {"cipher runs past the payload", le16(6) + account + le16(48) + cipher},
        {"cipher not whole blocks", le16(6) + account + le16(5) + cipher.left(5)},
        {"no cipher length", le16(6) + account},
    };
    // One server takes all the bad requests in turn, so a call made by any of them stays in the
    // list and fails the check.
    Peer server(2048);
    hookAll(server);
    for (const auto& c : cases) {
        inject(server, command(0, 0x0000, c.payload));
        EXPECT_TRUE(server.calls.isEmpty()) << c.what;
    }
    // The same fields with correct lengths get through, which shows that the damage alone caused
    // the drops and that the server still works after them.
    inject(server, command(0, 0x0000, le16(6) + account + le16(16) + cipher));
    EXPECT_EQ(server.calls, QList<Call>{call("setLanLoginCB", "admin", "hello")});
}

// Both byte counts are read back as signed 16-bit numbers: the longest
// fields that fit travel whole, and a longer one sends nothing rather than a
// count that wrapped (the server would read the rest of the request out of
// place).
TEST(ResolverLoginTest, FieldsBeyondTheirByteCountSendNothing)
{
    PassPhrase p(kTestPhrase);
    // The account's NUL counts: 32766 + 1 is 32767, the largest signed 16-bit number. 32752 is
    // 2047 blocks of 16, while 32753 is padded to 32768, one past the limit.
    const struct {
        const char* what;
        int accountBytes; // without the NUL
        int passwordBytes;
        bool sent;
    } cases[] = {
        {"longest account", 32766, 5, true},
        {"account one byte over", 32767, 5, false},
        {"account of 64 KiB, whose count would wrap to 1", 65536, 5, false},
        {"longest password (whole blocks, no padding)", 5, 32752, true},
        {"password padded past the count", 5, 32753, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Link link;
        HOOK(link.server, setLanLoginCB);
        const QString account(c.accountBytes, QLatin1Char('a'));
        const QString password(c.passwordBytes, QLatin1Char('p'));
        link.client.resolver.lanLogin(account, password);
        if (!c.sent) {
            EXPECT_TRUE(link.client.frames.isEmpty());
            link.pump();
            EXPECT_TRUE(link.server.calls.isEmpty());
            continue;
        }
        // Only the presence of frames is checked, not their number; the pump then has to deliver
        // both fields whole.
        ASSERT_FALSE(link.client.frames.isEmpty());
        link.pump();
        EXPECT_EQ(link.server.calls, QList<Call>{call("setLanLoginCB", account, password)});
    }
    // Sending goes on after a refused login.
    Link link;
    HOOK(link.server, setLanLoginCB);
    link.client.resolver.lanLogin(QString(40000, QLatin1Char('a')), QStringLiteral("pw"));
    link.client.resolver.lanLogin(QStringLiteral("admin"), QStringLiteral("pw"));
    link.pump();
    EXPECT_EQ(link.server.calls, QList<Call>{call("setLanLoginCB", "admin", "pw")});
}
