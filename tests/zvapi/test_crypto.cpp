// Crypto object: digests, AES-128-CTR, Base64 and Base58 through one front.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "zv_crypto.h"
#include "zv_event.h"

namespace {

// Writes two lowercase digits per byte, high half first, so 0x0f becomes "0f" and n bytes give 2 *
// n characters. An n of zero gives an empty string.
std::string hex(const zv_u8_t* p, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; i++) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// Copies the string's full length, so zero bytes inside it survive and no terminator is added.
std::vector<zv_u8_t> bytes(const std::string& s) { return std::vector<zv_u8_t>(s.begin(), s.end()); }

// Records what the object reports; `answer` is what the handler returns.
struct Recorder {
    // One entry per reported event. `data` is the pointer the event carried, not a copy of the
    // bytes behind it, so compare it with a buffer's address.
    struct Seen {
        int type;
        zv_ptr_t data;
        zv_s32_t size;
        zv_bool_t finished;
    };
    std::vector<Seen> seen;
    zv_bool_t answer = ZV_TRUE;
};
// The handler has no argument for a recorder, so it reaches the running test's one through this
// pointer, which SetUp and TearDown keep in step with the fixture.
Recorder* g_recorder = nullptr;

zv_bool_t recording_handler(zv_event* event)
{
    // The cast relies on the event being the first part of a zv_event_crypted. The fields are read
    // without a look at the type, so a bare zv_event must not be sent here.
    zv_event_crypted* e = (zv_event_crypted*)event;
    g_recorder->seen.push_back({event->type, e->data, e->size, e->finished});
    // The answer is given after the event is stored, so a refused event still counts in `seen`.
    return g_recorder->answer;
}

class CryptoTest : public ::testing::Test {
protected:
    void SetUp() override { g_recorder = &recorder; }
    void TearDown() override
    {
        // Objects are deleted while g_recorder is still set, so an event raised during deletion
        // would still find its recorder.
        for (zv_crypto* c : objects)
            zv_type_delete(c);
        g_recorder = nullptr;
    }

    // An object that reports to the recorder; deleted at the end of the test.
    zv_crypto* make(const zv_crypto_alg* alg, void* param = nullptr)
    {
        // The arguments are pairs of parameter id and value, ended by the 0. Without that 0 the
        // reading of the list would have no end.
        zv_crypto* c = (zv_crypto*)zv_type_new(&zv__crypto, zv__object_param_handler, ZV_P(recording_handler),
                                               zv__crypto_param_alg, ZV_P(alg), zv__crypto_param_alg_param,
                                               ZV_P(param), 0);
        // A refused construction is handed back as null but not stored, so tests can provoke one
        // without leaving TearDown a null to delete.
        if (c)
            objects.push_back(c);
        return c;
    }

    // Feeds the input in two pieces without an output buffer, then collects the digest with a call
    // that has a buffer and no input. `split` must not exceed in.size(), or the second length
    // wraps round. For example, 200 bytes split at 136 go in as 136 and 64.
    std::string digest(const zv_crypto_alg* alg, const std::vector<zv_u8_t>& in, size_t split)
    {
        zv_crypto* c = make(alg);
        // Room for the longest digest used here, 32 bytes. MD5 fills 16 of them, and `n` tells
        // hex() how many to print.
        zv_u8_t out[32];
        zv_u32_t n = 0;
        if (!c)
            return "no object";
        // The results of the two feeding calls are left unchecked on purpose: feeding a digest
        // without collecting it returns false, as the MD5 test below expects.
        zv_crypto_encrypt(c, in.data(), (zv_u32_t)split, nullptr, 0, nullptr);
        zv_crypto_encrypt(c, in.data() + split, (zv_u32_t)(in.size() - split), nullptr, 0, nullptr);
        if (!zv_crypto_encrypt(c, nullptr, 0, out, sizeof(out), &n))
            return "failed";
        return hex(out, n);
    }

    Recorder recorder;
    std::vector<zv_crypto*> objects;
};

} // namespace

TEST_F(CryptoTest, DigestsMatchPublishedVectorsHoweverTheInputIsSplit)
{
    struct Case {
        const zv_crypto_alg* alg;
        std::string in;
        const char* digest;
    };
    // SHA3-256 and Keccak-256 share the permutation and block size and differ in the padding byte,
    // so "abc" has a different digest under each. Mixing up the two paddings would fail here.
    const Case cases[] = {
        {&zv_crypto_alg_md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {&zv_crypto_alg_md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {&zv_crypto_alg_sha3256, "", "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a"},
        {&zv_crypto_alg_sha3256, "abc", "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532"},
        {&zv_crypto_alg_sha3256, std::string(200, '\xa3'),
         "79f38adec5c20307a98ef76e8324afbfd46cfd81b22e3973c65fa1bd9de31787"},
        // Around the 136-byte block: padding alone, a full block, one over.
        {&zv_crypto_alg_sha3256, std::string(135, 'a'), "8094bb53c44cfb1e67b7c30447f9a1c33696d2463ecc1d9c92538913392843c9"},
        {&zv_crypto_alg_sha3256, std::string(136, 'a'), "3fc5559f14db8e453a0a3091edbd2bc25e11528d81c66fa570a4efdcc2695ee1"},
        {&zv_crypto_alg_sha3256, std::string(137, 'a'), "f8d6846cedd2ccfadf15c5879ef95af724d799eed7391fb1c91f95344e738614"},
        {&zv_crypto_alg_keccak256, "", "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470"},
        {&zv_crypto_alg_keccak256, "abc", "4e03657aea45a94fc7d47ba826c8d667c0d1e6e33a64a036ec44f58fa12d6c45"},
        {&zv_crypto_alg_keccak256, "The quick brown fox jumps over the lazy dog",
         "4d741b6f1eb29cb2a9b9911c82f56fa8d73b04959d3d9d222895df6c0b28aa15"},
        {&zv_crypto_alg_keccak256, std::string(135, 'a'), "34367dc248bbd832f4e3e69dfaac2f92638bd0bbd18f2912ba4ef454919cf446"},
        {&zv_crypto_alg_keccak256, std::string(136, 'a'), "a6c4d403279fe3e0af03729caada8374b5ca54d8065329a3ebcaeb4b60aa386e"},
        {&zv_crypto_alg_keccak256, std::string(200, '\xa3'),
         "3a57666b048777f2c953dc4456f45a2588e1cb6f2da760122d530ac2ce607d4a"},
    };
    for (const Case& c : cases) {
        const std::vector<zv_u8_t> in = bytes(c.in);
        // A split of 0 makes the first feed empty and in.size() makes the second one empty; 135
        // and 136 end just before and exactly on the Keccak block. Splits beyond the input are
        // skipped, so "abc" runs with 0, 1 and 3.
        for (size_t split : {size_t(0), size_t(1), size_t(135), size_t(136), in.size()}) {
            if (split > in.size())
                continue;
            EXPECT_EQ(digest(c.alg, in, split), c.digest) << "type " << std::hex << c.alg->type << std::dec
                                                           << ", " << in.size() << " bytes split at " << split;
        }
    }

    zv_u8_t md5[16];
    // The one-call form, which needs no object, has to agree with the object's result for the same
    // input.
    zv_crypto_md5("abc", 3, md5);
    EXPECT_EQ(hex(md5, 16), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(CryptoTest, DigestComesOutOnceThereIsRoomAndIsReportedOnce)
{
    zv_crypto* c = make(&zv_crypto_alg_md5);
    ASSERT_NE(c, nullptr);
    zv_u8_t out[16];
    zv_u32_t n = 0;

    // Feeding alone produces nothing.
    EXPECT_FALSE(zv_crypto_encrypt(c, "abc", 3, nullptr, 0, &n));
    // `n` started at 0, so this shows that the size is written even though the call returned
    // false.
    EXPECT_EQ(n, ZV_CRYPTO_SIZE_NONE);
    EXPECT_TRUE(recorder.seen.empty());

    ASSERT_TRUE(zv_crypto_encrypt(c, nullptr, 0, out, 16, &n));
    EXPECT_EQ(n, 16u);
    EXPECT_EQ(hex(out, 16), "900150983cd24fb0d6963f7d28e17f72");
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].type, ZV_ET_ENCRYPTED);
    // The event points at the caller's own buffer, not at storage inside the object.
    EXPECT_EQ(recorder.seen[0].data, (zv_ptr_t)out);
    EXPECT_EQ(recorder.seen[0].size, 16);
    EXPECT_EQ(recorder.seen[0].finished, ZV_TRUE);

    ASSERT_TRUE(zv_crypto_reset(c, nullptr, nullptr));
    // 15 bytes is one short of an MD5 digest. The call must then fail and report no event, which
    // is why the count below is still 1.
    EXPECT_FALSE(zv_crypto_encrypt(c, "abc", 3, out, 15, &n));
    EXPECT_EQ(n, ZV_CRYPTO_SIZE_NONE);
    EXPECT_EQ(recorder.seen.size(), 1u);

    // A digest cannot be undone.
    EXPECT_FALSE(zv_crypto_decrypt(c, "abc", 3, out, 16, &n));
    EXPECT_EQ(n, ZV_CRYPTO_SIZE_NONE);
}

TEST_F(CryptoTest, HandlerRefusalFailsTheCallWithoutStoringTheSize)
{
    zv_crypto* c = make(&zv_crypto_alg_base64);
    ASSERT_NE(c, nullptr);
    recorder.answer = ZV_FALSE;
    // "abc" encodes to four characters, so eight is ample and a failure here comes from the
    // handler, not from lack of room.
    char out[8];
    // A marker value. It has to survive the refusal, whereas a call that fails for lack of room
    // overwrites the size with ZV_CRYPTO_SIZE_NONE.
    zv_u32_t n = 1234;
    EXPECT_FALSE(zv_crypto_encrypt(c, "abc", 3, out, sizeof(out), &n));
    EXPECT_EQ(n, 1234u);
    EXPECT_EQ(recorder.seen.size(), 1u);
}

TEST_F(CryptoTest, ResetRebindsToAnotherAlgorithm)
{
    zv_crypto* c = make(&zv_crypto_alg_md5);
    ASSERT_NE(c, nullptr);
    // Goes from a 16-byte digest to a 32-byte one on the same object, so the state of the old
    // algorithm has to be replaced, not just cleared.
    ASSERT_TRUE(zv_crypto_reset(c, &zv_crypto_alg_keccak256, nullptr));
    EXPECT_EQ(c->alg, &zv_crypto_alg_keccak256);
    zv_u8_t out[32];
    zv_u32_t n = 0;
    // Nothing was fed after the rebinding, so the expected value is the Keccak-256 digest of the
    // empty message.
    ASSERT_TRUE(zv_crypto_encrypt(c, nullptr, 0, out, sizeof(out), &n));
    EXPECT_EQ(hex(out, n), "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470");
}

TEST_F(CryptoTest, Base64EncodesAndDecodesStrictly)
{
    struct Case {
        std::string plain;
        std::string text;
    };
    // Lengths of 1, 2 and 3 bytes give two, one and no padding characters. The bytes 00 ff fe
    // split into the six-bit values 0, 15, 63 and 62, which are A, P, / and +, so the two symbols
    // of the alphabet are covered as well.
    const Case cases[] = {
        {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="}, {std::string("\x00\xff\xfe", 3), "AP/+"},
    };
    zv_crypto* c = make(&zv_crypto_alg_base64);
    ASSERT_NE(c, nullptr);

    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const zv_u32_t len = (zv_u32_t)k.text.size();
        zv_u32_t n = 0;

        // Size query, then too little room, then exact room (not terminated).
        EXPECT_TRUE(zv_crypto_encrypt(c, k.plain.data(), (zv_u32_t)k.plain.size(), nullptr, 0, &n));
        EXPECT_EQ(n, len);
        // The extra '#' behind the text must still be there afterwards, which shows that neither a
        // terminator nor a stray byte was written. It also keeps the vector from being empty when
        // the text is.
        std::vector<char> out(len + 1, '#');
        // Empty text has no smaller size to try, and len - 1 would wrap round to a huge one.
        if (len) {
            EXPECT_FALSE(zv_crypto_encrypt(c, k.plain.data(), (zv_u32_t)k.plain.size(), out.data(), len - 1, &n));
        }
        EXPECT_TRUE(zv_crypto_encrypt(c, k.plain.data(), (zv_u32_t)k.plain.size(), out.data(), len, &n));
        EXPECT_EQ(n, len);
        EXPECT_EQ(std::string(out.data(), len), k.text);
        EXPECT_EQ(out[len], '#');

        const zv_u32_t plen = (zv_u32_t)k.plain.size();
        // The decoded size has to be exact, with padding taken off: "YQ==" reports 1, not the 3
        // bytes that four characters can hold at most.
        EXPECT_TRUE(zv_crypto_decrypt(c, k.text.data(), len, nullptr, 0, &n));
        EXPECT_EQ(n, plen);
        std::vector<char> back(plen + 1, '#');
        EXPECT_TRUE(zv_crypto_decrypt(c, k.text.data(), len, back.data(), plen, &n));
        EXPECT_EQ(n, plen);
        EXPECT_EQ(std::string(back.data(), plen), k.plain);
        EXPECT_EQ(back[plen], '#');
    }

    // In order: padding before a data character, a length that is not a multiple of four, a space,
    // three padding characters, a trailing newline, and data after padding. "YW J" has the right
    // length, so it is the space itself that must be refused.
    for (const char* bad : {"YW=j", "YWJ", "YW J", "Y===", "YWJj\n", "YQ=a"}) {
        char out[8];
        zv_u32_t n = 0;
        EXPECT_FALSE(zv_crypto_decrypt(c, bad, (zv_u32_t)strlen(bad), out, sizeof(out), &n)) << bad;
    }
}

// Inputs larger than one piece handed to libcrypto at a time.
TEST_F(CryptoTest, Base64RoundTripsLargeInput)
{
    // 7340033 bytes leave a remainder of 2 when divided by 3, so the text ends in one '=', which
    // is checked below.
    std::vector<zv_u8_t> plain((7u << 20) + 1);
    // The product alone would repeat every 256 bytes. The shifted term changes the pattern every
    // 4096 bytes, so a piece put in the wrong place is likely to show.
    for (size_t i = 0; i < plain.size(); i++)
        plain[i] = (zv_u8_t)(i * 131 + (i >> 12));
    zv_crypto* c = make(&zv_crypto_alg_base64);
    ASSERT_NE(c, nullptr);

    // Four characters for each started group of three bytes, here 2446678 groups and 9786712
    // characters.
    std::vector<zv_u8_t> text((plain.size() + 2) / 3 * 4);
    zv_u32_t n = 0;
    ASSERT_TRUE(zv_crypto_encrypt(c, plain.data(), (zv_u32_t)plain.size(), text.data(), (zv_u32_t)text.size(), &n));
    ASSERT_EQ(n, text.size());
    EXPECT_EQ(text.back(), '=');
    std::vector<zv_u8_t> back(plain.size());
    // `n` is passed by value as the input length and by address for the result. Its old value is
    // read before the call begins, so the two uses don't clash.
    ASSERT_TRUE(zv_crypto_decrypt(c, text.data(), n, back.data(), (zv_u32_t)back.size(), &n));
    EXPECT_EQ(n, plain.size());
    EXPECT_EQ(back, plain);
}

TEST_F(CryptoTest, Base58EncodesOnly)
{
    struct Case {
        std::string plain;
        const char* text;
    };
    // Each leading zero byte becomes one '1', and the rest is a big number in base 58. 00 00 01
    // gives "11" and then '2' for the value 1. ff is 255 = 4 * 58 + 23, and digits 4 and 23 are
    // '5' and 'Q'.
    const Case cases[] = {
        {std::string("\x00\x00\x01", 3), "112"},
        {"", ""},
        {std::string(1, '\0'), "1"},
        {std::string(3, '\0'), "111"},
        {"\xff", "5Q"},
        {"Hello World!", "2NEpo7TZRRrLZSi2U"},
        {std::string("\x00\x00\x00\x00\x28\x7f\xb4\xcd", 8), "1111233QC4"},
    };
    zv_crypto* c = make(&zv_crypto_alg_base58);
    ASSERT_NE(c, nullptr);

    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const zv_u32_t in_size = (zv_u32_t)k.plain.size();
        // An upper bound, not the exact length: a byte needs about 1.37 base-58 digits, and the 2
        // covers rounding and the terminator. "Hello World!" has 12 bytes, so 16 + 2 = 18, which
        // its 17 characters and terminator just fill.
        const zv_u32_t room = in_size * 138 / 100 + 2;
        zv_u32_t n = 0;
        EXPECT_TRUE(zv_crypto_encrypt(c, k.plain.data(), in_size, nullptr, 0, &n));
        EXPECT_EQ(n, room);
        std::vector<char> out(room, '#');
        // Room is measured against the bound, not the real text. For 00 00 01 the bound is 6, so 5
        // is refused although "112" with its terminator needs 4.
        EXPECT_FALSE(zv_crypto_encrypt(c, k.plain.data(), in_size, out.data(), room - 1, &n));
        ASSERT_TRUE(zv_crypto_encrypt(c, k.plain.data(), in_size, out.data(), room, &n));
        // The size leaves out the terminator, but unlike Base64 the text does have one, and
        // EXPECT_STREQ depends on it.
        EXPECT_EQ(n, strlen(k.text));
        EXPECT_STREQ(out.data(), k.text);
    }

    char out[8];
    zv_u32_t n = 0;
    // The text is valid Base58, so the failure is about the direction, not the input.
    EXPECT_FALSE(zv_crypto_decrypt(c, "112", 3, out, sizeof(out), &n));
    EXPECT_EQ(n, ZV_CRYPTO_SIZE_NONE);
}

TEST_F(CryptoTest, AesCtrMatchesTheReferenceStreamInAnyChunking)
{
    // Key = MD5("secret"), initial counter = MD5(key); the expected stream is
    // AES-128-CTR of the bytes 0..39 under them.
    const char* want = "0780f626bd71a024e65ec52ac2ac221474e92a76268c253e73ac8a6b005aff1098cd5eecddd144c9";
    zv_u8_t material[] = {'s', 'e', 'c', 'r', 'e', 't'};
    zv_crypto_cipher_param key = {material, sizeof(material)};
    zv_u8_t plain[40];
    for (int i = 0; i < 40; i++)
        plain[i] = (zv_u8_t)i;

    zv_crypto* enc = make(&zv_crypto_alg_aesctr128, &key);
    ASSERT_NE(enc, nullptr);
    zv_u8_t coded[40];
    zv_u32_t n = 0;
    size_t pos = 0;
    // The first piece ends on a 16-byte block and the second 7 bytes into the next. The third must
    // go on in the middle of that block's key stream; starting a new block for each call would
    // change the bytes from offset 23 on.
    for (size_t chunk : {16, 7, 17}) {
        ASSERT_TRUE(zv_crypto_encrypt(enc, plain + pos, (zv_u32_t)chunk, coded + pos, (zv_u32_t)chunk, &n));
        EXPECT_EQ(n, chunk);
        pos += chunk;
    }
    EXPECT_EQ(hex(coded, 40), want);
    EXPECT_EQ(recorder.seen.size(), 3u);

    // The other side, in place and in one piece.
    zv_crypto* dec = make(&zv_crypto_alg_aesctr128, &key);
    ASSERT_NE(dec, nullptr);
    zv_u8_t buf[40];
    memcpy(buf, coded, 40);
    // CTR mode XORs the same key stream in both directions. It needs an object whose counter is
    // still at the start, since the encrypting one has moved on by 40 bytes.
    ASSERT_TRUE(zv_crypto_decrypt(dec, buf, 40, buf, 40, &n));
    EXPECT_EQ(hex(buf, 40), hex(plain, 40));
    EXPECT_EQ(recorder.seen.back().type, ZV_ET_DECRYPTED);

    // A reset without key material keeps the key and restarts the counter.
    ASSERT_TRUE(zv_crypto_reset(enc, nullptr, nullptr));
    // The whole input in one piece must give the bytes of the three pieces above. A counter left
    // running would not.
    ASSERT_TRUE(zv_crypto_encrypt(enc, plain, 40, buf, 40, &n));
    EXPECT_EQ(hex(buf, 40), want);
}

TEST_F(CryptoTest, ConstructionNeedsAnAlgorithmOfAKnownClass)
{
    EXPECT_EQ(make(nullptr), nullptr);
    const zv_crypto_alg unknown = {0x40001, 1, 1, {}};
    EXPECT_EQ(make(&unknown), nullptr);

    // In place, with the default handler.
    zv_crypto obj;
    ASSERT_TRUE(zv_crypto_init(&obj, &zv_crypto_alg_base58, nullptr));
    EXPECT_EQ(obj.super.handler, zv_crypto_event_handler);
    zv_type_delete(&obj);

    zv_crypto* c = zv_crypto_new(&zv_crypto_alg_md5, nullptr);
    ASSERT_NE(c, nullptr);
    zv_event_crypted done;
    zv_event_encrypted_init(&done, c, nullptr, 0, ZV_TRUE);
    EXPECT_TRUE(zv_crypto_event_handler(&done.event));
    // This is a bare zv_event with no crypto fields behind it, so the handler has to look at the
    // type before it reads data or size.
    zv_event other = {ZV_ET_INFO, c};
    EXPECT_TRUE(zv_crypto_event_handler(&other));
    zv_type_delete(c);
}

namespace {

// A codec that consumes whole groups of three bytes only, so the object must
// keep the rest for the next call. Counts its starts and ends.
int g_created, g_destroyed;
zv_bool_t triples_create(void*, zv_crypto_compression_param*)
{
    g_created++;
    return ZV_TRUE;
}
void triples_destroy(void*) { g_destroyed++; }
zv_bool_t triples_copy(void*, const zv_u8_t* in, zv_u32_t* in_size, zv_u8_t* out, zv_u32_t* out_size)
{
    // Rounds down to whole groups and then to the room available: 5 bytes give 3, and 20 bytes
    // with room for 16 give 18 and then 15. On return the two sizes hold what was consumed and
    // produced. Taking nothing is still a success.
    zv_u32_t take = *in_size - *in_size % 3;
    if (take > *out_size)
        take = *out_size - *out_size % 3;
    memcpy(out, in, take);
    *in_size = take;
    *out_size = take;
    return ZV_TRUE;
}
// The same copy function serves both directions, so what comes out is the input itself and the
// expected strings are easy to read.
const zv_crypto_alg triples = {
    ZV_CRYPTO_ALG_TYPE_COMPRESSION | 0x7f, 0, 0, {.compression = {triples_create, triples_destroy, triples_copy, triples_copy}},
};

} // namespace

TEST_F(CryptoTest, UnsynchronizedCodecKeepsUnconsumedInput)
{
    // The counters are shared by the whole process, so they are cleared before the object that is
    // to be counted exists.
    g_created = g_destroyed = 0;
    zv_crypto* c = make(&triples);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->cache, nullptr);
    EXPECT_EQ(g_created, 1);

    char out[16];
    zv_u32_t n = 0;
    // Five bytes go in and one group comes out; "de" stays in the object's cache.
    ASSERT_TRUE(zv_crypto_encrypt(c, "abcde", 5, out, sizeof(out), &n));
    EXPECT_EQ(std::string(out, n), "abc");
    // The single byte completes the cached "de" to a full group.
    ASSERT_TRUE(zv_crypto_encrypt(c, "f", 1, out, sizeof(out), &n));
    EXPECT_EQ(std::string(out, n), "def");
    // Nothing left to give: no output, no event.
    ASSERT_TRUE(zv_crypto_encrypt(c, "g", 1, out, sizeof(out), &n));
    // Unlike a digest that is only being fed, this call succeeds and reports a size of 0. The "g"
    // stays cached.
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(recorder.seen.size(), 2u);

    // A reset drops what was cached.
    ASSERT_TRUE(zv_crypto_reset(c, nullptr, nullptr));
    ASSERT_TRUE(zv_crypto_encrypt(c, "xyz", 3, out, sizeof(out), &n));
    // Had the "g" survived the reset, the first group would have been "gxy".
    EXPECT_EQ(std::string(out, n), "xyz");

    // Rebinding ends the codec and its cache.
    ASSERT_TRUE(zv_crypto_reset(c, &zv_crypto_alg_base64, nullptr));
    // One end in total, so the plain reset above dropped the cache without ending the codec.
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(c->cache, nullptr);
}

TEST(CryptoDeathTest, MisuseIsFatal)
{
    // An empty pattern matches whatever is printed, so these checks ask for the death itself and
    // not for a message.
    EXPECT_DEATH(zv_crypto_event_handler(nullptr), "");
    EXPECT_DEATH(zv_crypto_reset(nullptr, &zv_crypto_alg_md5, nullptr), "");
    // The object is set up inside the statement, so it lives and dies in the child process and the
    // parent has nothing to clean up.
    EXPECT_DEATH(
        {
            zv_crypto obj;
            zv_crypto_init(&obj, &zv_crypto_alg_md5, nullptr);
            zv_crypto_fini(&obj);
            zv_crypto_encrypt(&obj, "a", 1, nullptr, 0, nullptr);
        },
        "");
}
