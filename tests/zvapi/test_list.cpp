// Ring lists: order through the array and the ring, failures that leave the
// list unchanged, and walks that remove the node they are given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trace_capture.h"
#include "zv_list.h"
#include "zv_trace.h"

namespace {

// The array must name the ring's nodes in ring order, in both directions.
void expect_consistent(zv_list* list)
{
    // The head is a sentinel in the ring, so it is the expected predecessor of the first node.
    zv_u32_t i = 0;
    zv_link* prev = &list->head;
    for (zv_link* l = list->head.next; l != &list->head; l = l->next, i++) {
        // Checked before nodes[i] is read. It also ends the walk after count steps if a damaged
        // ring never returns to the head.
        ASSERT_LT(i, list->count);
        EXPECT_EQ(l->prev, prev);
        EXPECT_EQ((zv_link*)list->nodes[i], l) << "index " << i;
        prev = l;
    }
    // For an empty list prev is still the head, so this requires the head to point back to itself.
    EXPECT_EQ(list->head.prev, prev);
    // Catches a ring that closes before all counted nodes were seen.
    EXPECT_EQ(i, list->count);
    if (list->count == 0) {
        EXPECT_TRUE(zv_link_is_empty(&list->head));
    }
}

// Goes through the array and takes the first payload byte of each node as a character.
std::string by_index(zv_list* list)
{
    std::string s;
    for (zv_u32_t i = 0; i < zv_list_count(list); i++)
        s += *(char*)zv_list_at(list, i);
    return s;
}

// Traversal callback: param is the string being built, and returning ZV_TRUE keeps the walk going.
zv_bool_t append_char(zv_list*, zv_list_node* node, zv_ptr_t param)
{
    *(std::string*)param += (char)node->data[0];
    return ZV_TRUE;
}

// A null result means that no callback stopped the walk, so the text covers the whole ring.
std::string by_ring(zv_list* list)
{
    std::string s;
    EXPECT_EQ(zv_list_traverse(list, append_char, &s), nullptr);
    return s;
}

// Gives each test an empty list of one-byte items. TearDown checks the array against the ring
// before deleting, so a test must leave its list in a consistent state.
class ListTest : public ::testing::Test {
protected:
    void SetUp() override { list = zv_list_new(1); ASSERT_NE(list, nullptr); }
    void TearDown() override
    {
        expect_consistent(list);
        zv_type_delete(list);
    }
    // Passes the address of its own parameter, which is gone after the call, so the list has to
    // copy the byte.
    zv_list_node* push(char c) { return zv_list_push_back(list, &c); }
    zv_list* list = nullptr;
};

TEST(ListConstructTest, DataSizeParameter)
{
    // The parameters are an identifier followed by its value, ended by 0. With none given the data
    // size is 0.
    struct {
        zv_list* list;
        zv_u32_t data_size;
    } cases[] = {
        {(zv_list*)zv_type_new(&zv__list, 0), 0},
        {(zv_list*)zv_type_new(&zv__list, zv__list_param_data_size, ZV_P(16), 0), 16},
        {zv_list_new(7), 7},
    };
    for (auto& c : cases) {
        ASSERT_NE(c.list, nullptr);
        EXPECT_EQ(zv_list_data_size(c.list), c.data_size);
        EXPECT_TRUE(zv_list_is_empty(c.list));
        // The array does not exist until a node is added.
        EXPECT_EQ(c.list->nodes, nullptr);
        EXPECT_TRUE(zv_link_is_empty(&c.list->head));
        zv_type_delete(c.list);
    }
}

TEST_F(ListTest, NodeAtEmptyPrintsOnlyDebug)
{
    {
        TraceCapture cap;
        EXPECT_EQ(zv_list_node_at(list, 0), nullptr);
        EXPECT_EQ(cap.text(), "");
    }
    TraceCapture cap(ZV_TRACE_LEVEL_DEBUG);
    EXPECT_EQ(zv_list_node_at(list, 0), nullptr);
    EXPECT_TRUE(cap.has("zv_list_node_at: list is empty"));
}

TEST_F(ListTest, NodeAtRange)
{
    push('a');
    push('b');
    TraceCapture cap;
    // With two nodes, index 2 equals the count and is the first one out of range for reading.
    EXPECT_EQ(zv_list_node_at(list, 2), nullptr);
    EXPECT_TRUE(cap.has("zv_list_node_at: Range error"));
    EXPECT_EQ(zv_list_node_at(list, 1), list->nodes[1]);
}

// Each step inserts at an index; the order read by index and by walking the
// ring must agree after every step.
TEST_F(ListTest, InsertAtIndexKeepsArrayAndRingInStep)
{
    struct {
        zv_u32_t index;
        char c;
        const char* after;
    } steps[] = {
        {0, 'a', "a"},       // index 0 of an empty list
        {1, 'b', "ab"},      // index == count
        {1, 'c', "acb"},     // middle
        {0, 'd', "dacb"},    // front
        {4, 'e', "dacbe"},   // back
        {3, 'f', "dacfbe"},  // middle, nearer the back
    };
    // The steps build on one another, so their order matters: 'f' at index 3 of "dacbe" goes
    // before 'b' and gives "dacfbe".
    for (auto& s : steps) {
        SCOPED_TRACE(s.after);
        zv_list_node* node = zv_list_insert(list, s.index, &s.c);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(zv_list_node_at(list, s.index), node);
        EXPECT_EQ(by_index(list), s.after);
        EXPECT_EQ(by_ring(list), s.after);
        expect_consistent(list);
    }
}

TEST_F(ListTest, InsertBeyondCountFailsAndLeavesListAlone)
{
    push('a');
    char c = 'z';
    TraceCapture cap;
    // Inserting accepts indexes 0 to count. With one node, 1 would append and 2 is the first to be
    // refused.
    EXPECT_EQ(zv_list_insert(list, 2, &c), nullptr);
    EXPECT_TRUE(cap.has("Range error"));
    EXPECT_EQ(by_index(list), "a");
}

TEST_F(ListTest, InsertBeforeItemTakesItsIndex)
{
    push('a');
    zv_list_node* item = push('b');
    push('c');
    char c = 'X';
    zv_list_node* node = zv_list_node_create(&c, 1);
    // On success the list takes the node over, and deleting the list in TearDown releases it.
    ASSERT_TRUE(zv_list_insert_node2(list, item, node));
    EXPECT_EQ(zv_list_node_at(list, 1), node);
    EXPECT_EQ(zv_list_node_at(list, 2), item);
    EXPECT_EQ(by_ring(list), "aXbc");

    // An item of another list is not found; the node stays the caller's.
    zv_list* other = zv_list_new(1);
    zv_list_node* foreign = zv_list_push_back(other, &c);
    zv_list_node* lone = zv_list_node_create(&c, 1);
    TraceCapture cap;
    EXPECT_FALSE(zv_list_insert_node2(list, foreign, lone));
    EXPECT_TRUE(cap.has("zv_list_insert_node2: not find cache"));
    // The link must still be empty, because zv_list_node_destroy refuses a linked node.
    EXPECT_TRUE(zv_link_is_empty(&lone->link));
    EXPECT_EQ(by_ring(list), "aXbc");
    EXPECT_TRUE(zv_list_node_destroy(lone));
    zv_type_delete(other);
}

TEST_F(ListTest, PushFrontAndBackNodes)
{
    struct {
        bool front;
        char c;
    } ops[] = {{false, 'b'}, {true, 'a'}, {false, 'c'}, {true, '0'}};
    // The text grows as "b", "ab", "abc", "0abc".
    for (auto& op : ops) {
        zv_list_node* node = zv_list_node_create(&op.c, 1);
        ASSERT_TRUE(op.front ? zv_list_push_front_node(list, node) : zv_list_push_back_node(list, node));
    }
    EXPECT_EQ(by_index(list), "0abc");
    EXPECT_EQ(by_ring(list), "0abc");
}

TEST_F(ListTest, TakeTwiceAndDestroyLinked)
{
    push('a');
    zv_list_node* b = push('b');
    push('c');

    {
        TraceCapture cap;
        // The refusal must leave the node in place, which the index check below confirms.
        EXPECT_FALSE(zv_list_node_destroy(b));
        EXPECT_TRUE(cap.has("zv_list_node_destroy: link is not empty"));
        EXPECT_EQ(zv_list_node_at(list, 1), b);
    }
    // Taking unlinks the node and hands it to the caller, who destroys it further down, after the
    // second attempt has used it.
    ASSERT_TRUE(zv_list_take_node(list, b));
    EXPECT_EQ(by_index(list), "ac");
    expect_consistent(list);
    {
        TraceCapture cap;
        // The node's link is now empty, which is reported as "no item" and not as a failed search.
        EXPECT_FALSE(zv_list_take_node(list, b));
        EXPECT_TRUE(cap.has("zv_list_take_node: no item"));
        EXPECT_EQ(by_index(list), "ac");
    }
    EXPECT_TRUE(zv_list_node_destroy(b));

    // The newest node is taken from the end of the array.
    zv_list_node* last = zv_list_take_at(list, 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->data[0], 'c');
    EXPECT_TRUE(zv_list_node_destroy(last));
    // Unlike zv_list_take_at, this hands no node back, so there is nothing left to destroy.
    EXPECT_TRUE(zv_list_remove_at(list, 0));
    EXPECT_TRUE(zv_list_is_empty(list));

    TraceCapture cap;
    zv_list_node* lone = zv_list_node_create(nullptr, 1);
    EXPECT_FALSE(zv_list_take_node(list, lone));
    EXPECT_TRUE(cap.has("no item"));
    EXPECT_TRUE(zv_list_node_destroy(lone));
}

// A node is found wherever it stands: at either end, next to them, and
// where a search from both ends meets, in lists of odd and even length.
TEST(ListTakeTest, NodeAtEveryPlace)
{
    const std::string all = "abcdefg";
    for (size_t size : {1u, 2u, 3u, 6u, 7u}) {
        for (size_t at = 0; at < size; at++) {
            SCOPED_TRACE("size " + std::to_string(size) + ", at " + std::to_string(at));
            zv_list* list = zv_list_new(1);
            std::vector<zv_list_node*> nodes;
            for (size_t i = 0; i < size; i++)
                nodes.push_back(zv_list_push_back(list, (zv_ptr_t)&all[i]));
            ASSERT_TRUE(zv_list_take_node(list, nodes[at]));
            // The expected text is the same prefix with one letter dropped: size 3 and place 1
            // turn "abc" into "ac".
            std::string left = all.substr(0, size);
            left.erase(at, 1);
            EXPECT_EQ(by_index(list), left);
            expect_consistent(list);
            // A taken node no longer belongs to the list, so deleting the list would not release
            // it.
            EXPECT_TRUE(zv_list_node_destroy(nodes[at]));
            zv_type_delete(list);
        }
    }
}

TEST_F(ListTest, TakeFromTheWrongList)
{
    zv_list_node* a = push('a');
    zv_list* other = zv_list_new(1);
    char c = 'x';
    zv_list_push_back(other, &c);

    TraceCapture cap;
    // The node is linked, so it is not rejected as "no item"; the search through the other list
    // has to fail instead. Neither list may change.
    EXPECT_FALSE(zv_list_take_node(other, a));
    EXPECT_TRUE(cap.has("zv_list_take_node: not find cache"));
    EXPECT_EQ(by_index(other), "x");
    EXPECT_EQ(zv_list_node_at(list, 0), a);
    expect_consistent(other);
    zv_type_delete(other);
}

TEST_F(ListTest, SetNodeData)
{
    zv_list_node* node = push('a');
    char c = 'q';
    EXPECT_TRUE(zv_list_set_node_data(list, node, &c));
    EXPECT_EQ(by_index(list), "q");

    zv_list* bare = zv_list_new(0);
    TraceCapture cap(ZV_TRACE_LEVEL_WARNING);
    // A data size of 0 does not say how many bytes to copy, so the call is refused.
    EXPECT_FALSE(zv_list_set_node_data(bare, node, &c));
    EXPECT_TRUE(cap.has("zv_list_set_node_data: list data size = 0"));
    zv_type_delete(bare);
}

TEST_F(ListTest, CopyAndClone)
{
    for (char c : std::string("xyz"))
        push(c);

    zv_list* bare = zv_list_new(0);
    char keep = 'k';
    // The size is passed explicitly because the list has no data size of its own.
    zv_list_push_back2(bare, &keep, 1);
    // The destination comes first. A refused copy must leave its items and data size as they were.
    EXPECT_FALSE(zv_list_copy(list, bare)); // nothing to copy from a data size 0 list
    EXPECT_EQ(by_index(list), "xyz");
    EXPECT_EQ(zv_list_data_size(list), 1u);

    // The copy replaces the item 'k' and also takes over the source's data size.
    ASSERT_TRUE(zv_list_copy(bare, list));
    EXPECT_EQ(zv_list_data_size(bare), 1u);
    EXPECT_EQ(by_index(bare), "xyz");
    // The nodes must be separate ones, since both lists are deleted on their own.
    EXPECT_NE(zv_list_node_at(bare, 0), zv_list_node_at(list, 0));
    expect_consistent(bare);

    // Copying a list onto itself keeps it.
    EXPECT_TRUE(zv_list_copy(list, list));
    EXPECT_EQ(by_index(list), "xyz");

    zv_list* clone = zv_list_clone(list);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(by_ring(clone), "xyz");
    zv_type_delete(clone);
    zv_type_delete(bare);
}

// Records the letter before the removal, because the node must not be read afterwards.
zv_bool_t remove_vowels(zv_list* list, zv_list_node* node, zv_ptr_t param)
{
    *(std::string*)param += (char)node->data[0];
    if (std::string("aeiou").find((char)node->data[0]) != std::string::npos) {
        EXPECT_TRUE(zv_list_remove_node(list, node));
    }
    return ZV_TRUE;
}

// Returning ZV_FALSE stops the walk, and zv_list_traverse then returns the node it stopped at.
zv_bool_t stop_at_param(zv_list*, zv_list_node* node, zv_ptr_t param)
{
    return node->data[0] == *(char*)param ? ZV_FALSE : ZV_TRUE;
}

TEST_F(ListTest, TraverseSurvivesRemovingTheCurrentNode)
{
    for (char c : std::string("abecido"))
        push(c);
    std::string seen;
    // The first and last nodes are among those removed, so the walk must not depend on the current
    // node's links once the callback returns.
    EXPECT_EQ(zv_list_traverse(list, remove_vowels, &seen), nullptr);
    EXPECT_EQ(seen, "abecido");
    EXPECT_EQ(by_index(list), "bcd");
    expect_consistent(list);

    char stop = 'c';
    EXPECT_EQ(zv_list_traverse(list, stop_at_param, &stop), zv_list_node_at(list, 1));
}

TEST_F(ListTest, ClearEmptiesAndListIsReusable)
{
    for (char c : std::string("abc"))
        push(c);
    zv_list_clear(list);
    EXPECT_EQ(zv_list_count(list), 0u);
    // Clearing brings back the state of a new list, with no array, and the push below must build
    // it again.
    EXPECT_EQ(list->nodes, nullptr);
    expect_consistent(list);
    push('d');
    EXPECT_EQ(by_ring(list), "d");
}

TEST_F(ListTest, EmbeddedListInit)
{
    zv_list embedded;
    ASSERT_TRUE(zv_list_init(&embedded, 2));
    // This flag is 0 because the list lives on the stack, where zv_type_delete must not free it.
    EXPECT_EQ(embedded.super.header.allocated, 0u);
    zv_list_push_back(&embedded, (zv_ptr_t) "hi");
    // Two bytes were stored, without the literal's NUL, so the length has to be given here.
    EXPECT_EQ(std::string((char*)zv_list_at(&embedded, 0), 2), "hi");
    zv_type_delete(&embedded); // destroys the nodes, leaves the memory
}

TEST_F(ListTest, DataNodeStepsBackFromPayload)
{
    zv_list_node* node = push('a');
    EXPECT_EQ(zv_list_data_node(zv_list_at(list, 0)), node);
}

TEST_F(ListTest, InsertingALinkedNodeIsFatal)
{
    zv_list_node* a = push('a');
    zv_list* other = zv_list_new(1);
    // The death test runs the call in a child process, so both lists here stay intact. The pattern
    // must appear in what the child writes to standard error.
    EXPECT_DEATH(zv_list_push_back_node(other, a), "zv_link_is_empty");
    zv_type_delete(other);
}

} // namespace
