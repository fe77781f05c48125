// Cache buffers: the slack rule, copies and appends, and named ring members.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "zv_cache.h"
#include "zv_trace.h"

namespace {

std::string contents(const zv_cache* c)
{
    return std::string((const char*)c->buffer, c->size);
}

class CacheTest : public ::testing::Test {
protected:
    void SetUp() override { zv_cache_initialize(&cache); }
    void TearDown() override { zv_cache_clear(&cache); }
    zv_cache cache;
};

// Each case starts from a 10000-byte cache.
TEST_F(CacheTest, ResizeKeepsUpTo4KiBOfSlack)
{
    struct {
        zv_u32_t size;
        zv_u32_t real_size;
        zv_u32_t used;
    } cases[] = {
        {10000, 10000, 10000},
        {8000, 10000, 10000}, // within the slack: allocation and size kept
        {5904, 10000, 10000}, // exactly 4096 over
        {5903, 5903, 5903},   // one byte beyond: shrinks and cuts the size
        {5000, 5000, 5000},
        {12000, 12000, 10000}, // growth is exact; the size in use stays
        {0, 0, 0},             // clears
    };
    const std::string data(10000, 'c');
    for (auto& c : cases) {
        SCOPED_TRACE(c.size);
        zv_cache_clear(&cache);
        ASSERT_TRUE(zv_cache_copy(&cache, (zv_u8_t*)data.data(), 10000));
        EXPECT_TRUE(zv_cache_resize(&cache, c.size));
        EXPECT_EQ(cache.real_size, c.real_size);
        EXPECT_EQ(cache.size, c.used);
        if (c.size) {
            EXPECT_TRUE(contents(&cache) == data.substr(0, c.used));
        } else {
            EXPECT_EQ(cache.buffer, nullptr);
        }
    }
}

TEST_F(CacheTest, CopyNothingIntoEmptyCache)
{
    EXPECT_TRUE(zv_cache_copy(&cache, (zv_u8_t*)"", 0));
    EXPECT_EQ(cache.buffer, nullptr);
    EXPECT_EQ(cache.real_size, 0u);
    EXPECT_EQ(cache.size, 0u);
}

TEST_F(CacheTest, CopyAndCatenate)
{
    ASSERT_TRUE(zv_cache_copy(&cache, (zv_u8_t*)"abcdef", 6));
    EXPECT_EQ(cache.real_size, 6u);
    ASSERT_TRUE(zv_cache_copy(&cache, (zv_u8_t*)"xy", 2)); // fits: no reallocation
    EXPECT_EQ(cache.real_size, 6u);
    EXPECT_EQ(contents(&cache), "xy");
    ASSERT_TRUE(zv_cache_catenate(&cache, (zv_u8_t*)"1234", 4));
    EXPECT_EQ(contents(&cache), "xy1234");
    EXPECT_EQ(cache.real_size, 6u);
    ASSERT_TRUE(zv_cache_catenate(&cache, (zv_u8_t*)"Z", 1));
    EXPECT_EQ(contents(&cache), "xy1234Z");
    EXPECT_EQ(cache.real_size, 7u);

    // Appending the cache to itself while it grows.
    ASSERT_TRUE(zv_cache_catenate(&cache, cache.buffer, cache.size));
    EXPECT_EQ(contents(&cache), "xy1234Zxy1234Z");
}

TEST_F(CacheTest, ResetTakesOwnership)
{
    ASSERT_TRUE(zv_cache_copy(&cache, (zv_u8_t*)"old", 3));
    zv_u8_t* buf = (zv_u8_t*)malloc(5);
    memcpy(buf, "fresh", 5);
    zv_cache_reset(&cache, buf, 5);
    EXPECT_EQ(cache.buffer, buf);
    EXPECT_EQ(cache.real_size, 5u);
    EXPECT_EQ(contents(&cache), "fresh");
}

// A ring of named records whose head the test keeps.
class CacheRingTest : public ::testing::Test {
protected:
    void SetUp() override { zv_link_init(&head); }
    void TearDown() override
    {
        zv_cache2_destroy_all(&head);
        EXPECT_TRUE(zv_link_is_empty(&head));
    }
    zv_cache3* add(const char* name)
    {
        zv_cache3* c = (zv_cache3*)__zv_cache2_create(sizeof(zv_cache3));
        EXPECT_NE(c, nullptr);
        EXPECT_TRUE(zv_link_is_empty(&c->cache2.list));
        EXPECT_EQ(c->cache2.cache.buffer, nullptr);
        zv_cache3_rename(c, (zv_str_t)name);
        zv_link_push_back(&c->cache2.list, &head);
        return c;
    }
    zv_link head;
};

TEST_F(CacheRingTest, RenameCutsAt63Characters)
{
    zv_cache3* c = add("first");
    std::string longname(100, 'n');
    longname[62] = 'L';
    zv_cache3_rename(c, (zv_str_t)longname.c_str());
    EXPECT_EQ(std::string(c->name), longname.substr(0, 63));
    zv_cache3_rename(c, nullptr);
    for (zv_ch_t ch : c->name)
        EXPECT_EQ(ch, '\0');
}

TEST_F(CacheRingTest, Find)
{
    zv_cache3* a = add("alpha");
    zv_cache3* b = add("beta");
    zv_cache3* cleared = add("gamma");
    add("beta"); // a later duplicate is never found first
    zv_cache3_rename(cleared, nullptr);

    struct {
        const char* name;
        zv_cache3* found;
    } cases[] = {
        {"alpha", a}, {"beta", b}, {nullptr, cleared}, {"Alpha", nullptr}, {"alph", nullptr}, {"gamma", nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(zv_cache3_find(&head, (zv_str_t)c.name), c.found);
    }
}

TEST_F(CacheRingTest, DestroyUnlinksFromTheRing)
{
    zv_cache3* a = add("a");
    zv_cache3* b = add("b");
    ASSERT_TRUE(zv_cache_copy(&b->cache2.cache, (zv_u8_t*)"data", 4));
    zv_cache2_destroy(&b->cache2);
    EXPECT_EQ(head.next, &a->cache2.list);
    EXPECT_EQ(head.prev, &a->cache2.list);
    EXPECT_EQ(zv_cache3_find(&head, (zv_str_t) "b"), nullptr);

    // An unlinked record is destroyed just as well.
    zv_cache2* lone = __zv_cache2_create(sizeof(zv_cache2));
    ASSERT_NE(lone, nullptr);
    zv_cache2_destroy(lone);
}

TEST_F(CacheRingTest, RecordTooSmallForItsLinkIsRefused)
{
    EXPECT_EQ(__zv_cache2_create(sizeof(zv_cache)), nullptr);
}

} // namespace
