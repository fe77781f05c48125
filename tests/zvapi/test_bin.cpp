// Bin container: ownership of children, reparenting, limits and dispatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zv_bin.h"
#include "zv_event.h"
#include "zv_trace.h"

namespace {

std::vector<zv_bin*> children(zv_bin* bin)
{
    std::vector<zv_bin*> out;
    for (zv_link* l = bin->children.next; l != &bin->children; l = l->next)
        out.push_back((zv_bin*)((zv_u8_t*)l - offsetof(zv_bin, sibling)));
    return out;
}

// Handlers that note which bin saw the event, so walks can be compared with
// the expected order. A bin's name is kept in its first user-data slot.
std::string g_visits;

const char* name_of(zv_ptr_t bin)
{
    return (const char*)zv_gadget_userdata((zv_gadget*)bin, 0);
}

zv_bool_t note_and_pass_on(zv_event* e)
{
    g_visits += name_of(e->object);
    return zv_bin_event_handler(e);
}

zv_bool_t note_and_refuse(zv_event* e)
{
    g_visits += name_of(e->object);
    return ZV_FALSE;
}

zv_bool_t note_and_answer_two(zv_event* e)
{
    g_visits += name_of(e->object);
    return (zv_bool_t)2; // not true either
}

class BinTest : public ::testing::Test {
protected:
    void SetUp() override { g_visits.clear(); }
    zv_bin* make(const char* name, zv_bin* parent, zv_event_handler_t handler = note_and_pass_on)
    {
        zv_bin* bin = (zv_bin*)zv_type_new(&zv__bin, zv__object_param_handler, ZV_P(handler), zv__bin_param_parent,
                                           ZV_P(parent), 0);
        EXPECT_NE(bin, nullptr);
        zv_gadget_set_userdata((zv_gadget*)bin, 0, (zv_ptr_t)name);
        return bin;
    }
};

TEST_F(BinTest, ChildJoinsAsNewestAndDiesWithItsParent)
{
    zv_bin* root = zv_bin_new(nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->object.handler, zv_bin_event_handler);
    EXPECT_EQ(root->parent, nullptr);
    zv_bin* a = zv_bin_new(root);
    zv_bin* b = zv_bin_new(root);
    zv_bin* b1 = zv_bin_new(b);
    EXPECT_EQ(children(root), (std::vector<zv_bin*>{a, b}));
    EXPECT_EQ(b1->parent, b);

    // An embedded bin shows that deleting its parent destroys it (and leaves
    // the memory alone); the heap children would show up as leaks.
    zv_bin embedded;
    ASSERT_TRUE(zv_bin_init(&embedded, b));
    EXPECT_EQ(children(b), (std::vector<zv_bin*>{b1, &embedded}));
    zv_type_delete(root);
    EXPECT_EQ(embedded.parent, nullptr);
    EXPECT_TRUE(zv_link_is_empty(&embedded.sibling));
}

TEST_F(BinTest, SetParent)
{
    zv_bin* p1 = zv_bin_new(nullptr);
    zv_bin* p2 = zv_bin_new(nullptr);
    zv_bin* b = zv_bin_new(p1);
    zv_bin* b1 = zv_bin_new(b);
    zv_object* not_a_bin = (zv_object*)zv_type_new(&zv__object, 0);

    EXPECT_FALSE(zv_bin_set_parent(b, b));
    EXPECT_EQ(b->parent, p1);

    // Under its own descendant a bin would cut its subtree into a loop.
    EXPECT_FALSE(zv_bin_set_parent(b, b1));
    EXPECT_FALSE(zv_bin_set_parent(p1, b1));
    EXPECT_EQ(b->parent, p1);
    EXPECT_EQ(children(p1), std::vector<zv_bin*>{b});

    EXPECT_TRUE(zv_bin_set_parent(b, p2));
    EXPECT_TRUE(children(p1).empty());
    EXPECT_EQ(children(p2), std::vector<zv_bin*>{b});

    EXPECT_TRUE(zv_bin_set_parent(b, (zv_bin*)not_a_bin)); // not a bin: detached
    EXPECT_EQ(b->parent, nullptr);
    EXPECT_TRUE(children(p2).empty());
    EXPECT_TRUE(zv_bin_set_parent(b, p1));
    EXPECT_TRUE(zv_bin_set_parent(b, nullptr));
    EXPECT_EQ(b->parent, nullptr);
    EXPECT_TRUE(zv_link_is_empty(&b->sibling));

    zv_type_delete(not_a_bin);
    zv_type_delete(b);
    zv_type_delete(p1);
    zv_type_delete(p2);
}

TEST_F(BinTest, ReparentEventMovesToTheEnd)
{
    zv_bin* p1 = zv_bin_new(nullptr);
    zv_bin* p2 = zv_bin_new(nullptr);
    zv_bin* a = zv_bin_new(p1);
    zv_bin* b = zv_bin_new(p1);
    zv_bin* c = zv_bin_new(p2);

    EXPECT_TRUE(zv_event_reparent_send(zv_object_handler(&a->object), a, p2));
    EXPECT_EQ(a->parent, p2);
    EXPECT_EQ(children(p1), std::vector<zv_bin*>{b});
    EXPECT_EQ(children(p2), (std::vector<zv_bin*>{c, a}));
    EXPECT_FALSE(zv_event_reparent_send(zv_object_handler(&a->object), a, a));

    zv_type_delete(p1);
    zv_type_delete(p2);
}

TEST_F(BinTest, LimitKeepsTheNewest)
{
    struct {
        zv_s32_t count;
        zv_u32_t deleted;
    } cases[] = {{2, 3}, {0, 5}, {5, 0}, {7, 0}, {-1, 5}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.count);
        zv_bin* root = zv_bin_new(nullptr);
        std::vector<zv_bin*> made;
        for (int i = 0; i < 5; i++)
            made.push_back(zv_bin_new(root));
        EXPECT_EQ(zv_bin_limit(root, c.count), c.deleted);
        std::vector<zv_bin*> kept(made.begin() + c.deleted, made.end());
        EXPECT_EQ(children(root), kept);
        zv_type_delete(root);
    }
}

TEST_F(BinTest, DestroyChildrenLeavesTheBin)
{
    zv_bin* root = make("r", nullptr);
    make("a", root);
    make("b", make("c", root));
    zv_bin_destroy_children(root);
    EXPECT_TRUE(zv_link_is_empty(&root->children));
    zv_type_delete(root);
}

// root ─ a ─ a1
//      │   └ a2
//      └ b ─ b1
class BinTreeTest : public BinTest {
protected:
    void SetUp() override
    {
        BinTest::SetUp();
        root = make("r", nullptr, zv_bin_event_handler);
        a = make("a", root);
        a1 = make("1", a);
        a2 = make("2", a);
        b = make("b", root);
        b1 = make("3", b);
    }
    void TearDown() override { zv_type_delete(root); }
    zv_bin *root, *a, *a1, *a2, *b, *b1;
};

TEST_F(BinTreeTest, DefaultHandlersReachEveryBin)
{
    zv_event e = {ZV_ET_USER, root};
    EXPECT_TRUE(zv_event_send(&e, zv_object_handler(&root->object)));
    EXPECT_EQ(g_visits, "a12b3");
    EXPECT_EQ(e.object, b1); // the last bin visited
}

TEST_F(BinTreeTest, DispatchStopsAtTheFirstRefusal)
{
    struct {
        zv_event_handler_t a2_handler;
        const char* visits;
    } cases[] = {
        {note_and_refuse, "a12"},
        {note_and_answer_two, "a12"},
        {note_and_pass_on, "a12b3"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.visits);
        g_visits.clear();
        a2->object.handler = c.a2_handler;
        zv_event e = {ZV_ET_USER, root};
        EXPECT_EQ(zv_bin_event_handler_dispatch(root, &e), c.a2_handler == note_and_pass_on);
        EXPECT_EQ(g_visits, c.visits);
    }
}

// dispatch_ex: begin prepares the event per bin; end sees the result.
std::string g_walk;
zv_event* begin_all(zv_event* e)
{
    g_walk += std::string("<") + name_of(e->object);
    return e;
}
zv_event* begin_skip_a(zv_event* e)
{
    g_walk += std::string("<") + name_of(e->object);
    return std::string(name_of(e->object)) == "a" ? nullptr : e;
}
zv_bool_t end_ok(zv_event* e)
{
    g_walk += e ? std::string(">") + name_of(e->object) : std::string(">-");
    return ZV_TRUE;
}
zv_bool_t end_refuse_at_2(zv_event* e)
{
    end_ok(e);
    return (e && std::string(name_of(e->object)) == "2") ? ZV_FALSE : ZV_TRUE;
}
zv_bool_t quiet(zv_event*) { return ZV_TRUE; }

TEST_F(BinTreeTest, DispatchExWalksDepthFirst)
{
    for (zv_bin* bin : {a, a1, a2, b, b1})
        bin->object.handler = quiet; // the walk itself descends

    struct {
        zv_event_init_t begin;
        zv_event_handler_t end;
        bool result;
        const char* walk;
    } cases[] = {
        {begin_all, nullptr, true, "<a<1<2<b<3"},
        {begin_skip_a, nullptr, false, "<a"},  // NULL without end stops
        {begin_all, end_ok, true, "<a>a<1>1<2>2<b>b<3>3"},
        {begin_skip_a, end_ok, true, "<a>-<1>1<2>2<b>b<3>3"}, // NULL with end: not sent, walk goes on
        {begin_all, end_refuse_at_2, false, "<a>a<1>1<2>2"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.walk);
        g_walk.clear();
        zv_event e = {ZV_ET_USER, root};
        EXPECT_EQ(zv_bin_event_handler_dispatch_ex(root, &e, c.begin, c.end), c.result);
        EXPECT_EQ(g_walk, c.walk);
    }

    // A child that refuses its event still has it ended, and the walk stops.
    a2->object.handler = [](zv_event*) -> zv_bool_t { return ZV_FALSE; };
    g_walk.clear();
    zv_event refused = {ZV_ET_USER, root};
    EXPECT_FALSE(zv_bin_event_handler_dispatch_ex(root, &refused, begin_all, end_ok));
    EXPECT_EQ(g_walk, "<a>a<1>1<2>2");
    a2->object.handler = quiet;

    // Without begin it is the plain dispatch.
    a->object.handler = note_and_pass_on;
    zv_event e = {ZV_ET_USER, root};
    EXPECT_TRUE(zv_bin_event_handler_dispatch_ex(root, &e, nullptr, end_ok));
    EXPECT_EQ(g_visits, "a");
}

TEST_F(BinTreeTest, HandlerMayDeleteTheChildItIsGiven)
{
    b->object.handler = [](zv_event* e) -> zv_bool_t {
        zv_type_delete(e->object);
        return ZV_TRUE;
    };
    zv_event e = {ZV_ET_USER, root};
    EXPECT_TRUE(zv_bin_event_handler_dispatch(root, &e));
    EXPECT_EQ(children(root), std::vector<zv_bin*>{a});
}

// The depth-first walks descend into a child after its handler (and `end`)
// ran. A handler that deleted the child it was given leaves nothing to
// descend into, and the walk goes on with the next child; one that only
// took it out of the tree still has its subtree walked. `end` here does not
// look at the event's object, which may be gone.
zv_bool_t end_blind(zv_event*) { return ZV_TRUE; }
zv_bool_t delete_self(zv_event* e)
{
    zv_type_delete(e->object);
    return ZV_TRUE;
}
zv_bool_t detach_self(zv_event* e)
{
    zv_bin_set_parent((zv_bin*)e->object, nullptr);
    return ZV_TRUE;
}

TEST_F(BinTest, WalkSkipsTheSubtreeOfAChildItsHandlerDeleted)
{
    struct {
        zv_event_handler_t a_handler;
        zv_event_handler_t end;
        const char* walk;
    } cases[] = {
        {delete_self, nullptr, "<a<b<3"},
        {delete_self, end_blind, "<a<b<3"},
        {detach_self, nullptr, "<a<1<2<b<3"},
        {detach_self, end_blind, "<a<1<2<b<3"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.walk);
        // root ─ a ─ 1, 2
        //      └ b ─ 3
        zv_bin* root = make("r", nullptr, zv_bin_event_handler);
        zv_bin* a = make("a", root, c.a_handler);
        make("1", a, quiet);
        make("2", a, quiet);
        zv_bin* b = make("b", root, quiet);
        make("3", b, quiet);
        g_walk.clear();
        zv_event e = {ZV_ET_USER, root};
        EXPECT_TRUE(zv_bin_event_handler_dispatch_ex(root, &e, begin_all, c.end));
        EXPECT_EQ(g_walk, c.walk);
        EXPECT_EQ(children(root), std::vector<zv_bin*>{b});
        if (c.a_handler == detach_self)
            zv_type_delete(a);
        zv_type_delete(root);
    }
}

} // namespace
