// User data of gadgets and the event store of objects.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "zv_buffer.h"
#include "zv_list.h"
#include "zv_trace.h"

namespace {

TEST(UserdataTest, FreshGadgetHasNone)
{
    zv_gadget* g = (zv_gadget*)zv_type_new(&zv__gadget, 0);
    ASSERT_NE(g, nullptr);
    for (zv_u32_t i : {0u, 1u, 3u, 1000u, 0xFFFFFFFFu})
        EXPECT_EQ(zv_gadget_userdata(g, i), nullptr) << i;
    EXPECT_EQ(g->userdatas, nullptr);
    zv_type_delete(g);
    EXPECT_EQ(zv_gadget_userdata(nullptr, 0), nullptr);
}

TEST(UserdataTest, SetAndGet)
{
    struct Step {
        zv_u32_t index;
        zv_ptr_t value;
    };
    struct Case {
        const char* what;
        std::vector<Step> sets;
        std::vector<Step> expect; // index -> value read back
        zv_u32_t size;            // bytes of the user-data buffer afterwards
    } const cases[] = {
        {"index 3 first", {{3, ZV_P(0x33)}}, {{3, ZV_P(0x33)}, {4, nullptr}, {100, nullptr}}, 4 * sizeof(zv_ptr_t)},
        {"in order", {{0, ZV_P(1)}, {1, ZV_P(2)}, {2, ZV_P(3)}}, {{0, ZV_P(1)}, {1, ZV_P(2)}, {2, ZV_P(3)}, {3, nullptr}},
         3 * sizeof(zv_ptr_t)},
        {"overwrite inside", {{2, ZV_P(5)}, {0, ZV_P(6)}, {2, ZV_P(7)}}, {{0, ZV_P(6)}, {2, ZV_P(7)}},
         3 * sizeof(zv_ptr_t)},
        {"NULL stored", {{1, ZV_P(9)}, {1, nullptr}}, {{1, nullptr}}, 2 * sizeof(zv_ptr_t)},
        {"full pointer width", {{0, ZV_P(UINTPTR_MAX)}}, {{0, ZV_P(UINTPTR_MAX)}}, sizeof(zv_ptr_t)},
        {"far index", {{1000, ZV_P(0xABC)}, {5, ZV_P(0xDEF)}}, {{1000, ZV_P(0xABC)}, {5, ZV_P(0xDEF)}, {1001, nullptr}},
         1001 * sizeof(zv_ptr_t)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Any kind carries user data; use an object to cover the derived path.
        zv_object* o = (zv_object*)zv_type_new(&zv__object, 0);
        ASSERT_NE(o, nullptr);
        zv_gadget* g = &o->gadget;
        for (const Step& s : c.sets)
            EXPECT_TRUE(zv_gadget_set_userdata(g, s.index, s.value)) << s.index;
        for (const Step& s : c.expect)
            EXPECT_EQ(zv_gadget_userdata(g, s.index), s.value) << s.index;
        ASSERT_NE(g->userdatas, nullptr);
        EXPECT_EQ(zv_buffer_size(g->userdatas), c.size);
        EXPECT_EQ(g->userdatas->step, 8u);
        zv_type_delete(o); // deletes the buffer too (the sanitizer build checks)
    }
}

TEST(UserdataTest, IndexBeyondThirtyTwoBitsIsRefused)
{
    zv_gadget* g = (zv_gadget*)zv_type_new(&zv__gadget, 0);
    ASSERT_NE(g, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(zv_gadget_set_userdata(g, 0xFFFFFFFFu, ZV_P(1)));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Range error"), std::string::npos);
    EXPECT_EQ(zv_gadget_userdata(g, 0xFFFFFFFFu), nullptr);
    zv_type_delete(g);
}

TEST(UserdataTest, EventStore)
{
    zv_object* o = (zv_object*)zv_type_new(&zv__object, 0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->events, nullptr);
    ASSERT_TRUE(zv_object_init_events(o));
    auto* first = o->events;
    ASSERT_NE(first, nullptr);
    // The store begins with its list: empty, node data size 0.
    zv_list* list = (zv_list*)first;
    EXPECT_EQ(zv_type_get(list), &zv__list);
    EXPECT_EQ(list->count, 0u);
    EXPECT_EQ(list->data_size, 0u);

    ASSERT_TRUE(zv_object_init_events(o)); // a second call keeps the first store
    EXPECT_EQ(o->events, first);
    zv_type_delete(o); // releases the store (the sanitizer build checks)
}

TEST(UserdataDeathTest, NullGadget)
{
    EXPECT_DEATH(zv_gadget_set_userdata(nullptr, 0, nullptr), "\\(gadget\\) assertion failed");
    EXPECT_DEATH(zv_object_init_events(nullptr), "\\(object\\) assertion failed");
}

} // namespace
