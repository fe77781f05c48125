// Hash table: bucket placement, key comparison, chains and statistics.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "trace_capture.h"
#include "zv_hash.h"
#include "zv_trace.h"

namespace {

// Exercises the hash table through insert, find, erase and clear, and also reads its bucket array,
// counters and underlying list directly. A key or value size of 0 makes that part NUL-terminated
// text; another size fixes the number of bytes. The first tests spread keys over many buckets and
// check placement by node address, while the fixture uses a single bucket so that chain order is
// predictable. Tables are released with zv_type_delete, and trace output is captured where a
// refusal or a miss should be reported.
bool in_chain(zv_hash* hash, zv_u32_t bucket, zv_hash_node* node)
{
    for (zv_hash_node* n = hash->bucket[bucket]; n; n = n->next) {
        if (n == node)
            return true;
    }
    return false;
}

std::string value_of(zv_hash* hash, const char* key)
{
    zv_hash_node* node = zv_hash_find(hash, (zv_ptr_t)key);
    return node ? std::string((const char*)zv_hash_node_value(node)) : std::string("<none>");
}

// Buckets of the 32-bit wyhash of each key (text keys hash their NUL too),
// seeded with the key's first four bytes.
TEST(HashTest, TextKeysLandInTheirWyhashBucket)
{
    struct {
        const char* key;
        zv_u32_t bucket_4096;
        zv_u32_t bucket_97;
    } cases[] = {
        {"", 3187, 40},              // 1 byte
        {"a", 3706, 94},             // 2 bytes
        {"ab", 117, 88},             // 3 bytes
        {"abc", 800, 72},            // 4 bytes
        {"hello", 3457, 47},         // 6 bytes
        {"01234567", 2276, 51},      // 9 bytes: one 8-byte round, 1 left
        {"0123456789", 77, 42},      // 11 bytes: one round, 3 left
        {"machine-0042", 3895, 95},  // 13 bytes: one round, 5 left
    };
    // Modulo 4096 keeps just the low 12 bits of the hash, while modulo 97 depends on the upper
    // bits too, so the two tables together check more of the hash than one would.
    zv_hash* big = zv_hash_new(4096, 0, 0);
    zv_hash* small = zv_hash_new(97, 0, 0);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    for (auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(zv_hash_insert(big, (zv_ptr_t)c.key, (zv_ptr_t) "v"));
        ASSERT_TRUE(zv_hash_insert(small, (zv_ptr_t)c.key, (zv_ptr_t) "v"));
        zv_hash_node* node = zv_hash_find(big, (zv_ptr_t)c.key);
        ASSERT_NE(node, nullptr);
        // The stored length includes the NUL: "hello" gives 6, and the empty text is still a valid
        // key of 1 byte.
        EXPECT_EQ(node->key_size, strlen(c.key) + 1);
        EXPECT_TRUE(in_chain(big, c.bucket_4096, node));
        EXPECT_TRUE(in_chain(small, c.bucket_97, zv_hash_find(small, (zv_ptr_t)c.key)));
    }
    zv_type_delete(big);
    zv_type_delete(small);
}

TEST(HashTest, FixedKeysLandInTheirWyhashBucket)
{
    struct {
        zv_u32_t key;
        zv_u32_t bucket_4096;
    } cases[] = {{0x01020304u, 1170}, {0, 1409}, {0xDEADBEEFu, 3422}};
    zv_hash* hash = zv_hash_new(4096, 4, 4);
    ASSERT_NE(hash, nullptr);
    for (auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The complement differs from the key in every bit (key 0 stores 0xFFFFFFFF), so returning
        // key bytes in place of the value cannot pass.
        zv_u32_t value = ~c.key;
        ASSERT_TRUE(zv_hash_insert(hash, &c.key, &value));
        zv_hash_node* node = zv_hash_find(hash, &c.key);
        ASSERT_NE(node, nullptr);
        // The three expected buckets differ, so each node is alone in its chain and must be the
        // head.
        EXPECT_EQ(hash->bucket[c.bucket_4096], node);
        zv_u32_t stored;
        // Copying the bytes out avoids assuming that the value is aligned for a 32-bit read.
        memcpy(&stored, zv_hash_node_value(node), 4);
        EXPECT_EQ(stored, value);
    }
    zv_type_delete(hash);
}

TEST(HashTest, DefaultParameters)
{
    // The 0 ends the parameter list at once, so the fields checked below hold the type's defaults.
    zv_hash* hash = (zv_hash*)zv_type_new(&zv__hash, 0);
    ASSERT_NE(hash, nullptr);
    EXPECT_EQ(hash->bucket_size, 4096u);
    EXPECT_EQ(hash->key_size, 0u);
    EXPECT_EQ(hash->value_size, 0u);
    EXPECT_EQ(hash->conflict_count, 0u);
    EXPECT_EQ(hash->conflict_depth, 0u);
    EXPECT_EQ(zv_list_data_size(&hash->super), 0u);
    zv_type_delete(hash);

    // Every key is reduced modulo the bucket count, so there must be one.
    TraceCapture cap;
    EXPECT_EQ(zv_hash_new(0, 0, 0), nullptr);
    EXPECT_TRUE(cap.has("Parameter error"));
}

TEST(HashTest, SameTextKeyTwiceKeepsTheFirstValue)
{
    zv_hash* hash = zv_hash_new(16, 0, 0);
    EXPECT_TRUE(zv_hash_insert(hash, (zv_ptr_t) "key", (zv_ptr_t) "first"));
    // A duplicate is refused, not overwritten: the old value and the count of 1 both stay.
    EXPECT_FALSE(zv_hash_insert(hash, (zv_ptr_t) "key", (zv_ptr_t) "second"));
    EXPECT_EQ(value_of(hash, "key"), "first");
    EXPECT_EQ(zv_list_count(&hash->super), 1u);
    zv_type_delete(hash);
}

TEST(HashTest, FixedKeySizeComparesExactlyThoseBytes)
{
    // Keys are 4 bytes and values 2, which is just what a one-letter literal with its NUL
    // supplies.
    zv_hash* hash = zv_hash_new(16, 4, 2);
    const zv_u8_t k1[] = {1, 2, 3, 4, 5};
    const zv_u8_t k2[] = {1, 2, 3, 4, 6}; // differs only after the key size
    const zv_u8_t k3[] = {1, 2, 3, 5, 5};
    EXPECT_TRUE(zv_hash_insert(hash, (zv_ptr_t)k1, (zv_ptr_t) "A"));
    EXPECT_FALSE(zv_hash_insert(hash, (zv_ptr_t)k2, (zv_ptr_t) "B"));
    // k3 differs in its fourth byte, the last one inside the key size, so it counts as a new key.
    EXPECT_TRUE(zv_hash_insert(hash, (zv_ptr_t)k3, (zv_ptr_t) "C"));
    EXPECT_EQ(zv_hash_find(hash, (zv_ptr_t)k2), zv_hash_find(hash, (zv_ptr_t)k1));
    EXPECT_EQ(zv_hash_find(hash, (zv_ptr_t)k1)->key_size, 4u);

    // With a fixed value size a NULL value reserves zeroed bytes.
    const zv_u8_t k4[] = {9, 9, 9, 9};
    EXPECT_TRUE(zv_hash_insert(hash, (zv_ptr_t)k4, nullptr));
    const zv_u8_t* v = zv_hash_node_value(zv_hash_find(hash, (zv_ptr_t)k4));
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 0);
    zv_type_delete(hash);
}

TEST(HashTest, MissingKeyOrValue)
{
    struct {
        zv_u32_t key_size;
        zv_u32_t value_size;
        bool null_key;
    } cases[] = {
        {4, 4, true},  // a fixed-size NULL key cannot be hashed either
        {0, 0, true},
        {0, 0, false}, // NULL text value
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key_size << "/" << c.value_size << (c.null_key ? " key" : " value"));
        zv_hash* hash = zv_hash_new(8, c.key_size, c.value_size);
        TraceCapture cap;
        if (c.null_key) {
            // The four value bytes satisfy the fixed size of the first case, which leaves the NULL
            // key as the sole reason for refusal.
            EXPECT_FALSE(zv_hash_insert(hash, nullptr, (zv_ptr_t) "vvvv"));
            EXPECT_EQ(zv_hash_find(hash, nullptr), nullptr);
            EXPECT_EQ(zv_hash_erase(hash, nullptr), 0u);
        } else {
            // With value size 0 the length has to come from the text, so NULL cannot be stored. A
            // fixed value size accepts NULL, as the previous test shows.
            EXPECT_FALSE(zv_hash_insert(hash, (zv_ptr_t) "k", nullptr));
        }
        EXPECT_TRUE(cap.has("zv_hash_insert: Parameter error"));
        EXPECT_EQ(zv_list_count(&hash->super), 0u);
        zv_type_delete(hash);
    }
}

// One bucket chains everything, in insertion order.
class HashChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hash = zv_hash_new(1, 0, 0);
        ASSERT_NE(hash, nullptr);
        // The value text is a temporary that dies at the end of this statement, so the lookups in
        // the tests rely on the insert having copied it.
        for (const char* k : keys)
            ASSERT_TRUE(zv_hash_insert(hash, (zv_ptr_t)k, (zv_ptr_t)(std::string(k) + "!").c_str()));
    }
    void TearDown() override { zv_type_delete(hash); }
    // Lists the keys by following the next links, with a space after each, so an expected string
    // ends in a space too.
    std::string chain() const
    {
        std::string s;
        for (zv_hash_node* n = hash->bucket[0]; n; n = n->next)
            s += (const char*)zv_hash_node_key(n) + std::string(" ");
        return s;
    }
    const char* keys[5] = {"a", "ab", "abc", "b", "ba"};
    zv_hash* hash = nullptr;
};

TEST_F(HashChainTest, StatisticsCountTheChain)
{
    EXPECT_EQ(chain(), "a ab abc b ba ");
    EXPECT_EQ(hash->conflict_depth, 4u); // n - 1 for n distinct keys
    // The first key meets an empty bucket and the other four meet an occupied one.
    EXPECT_EQ(hash->conflict_count, 4u);
    for (const char* k : keys)
        EXPECT_EQ(value_of(hash, k), std::string(k) + "!");
}

// All lookups reach the same chain, so the key comparison alone must reject them. "bab" is as long
// as "abc", and "A" differs from "a" just in case.
TEST_F(HashChainTest, KeysOfOtherLengthsNeverMatch)
{
    // Keys that are prefixes or extensions of stored ones, some much longer
    // than any stored pair.
    for (const char* k : {"abcd", "abcdefghijklmnopqrstuvwxyz0123456789", "", "bab", "A"})
        EXPECT_EQ(zv_hash_find(hash, (zv_ptr_t)k), nullptr) << k;
}

TEST_F(HashChainTest, EraseInTheMiddleKeepsTheRestFindable)
{
    EXPECT_EQ(zv_hash_erase(hash, (zv_ptr_t) "abc"), 1u);
    EXPECT_EQ(chain(), "a ab b ba ");
    EXPECT_EQ(zv_hash_erase(hash, (zv_ptr_t) "abc"), 0u);
    EXPECT_EQ(zv_hash_erase(hash, (zv_ptr_t) "a"), 1u); // bucket head
    EXPECT_EQ(zv_hash_erase(hash, (zv_ptr_t) "ba"), 1u); // chain end
    EXPECT_EQ(chain(), "ab b ");
    EXPECT_EQ(value_of(hash, "ab"), "ab!");
    EXPECT_EQ(value_of(hash, "b"), "b!");
    EXPECT_EQ(zv_list_count(&hash->super), 2u);
    EXPECT_EQ(hash->conflict_depth, 4u); // never lowered

    // The freed places are reused.
    EXPECT_TRUE(zv_hash_insert(hash, (zv_ptr_t) "abc", (zv_ptr_t) "again"));
    EXPECT_EQ(value_of(hash, "abc"), "again");
    // The key comes back at the end of the chain, not in its former place between "ab" and "b".
    EXPECT_EQ(chain(), "ab b abc ");
}

TEST_F(HashChainTest, ClearForgetsEverythingButTheStatistics)
{
    zv_hash_clear(hash);
    // The head must be reset along with the list, or the lookups below would follow links to nodes
    // that are gone.
    EXPECT_EQ(hash->bucket[0], nullptr);
    EXPECT_EQ(zv_list_count(&hash->super), 0u);
    EXPECT_EQ(hash->conflict_count, 4u);
    {
        // The inner scope ends this capture before the debug-level one starts. A miss is silent
        // here and is reported at debug level.
        TraceCapture cap;
        EXPECT_EQ(zv_hash_find(hash, (zv_ptr_t) "a"), nullptr);
        EXPECT_EQ(cap.text(), "");
    }
    TraceCapture cap(ZV_TRACE_LEVEL_DEBUG);
    EXPECT_EQ(zv_hash_find(hash, (zv_ptr_t) "ab"), nullptr);
    EXPECT_TRUE(cap.has("zv_hash_find: key not found"));
}

TEST_F(HashChainTest, ListHoldsPairsInInsertionOrder)
{
    for (zv_u32_t i = 0; i < 5; i++) {
        // The cast reuses the list node's address, so the list part must stay at the start of
        // zv_hash_node.
        zv_hash_node* node = (zv_hash_node*)zv_list_node_at(&hash->super, i);
        EXPECT_STREQ((const char*)zv_hash_node_key(node), keys[i]);
    }
}

} // namespace
