// Login (0x0000) and logout (0x0002). The login request has a layout of its
// own: the account and the AES-128-CBC cipher of the password, each behind a
// 16-bit byte count.
#include "zvprotocolresolver.h"
#include "zvprotocolresolver_p.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

#include <memory>

using namespace zvres;

namespace {

constexpr ushort kLogin = 0x0000;
constexpr ushort kLogout = 0x0002;

constexpr char kDefaultPassPhrase[] = "q7Lm2Zx9";
constexpr char kPassPhraseVariable[] = "ZV_LAN_PASSPHRASE";
constexpr char kLoginIv[] = "-KQPM-RWTBD-NOV-";
constexpr int kBlock = 16;
constexpr int kMaxLoginField = 0x7fff; // bytes behind one 16-bit count

// The key text is the 9th to 24th hex digit of the MD5 of the pass phrase.
QByteArray loginKey()
{
    const QByteArray phrase = zvLoginPassPhrase();
    const QByteArray hex = QCryptographicHash::hash(phrase, QCryptographicHash::Md5).toHex();
    return hex.mid(8, kBlock);
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// One AES-128-CBC pass without the cipher's own padding; the input is a
// whole number of blocks. Empty on failure.
QByteArray aesCbc(const QByteArray& input, bool encrypt)
{
    if (input.isEmpty() || input.size() % kBlock != 0)
        return QByteArray();
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        return QByteArray();
    const QByteArray key = loginKey();
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* iv = reinterpret_cast<const unsigned char*>(kLoginIv);
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, iv, encrypt ? 1 : 0) != 1)
        return QByteArray();
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    QByteArray out(input.size() + kBlock, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    int n = 0;
    int tail = 0;
    if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(input.constData()), input.size()) != 1
        || EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1)
        return QByteArray();
    out.resize(n + tail);
    return out;
}

// Pads to whole blocks with n bytes of value n, n = (16 - len % 16) % 16: a
// password of a whole number of blocks travels unpadded.
QByteArray encipherPassword(const QString& password)
{
    QByteArray plain = password.toUtf8();
    const int pad = (kBlock - plain.size() % kBlock) % kBlock;
    plain.append(QByteArray(pad, char(pad)));
    return aesCbc(plain, true);
}

// Strips the padding only when the last byte v is 1 to 16, fits the text and
// all v last bytes hold v, so that an unpadded password keeps its last bytes
// as far as the wire format lets us tell. False when the cipher is broken.
bool decipherPassword(const QByteArray& cipher, QString* password)
{
    if (cipher.isEmpty()) {
        *password = QString();
        return true;
    }
    QByteArray plain = aesCbc(cipher, false);
    if (plain.isEmpty())
        return false;
    const int v = quint8(plain.at(plain.size() - 1));
    if (v >= 1 && v <= kBlock && v <= plain.size() && plain.endsWith(QByteArray(v, char(v))))
        plain.chop(v);
    const int nul = plain.indexOf('\0');
    if (nul >= 0)
        plain.truncate(nul);
    *password = QString::fromUtf8(plain);
    return true;
}

// Account and password of a login request. A length that is negative or runs
// past the payload, or a cipher that is not whole blocks, drops the request:
// the server never sees a half-read login.
void handleLoginRequest(const Incoming& in, Callback cb)
{
    if (!cb)
        return;
    PayloadReader r(in.payload, in.size);
    QByteArray account = r.raw(r.narrow16());
    const QByteArray cipher = r.raw(r.narrow16());
    QString password;
    if (r.failed() || !decipherPassword(cipher, &password))
        return;
    const int nul = account.indexOf('\0');
    if (nul >= 0)
        account.truncate(nul);
    using Fn = void (*)(void*, const QString&, const QString&);
    reinterpret_cast<Fn>(cb)(in.context, QString::fromUtf8(account), password);
}

// Reply: i32 permission value, then result, isAdmin and isSuper, each read
// with bit 0 flipped; the callback takes (result, permission, admin, super).
using LoginReply = Shape<SignedAnyLeft, Wire<int, FlippedBool, FlippedBool, FlippedBool>, Order<1, 0, 2, 3>>;
using LogoutPush = Plain<SignedAnyLeft, int>;

const MessageRow kRows[] = {
    requestReply(kLogin, &handleLoginRequest, &LoginReply::handle),
    requestOnly(kLogout, &LogoutPush::handle),
};

} // namespace

MessageTable zvres::loginMessages()
{
    return tableOf(kRows);
}

QByteArray zvLoginPassPhrase()
{
    const QByteArray fromEnvironment = qgetenv(kPassPhraseVariable);
    if (fromEnvironment.size() == 8)
        return fromEnvironment;
    return QByteArray(kDefaultPassPhrase);
}

void ZVProtocolResolver::lanLogin(const QString& account, const QString& password)
{
    const QByteArray name = account.toUtf8();
    const QByteArray cipher = encipherPassword(password);
    // The only texts on the wire behind a byte count rather than a NUL. The
    // server reads both counts as signed 16-bit numbers, so a longer field
    // cannot be told: nothing is sent rather than a count that wrapped and
    // would make the server read the rest of the request out of place.
    if (name.size() + 1 > kMaxLoginField || cipher.size() > kMaxLoginField)
        return;
    ZVProtocolResolverPrivate::CommandWriter w;
    w.u16(quint16(name.size() + 1));
    w.raw(name);
    w.u8(0);
    w.u16(quint16(cipher.size()));
    w.raw(cipher);
    d->sendCommand(0, kLogin, w);
}

void ZVProtocolResolver::setLanLoginCB(void (*cb)(void*, const QString&, const QString&))
{
    d->setCallback(kLogin, Slot::Request, cb);
}

// Bit 0 of the permission value travels as the administrator flag.
void ZVProtocolResolver::lanLoginResult(bool result, int permissionValue, bool isSuper)
{
    d->send<LoginReply>(1, kLogin, permissionValue & ~1, result, (permissionValue & 1) != 0, isSuper);
}

void ZVProtocolResolver::setLanLoginResultCB(LoginReply::Fn cb)
{
    d->setCallback(kLogin, Slot::Result, cb);
}

void ZVProtocolResolver::lanLogout(int code)
{
    d->send<LogoutPush>(0, kLogout, code);
}

void ZVProtocolResolver::setLanLogoutCB(LogoutPush::Fn cb)
{
    d->setCallback(kLogout, Slot::Request, cb);
}
