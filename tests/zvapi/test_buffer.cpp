// Byte buffer: capacities in power-of-two steps, owned versus referred bytes,
// insertion and erasure at the edges.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "trace_capture.h"
#include "zv_buffer.h"
#include "zv_trace.h"

namespace {

// Takes exactly the buffer's size in bytes, with no terminator needed, and returns a copy that
// stays valid after the buffer reallocates or is deleted.
std::string bytes(const zv_buffer* b)
{
    return std::string((const char*)zv_buffer_data(b), zv_buffer_size(b));
}

// Buffers are made by the library's own allocator functions, so they must go back through
// zv_type_delete, not plain delete. unique_ptr skips the call for a null pointer, so a failed
// zv_buffer_new is fine to hold.
struct BufferDeleter {
    void operator()(zv_buffer* b) const { zv_type_delete(b); }
};
using BufferPtr = std::unique_ptr<zv_buffer, BufferDeleter>;

// Empty content skips zv_buffer_set_data, so the buffer starts with no storage at all: null data
// and capacity 0. The checks are non-fatal because gtest's ASSERT macros need a void function;
// hence the explicit test of b before it is used.
BufferPtr make(zv_u32_t step, const std::string& content = "")
{
    BufferPtr b(zv_buffer_new(step));
    EXPECT_NE(b, nullptr);
    if (b && !content.empty()) {
        EXPECT_NE(zv_buffer_set_data(b.get(), content.data(), (zv_u32_t)content.size()), nullptr);
    }
    return b;
}

TEST(BufferTest, StepRoundsUpToAPowerOfTwo)
{
    struct {
        zv_u32_t step;
        // The step is first rounded up to a power of two, and the capacity is then the smallest
        // multiple of it that holds the bytes: step 5 acts as 8, so 9 bytes take 16.
        zv_u32_t step_used;
        zv_u32_t bytes;
        zv_u32_t capacity;
    } cases[] = {
        {8, 8, 1, 8},
        {8, 8, 8, 8},
        {8, 8, 9, 16},
        {5, 8, 1, 8},   // not a power of two: behaves as 8
        {5, 8, 9, 16},
        {3, 4, 5, 8},
        {1000, 1024, 1, 1024},
        {1, 1, 3, 3},
        {4096, 4096, 4097, 8192},
        {0x80000000u, 0x80000000u, 1, 0x80000000u},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", " << c.bytes << " bytes");
        BufferPtr b = make(c.step);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->step, c.step_used);
        if (c.capacity >= 0x10000000u) // only the step matters; no need to allocate 2 GiB
            continue;
        std::string data(c.bytes, 'x');
        ASSERT_NE(zv_buffer_set_data(b.get(), data.data(), c.bytes), nullptr);
        EXPECT_EQ(zv_buffer_max(b.get()), c.capacity);
        EXPECT_EQ(zv_buffer_size(b.get()), c.bytes);
        EXPECT_EQ(bytes(b.get()), data);
    }
}

TEST(BufferTest, DefaultsAndBadSteps)
{
    BufferPtr b((zv_buffer*)zv_type_new(&zv__buffer, 0));
    ASSERT_NE(b, nullptr);
    // With no step parameter the step is 4096, yet nothing is allocated until data arrives.
    EXPECT_EQ(b->step, 4096u);
    EXPECT_EQ(zv_buffer_data(b.get()), nullptr);
    EXPECT_EQ(zv_buffer_size(b.get()), 0u);
    EXPECT_EQ(zv_buffer_max(b.get()), 0u);
    EXPECT_EQ(b->allocated, 0u);

    for (zv_u32_t step : {0u, 0x80000001u}) { // zero, or no 32-bit power of two above it
        // A fresh capture for each step, so the message from the first refusal cannot satisfy the
        // check for the second.
        TraceCapture cap;
        EXPECT_EQ(zv_buffer_new(step), nullptr) << step;
        EXPECT_TRUE(cap.has("Parameter error"));
    }
}

TEST(BufferTest, ResizeKeepsStepMultiplesAndCutsSize)
{
    BufferPtr b = make(16, "0123456789abcdefXYZ"); // 19 bytes, capacity 32
    EXPECT_EQ(zv_buffer_max(b.get()), 32u);
    struct {
        zv_u32_t size;
        zv_u32_t capacity;
        const char* content;
    } steps[] = {
        {17, 32, "0123456789abcdefXYZ"}, // same capacity: nothing happens
        {40, 48, "0123456789abcdefXYZ"},
        {5, 16, "0123456789abcdef"},     // size cut to the new capacity
    };
    // The rows run in order on one buffer, each starting from what the previous one left. Going
    // down to 5 gives capacity 16, so the 19 bytes lose their last three; the size is cut to the
    // capacity, not to the 5 asked for.
    for (auto& s : steps) {
        SCOPED_TRACE(s.size);
        zv_ptr_t data = zv_buffer_resize(b.get(), s.size);
        EXPECT_EQ(data, zv_buffer_data(b.get()));
        EXPECT_EQ(zv_buffer_max(b.get()), s.capacity);
        EXPECT_EQ(bytes(b.get()), s.content);
    }
    EXPECT_EQ(zv_buffer_resize(b.get(), 0), nullptr); // no storage left, and nothing to report
    EXPECT_EQ(zv_buffer_size(b.get()), 0u);
    EXPECT_EQ(zv_buffer_max(b.get()), 0u);
    // Raising works from no storage too: 10 rounds up to one step of 16.
    zv_ptr_t raised = zv_buffer_resize_raise(b.get(), 10);
    EXPECT_EQ(raised, zv_buffer_data(b.get()));
    EXPECT_EQ(zv_buffer_max(b.get()), 16u);
}

// A capacity that would need more than 32 bits is refused before anything
// is allocated or moved, and the buffer stays as it was.
TEST(BufferTest, CapacitiesBeyond4GiBAreRefused)
{
    BufferPtr b = make(4096, "abc");
    TraceCapture cap;
    EXPECT_EQ(zv_buffer_resize(b.get(), 0xFFFFFFFFu), nullptr); // rounds up to 4 GiB
    // Position plus length is 0x100000003, which wraps to 3 in 32 bits. A wrapped sum would seem
    // to fit the 4096 bytes already there and let the copy run far outside them.
    EXPECT_EQ(zv_buffer_insert2(b.get(), 0xFFFFFFF0u, "0123456789abcdefXYZ", 19), nullptr);
    EXPECT_TRUE(cap.has("Not enough memory"));
    EXPECT_EQ(bytes(b.get()), "abc");
    EXPECT_EQ(zv_buffer_max(b.get()), 4096u);
}

TEST(BufferTest, ReferThenSetDataOwnsAFreshCopy)
{
    // Starting with owned storage makes the refer call replace it, not merely fill an empty
    // buffer.
    BufferPtr b = make(16, std::string(40, 'o'));
    static const char outside[] = "outside bytes";
    EXPECT_EQ(zv_buffer_refer_data(b.get(), outside, 7), outside);
    // Referred bytes show as allocated 0 and capacity 0, while the size still counts them.
    // Capacity therefore speaks only of storage the buffer owns.
    EXPECT_EQ(b->allocated, 0u);
    EXPECT_EQ(zv_buffer_max(b.get()), 0u);
    EXPECT_EQ(bytes(b.get()), "outside");

    ASSERT_NE(zv_buffer_set_data(b.get(), "0123456789", 10), nullptr);
    EXPECT_EQ(b->allocated, 1u);
    EXPECT_EQ(zv_buffer_max(b.get()), 16u);
    EXPECT_NE((const void*)zv_buffer_data(b.get()), (const void*)outside);
    EXPECT_EQ(bytes(b.get()), "0123456789");
    EXPECT_STREQ(outside, "outside bytes");
}

TEST(BufferTest, ResizeOfReferredBytesCopiesThem)
{
    BufferPtr b = make(4);
    static const char outside[] = "abcdefghij";
    zv_buffer_refer_data(b.get(), outside, 10);
    // The request for 6 rounds up to 8 with step 4, so the owned copy keeps 8 of the 10 referred
    // bytes.
    ASSERT_NE(zv_buffer_resize(b.get(), 6), nullptr);
    EXPECT_EQ(b->allocated, 1u);
    EXPECT_EQ(zv_buffer_max(b.get()), 8u);
    EXPECT_EQ(bytes(b.get()), "abcdefgh");
}

TEST(BufferTest, Insert)
{
    struct {
        const char* before;
        zv_u32_t pos;
        const char* data;
        const char* after;
        // Capacity grows only when the sum needs it: 6 + 2 just fits in 8, while 6 + 3 = 9 takes a
        // second step.
        zv_u32_t capacity; // step 8
    } cases[] = {
        {"abcdef", 2, "XY", "abXYcdef", 8},
        {"abcdef", 0, "XYZ", "XYZabcdef", 16},
        {"abcdef", 6, "XY", "abcdefXY", 8},
        {"", 0, "XY", "XY", 8},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.after);
        BufferPtr b = make(8, c.before);
        ASSERT_NE(zv_buffer_insert2(b.get(), c.pos, c.data, (zv_u32_t)strlen(c.data)), nullptr);
        EXPECT_EQ(bytes(b.get()), c.after);
        EXPECT_EQ(zv_buffer_max(b.get()), c.capacity);
    }
}

TEST(BufferTest, InsertBeyondTheEndLeavesAGap)
{
    BufferPtr b = make(8);
    ASSERT_NE(zv_buffer_insert2(b.get(), 20, "WXYZ", 4), nullptr);
    EXPECT_EQ(zv_buffer_size(b.get()), 24u);
    EXPECT_EQ(zv_buffer_max(b.get()), 24u);
    EXPECT_EQ(std::string((char*)zv_buffer_data(b.get()) + 20, 4), "WXYZ");

    BufferPtr c = make(8, "ab");
    ASSERT_NE(zv_buffer_insert2(c.get(), 5, "Z", 1), nullptr);
    // The size runs to the end of the inserted byte, 5 + 1, so it also counts the gap at offsets 2
    // to 4. The gap's contents are not checked here.
    EXPECT_EQ(zv_buffer_size(c.get()), 6u);
    EXPECT_EQ(zv_buffer_data(c.get())[5], 'Z');
}

TEST(BufferTest, InsertNothingReturnsNull)
{
    BufferPtr b = make(8, "abc");
    TraceCapture cap;
    // Null also comes back for an insertion of nothing, so a caller cannot take null alone as a
    // failure; the empty trace tells the two apart.
    EXPECT_EQ(zv_buffer_insert2(b.get(), 1, "x", 0), nullptr);
    EXPECT_EQ(cap.text(), "");
    EXPECT_EQ(bytes(b.get()), "abc");
}

// Bytes taken from the buffer itself while it grows and shifts.
TEST(BufferTest, InsertFromItsOwnBytes)
{
    BufferPtr b = make(1, "abcd"); // capacity exactly 4: any insertion reallocates
    // The source is the whole old content: "a", then "abcd", then the shifted "bcd". Reading it
    // through the old pointer after the reallocation would touch freed memory.
    ASSERT_NE(zv_buffer_insert2(b.get(), 1, zv_buffer_data(b.get()), 4), nullptr);
    EXPECT_EQ(bytes(b.get()), "aabcdbcd");
    ASSERT_NE(zv_buffer_append(b.get(), zv_buffer_data(b.get()) + 6, 2), nullptr);
    EXPECT_EQ(bytes(b.get()), "aabcdbcdcd");

    // With room to spare nothing is reallocated, but the tail the bytes come
    // from still moves up before they are copied in.
    BufferPtr r = make(16, "abcdef");
    // The source "de" at offset 3 moves to offset 5 when the tail shifts by two. Copying from the
    // old offset would pick up "bc" and give "abcbcdef".
    ASSERT_NE(zv_buffer_insert2(r.get(), 1, zv_buffer_data(r.get()) + 3, 2), nullptr);
    EXPECT_EQ(zv_buffer_max(r.get()), 16u);
    EXPECT_EQ(bytes(r.get()), "adebcdef");
}

TEST(BufferTest, Erase)
{
    struct {
        zv_u32_t pos;
        zv_u32_t len;
        // Null is returned only for a position beyond the size; erasing everything still returns
        // the storage pointer.
        bool returns_data;
        const char* after;
    } cases[] = {
        {6, 1, true, "abcdef"}, // at the size: nothing changes
        {7, 1, false, "abcdef"}, // beyond the size
        {4, 10, true, "abcd"},  // past the end truncates
        {4, 2, true, "abcd"},
        {1, 2, true, "adef"},
        {0, 6, true, ""},
        {0, 0xFFFFFFFFu, true, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos << "+" << c.len);
        BufferPtr b = make(8, "abcdef");
        zv_ptr_t r = zv_buffer_erase(b.get(), c.pos, c.len);
        EXPECT_EQ(r, c.returns_data ? (zv_ptr_t)zv_buffer_data(b.get()) : nullptr);
        EXPECT_EQ(bytes(b.get()), c.after);
        EXPECT_EQ(zv_buffer_max(b.get()), 8u); // never shrinks
    }
}

TEST(BufferTest, EraseInsideReferredBytesLeavesThemAlone)
{
    static const char outside[] = "abcdef";
    BufferPtr b = make(8);
    zv_buffer_refer_data(b.get(), outside, 6);
    // Closing the gap means moving bytes, which must not happen in memory the buffer does not own,
    // so it first takes its own copy.
    ASSERT_NE(zv_buffer_erase(b.get(), 1, 2), nullptr);
    EXPECT_EQ(bytes(b.get()), "adef");
    EXPECT_EQ(b->allocated, 1u);
    EXPECT_STREQ(outside, "abcdef");

    // Cutting the tail needs no copy.
    zv_buffer_refer_data(b.get(), outside, 6);
    EXPECT_EQ(zv_buffer_erase(b.get(), 3, 3), (zv_ptr_t)outside);
    EXPECT_EQ(bytes(b.get()), "abc");
}

TEST(BufferTest, CopyCopiesOwnedAndRefersToReferred)
{
    BufferPtr src = make(32, "owned");
    BufferPtr dst = make(8, "previous contents");
    ASSERT_NE(zv_buffer_copy(dst.get(), src.get()), nullptr);
    // The copy takes over the source's step as well, replacing the 8 that dst was made with.
    EXPECT_EQ(dst->step, 32u);
    EXPECT_EQ(dst->allocated, 1u);
    EXPECT_NE(zv_buffer_data(dst.get()), zv_buffer_data(src.get()));
    EXPECT_EQ(bytes(dst.get()), "owned");

    static const char outside[] = "referred";
    zv_buffer_refer_data(src.get(), outside, 8);
    // Both buffers now point at the same outside bytes, which must outlive them.
    EXPECT_EQ(zv_buffer_copy(dst.get(), src.get()), (zv_ptr_t)outside);
    EXPECT_EQ(dst->allocated, 0u);
    EXPECT_EQ(bytes(dst.get()), "referred");
}

TEST(BufferTest, Copy2TakesTheSourceSize)
{
    BufferPtr src = make(8, "0123456789"); // capacity 16
    struct {
        zv_u32_t size;
    } cases[] = {{16}, {100}, {10}, {3}}; // 3 is below the source size: still whole
    for (auto& c : cases) {
        SCOPED_TRACE(c.size);
        BufferPtr dst = make(8);
        ASSERT_NE(zv_buffer_copy2(dst.get(), src.get(), c.size), nullptr);
        EXPECT_EQ(bytes(dst.get()), "0123456789");
        // A requested size of 3 must not leave ten bytes recorded over a smaller block.
        EXPECT_LE(zv_buffer_size(dst.get()), zv_buffer_max(dst.get()));
    }
}

TEST(BufferTest, InlineHelpers)
{
    BufferPtr b = make(4);
    for (char c : std::string("hello"))
        ASSERT_NE(zv_buffer_push_back(b.get(), (zv_u8_t)c), nullptr);
    EXPECT_EQ(bytes(b.get()), "hello");
    // The fifth push outgrows the first step of 4 and adds another.
    EXPECT_EQ(zv_buffer_max(b.get()), 8u);
    EXPECT_EQ(*zv_buffer_data_at(b.get(), 4), 'o');
    // The size itself is already out of range for an index, unlike for an insert or erase
    // position.
    EXPECT_EQ(zv_buffer_data_at(b.get(), 5), nullptr);

    __zv_buffer_erase(b.get(), 1, 3);
    EXPECT_EQ(bytes(b.get()), "ho");
    // 1 + 2 exceeds the size of 2. The assertion fires in the death test's child process, so the
    // buffer here still holds "ho" for the next call. The pattern matches the expression text the
    // hook in main prints on standard error.
    EXPECT_DEATH(__zv_buffer_erase(b.get(), 1, 2), "pos \\+ len <= buffer->size");
    __zv_buffer_erase(b.get(), 1, 1); // a range ending exactly at the size is allowed
    EXPECT_EQ(bytes(b.get()), "h");

    // Clearing drops only the size; the storage stays for reuse.
    zv_ptr_t data = zv_buffer_clear(b.get());
    EXPECT_EQ(data, zv_buffer_data(b.get()));
    EXPECT_EQ(zv_buffer_size(b.get()), 0u);
    EXPECT_EQ(zv_buffer_max(b.get()), 8u);
}

} // namespace
