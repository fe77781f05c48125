// Object model: parameter blocks, construction order, unwinding, casts and
// the header checks of zv_type_delete.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "trace_capture.h"
#include "zv_trace.h"

namespace {

// ---- three test kinds: base <- mid <- leaf, all below "object" ----------

std::vector<std::string> g_log;
// Read by the three constructors; the fixture zeroes it before and after each test, so a forced
// failure cannot reach the next one.
int g_fail_level; // 0: none, 1: base, 2: mid, 3: leaf constructor fails

// The parent struct has to stay the first member at each level. A pointer to the whole is then
// also a pointer to each ancestor, which the casts in the constructors and destructors below rely
// on.
struct tk_base {
    zv_object object;
    char* name; // owned copy of parameter 2
};
struct tk_mid {
    tk_base base;
    int* numbers; // owned
    zv_ptr_t mid_value;
};
struct tk_leaf {
    tk_mid mid;
    char* scratch; // owned
    zv_ptr_t leaf_value;
};

// Numbers are 1-based, as written in the pairs given to zv_type_new, and continue down the chain;
// 0 is taken because it ends the pair list. The slot in the param array is the number minus one,
// so parameter 3 lives in param[2].
enum { tk_base_param_name = 2, tk_mid_param_value = 3, tk_leaf_param_value = 4 };

// The parent functions need these names before the tables can be defined, and the tables in turn
// need the functions. The extern also gives the const objects a declaration without an
// initializer.
extern const zv_type tk__base;
extern const zv_type tk__mid;
extern const zv_type tk__leaf;

const zv_type* tk_base_parent() { return &zv__object; }
const zv_type* tk_mid_parent() { return &tk__base; }
const zv_type* tk_leaf_parent() { return &tk__mid; }

// Size 5 covers the four letters of "dflt" and the terminating NUL, so the copy can be read as a C
// string.
zv_bool_t tk_base_param(zv_ptr_t, zv_ptr_t* param)
{
    g_log.push_back("base param");
    // A heap copy owned by the block: freed when construction ends.
    zv_type_param_set(param, tk_base_param_name - 1, (zv_ptr_t) "dflt", 5);
    return ZV_TRUE;
}
zv_bool_t tk_mid_param(zv_ptr_t, zv_ptr_t* param)
{
    g_log.push_back("mid param");
    param[tk_mid_param_value - 1] = ZV_P(7);
    return ZV_TRUE;
}
zv_bool_t tk_leaf_param(zv_ptr_t, zv_ptr_t* param)
{
    g_log.push_back("leaf param");
    param[tk_leaf_param_value - 1] = ZV_P(0);
    return ZV_TRUE;
}

// A constructor that fails must release what it took itself, because its own destructor is not
// run; only the levels already completed are unwound.
zv_bool_t tk_base_ctor(zv_ptr_t obj, zv_ptr_t* param)
{
    tk_base* b = (tk_base*)obj;
    g_log.push_back("base+");
    // The object needs its own copy, since a default name belongs to the parameter block and is
    // gone once construction ends.
    b->name = strdup((const char*)zv_type_param_get(param, tk_base_param_name - 1));
    if (g_fail_level == 1) {
        free(b->name);
        return ZV_FALSE;
    }
    return ZV_TRUE;
}
void tk_base_dtor(zv_ptr_t obj)
{
    g_log.push_back("base-");
    free(((tk_base*)obj)->name);
}
zv_bool_t tk_mid_ctor(zv_ptr_t obj, zv_ptr_t* param)
{
    tk_mid* m = (tk_mid*)obj;
    g_log.push_back("mid+");
    // Failing before the calloc leaves nothing to release here, which matters because tk_mid_dtor
    // will not run for this object.
    if (g_fail_level == 2)
        return ZV_FALSE;
    m->numbers = (int*)calloc(4, sizeof(int));
    m->mid_value = param[tk_mid_param_value - 1];
    return ZV_TRUE;
}
void tk_mid_dtor(zv_ptr_t obj)
{
    g_log.push_back("mid-");
    free(((tk_mid*)obj)->numbers);
}
zv_bool_t tk_leaf_ctor(zv_ptr_t obj, zv_ptr_t* param)
{
    tk_leaf* l = (tk_leaf*)obj;
    g_log.push_back("leaf+");
    // Same rule as in tk_mid_ctor: return before scratch is allocated, as tk_leaf_dtor is skipped
    // after a failure.
    if (g_fail_level == 3)
        return ZV_FALSE;
    l->scratch = (char*)malloc(16);
    l->leaf_value = param[tk_leaf_param_value - 1];
    return ZV_TRUE;
}
void tk_leaf_dtor(zv_ptr_t obj)
{
    g_log.push_back("leaf-");
    free(((tk_leaf*)obj)->scratch);
}

// The two numbers are the parameters a kind adds and the total including its ancestors: 2, 3 and 4
// down the chain, one more per level. A kind that gains a parameter changes its own total and that
// of each kind below it.
const zv_type tk__base = {"tk_base", tk_base_parent, tk_base_ctor, tk_base_dtor, tk_base_param, 1, 2, sizeof(tk_base)};
const zv_type tk__mid = {"tk_mid", tk_mid_parent, tk_mid_ctor, tk_mid_dtor, tk_mid_param, 1, 3, sizeof(tk_mid)};
const zv_type tk__leaf = {"tk_leaf", tk_leaf_parent, tk_leaf_ctor, tk_leaf_dtor, tk_leaf_param, 1, 4, sizeof(tk_leaf)};

// A kind with all fifteen parameters of its own.
struct tk_wide {
    zv_gadget gadget;
    zv_ptr_t values[ZV_TYPE_PARAM_MAX];
};
const zv_type* tk_wide_parent() { return &zv__gadget; }
zv_bool_t tk_wide_param(zv_ptr_t, zv_ptr_t* param)
{
    // Defaults run from 100 to 114, so they cannot be confused with the values 1 to 15 or -15 that
    // the tests pass.
    for (int i = 0; i < ZV_TYPE_PARAM_MAX; i++)
        param[i] = ZV_P(100 + i);
    return ZV_TRUE;
}
zv_bool_t tk_wide_ctor(zv_ptr_t obj, zv_ptr_t* param)
{
    // Copies all fifteen slots, so a test can inspect them after the parameter block is gone.
    memcpy(((tk_wide*)obj)->values, param, sizeof(((tk_wide*)obj)->values));
    return ZV_TRUE;
}
// Own count and total are both 15 because the gadget parent adds none. The destructor is NULL
// since the struct owns no memory of its own.
const zv_type tk__wide = {"tk_wide", tk_wide_parent, tk_wide_ctor, NULL, tk_wide_param, 15, 15, sizeof(tk_wide)};

// A kind that declares a parameter but gives it no default.
const zv_type* tk_nodefault_parent() { return &zv__gadget; }
const zv_type tk__nodefault = {"tk_nodefault", tk_nodefault_parent, NULL, NULL, NULL, 1, 1, sizeof(zv_gadget)};

class TypeTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        g_fail_level = 0;
    }
    void TearDown() override { g_fail_level = 0; }
};

TEST_F(TypeTest, ChainOrder)
{
    tk_leaf* leaf = (tk_leaf*)zv_type_new(&tk__leaf, 0);
    ASSERT_NE(leaf, nullptr);
    // All parameter hooks run first, base to leaf, and only then the constructors in the same
    // order, so each constructor sees the complete parameter set.
    EXPECT_EQ(g_log, (std::vector<std::string>{"base param", "mid param", "leaf param", "base+", "mid+", "leaf+"}));
    EXPECT_EQ(leaf->mid.base.object.gadget.header.magic, ZV_TYPE_MAGIC);
    EXPECT_EQ(leaf->mid.base.object.gadget.header.allocated, 1u);
    EXPECT_EQ(leaf->mid.base.object.handler, &zv_object_event_handler);
    EXPECT_EQ(leaf->mid.base.object.events, nullptr);
    EXPECT_EQ(leaf->mid.base.object.gadget.userdatas, nullptr);
    g_log.clear();
    zv_type_delete(leaf);
    EXPECT_EQ(g_log, (std::vector<std::string>{"leaf-", "mid-", "base-"}));
}

TEST_F(TypeTest, DefaultsAndPairs)
{
    const char* name = "given";
    // The upper half of this value is all ones, so passing it through a 32-bit integer anywhere
    // would change it.
    zv_ptr_t big = ZV_P(UINTPTR_MAX - 0x1234); // all pointer bits must survive
    struct Case {
        const char* what;
        std::vector<std::pair<int, zv_ptr_t>> pairs;
        const char* name;
        zv_ptr_t mid, leaf;
    } const cases[] = {
        {"defaults", {}, "dflt", ZV_P(7), ZV_P(0)},
        {"one pair", {{tk_mid_param_value, big}}, "dflt", big, ZV_P(0)},
        {"all pairs", {{tk_base_param_name, (zv_ptr_t)name}, {tk_leaf_param_value, ZV_P(-1)}, {tk_mid_param_value, ZV_P(9)}},
         "given", ZV_P(9), ZV_P(-1)},
        {"later pair wins", {{tk_mid_param_value, ZV_P(1)}, {tk_mid_param_value, ZV_P(2)}}, "dflt", ZV_P(2), ZV_P(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Up to three pairs; unused ones are cut by the 0 index.
        auto idx = [&](size_t i) { return i < c.pairs.size() ? c.pairs[i].first : 0; };
        auto val = [&](size_t i) { return i < c.pairs.size() ? c.pairs[i].second : nullptr; };
        // With one pair the arguments become 3, big, 0, and so on: reading stops at the first 0
        // and the remaining arguments are never looked at.
        tk_leaf* leaf = (tk_leaf*)zv_type_new(&tk__leaf, idx(0), val(0), idx(1), val(1), idx(2), val(2), 0);
        ASSERT_NE(leaf, nullptr);
        EXPECT_STREQ(leaf->mid.base.name, c.name);
        EXPECT_EQ(leaf->mid.mid_value, c.mid);
        EXPECT_EQ(leaf->leaf_value, c.leaf);
        zv_type_delete(leaf);
    }
}

TEST_F(TypeTest, InitInPlaceIsNotFreed)
{
    tk_leaf leaf;
    ASSERT_TRUE(zv_type_init(&leaf, &tk__leaf, tk_mid_param_value, ZV_P(5), 0));
    EXPECT_EQ(leaf.mid.base.object.gadget.header.allocated, 0u);
    EXPECT_EQ(leaf.mid.mid_value, ZV_P(5));
    zv_type_delete(&leaf); // destroys; the stack memory is not freed
    EXPECT_EQ(g_log.back(), "base-");
}

// A failure at any level leaves nothing constructed and nothing allocated
// (the sanitizer build proves the latter).
TEST_F(TypeTest, FailedConstructionUnwinds)
{
    struct Case {
        int fail_level;
        std::vector<std::string> log;
    } const cases[] = {
        {1, {"base+"}},
        {2, {"base+", "mid+", "base-"}},
        {3, {"base+", "mid+", "leaf+", "mid-", "base-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fail_level);
        g_fail_level = c.fail_level;
        g_log.clear();
        StdoutCapture out;
        EXPECT_EQ(zv_type_new(&tk__leaf, tk_base_param_name, ZV_P("x"), 0), nullptr);
        std::string text = out.text();
        std::vector<std::string> ctors;
        // The parameter hooks log as well, whatever level fails; dropping their entries leaves
        // just constructors and destructors to compare.
        for (const std::string& s : g_log)
            if (s.find("param") == std::string::npos)
                ctors.push_back(s);
        EXPECT_EQ(ctors, c.log);
        EXPECT_NE(text.find("construct fail"), std::string::npos) << text;
        // The parent message appears when a level above the requested kind fails, here 1 or 2. At
        // level 3 the leaf's own constructor fails after its parents succeeded.
        EXPECT_EQ(text.find("construct parent") != std::string::npos, c.fail_level < 3) << text;
    }
}

TEST_F(TypeTest, FifteenPairsAccepted)
{
    tk_wide* w = (tk_wide*)zv_type_new(&tk__wide, 1, ZV_P(1), 2, ZV_P(2), 3, ZV_P(3), 4, ZV_P(4), 5, ZV_P(5), 6, ZV_P(6),
                                       7, ZV_P(7), 8, ZV_P(8), 9, ZV_P(9), 10, ZV_P(10), 11, ZV_P(11), 12, ZV_P(12), 13,
                                       ZV_P(13), 14, ZV_P(14), 15, ZV_P(15), 0);
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < ZV_TYPE_PARAM_MAX; i++)
        EXPECT_EQ(w->values[i], ZV_P(i + 1)) << i;
    zv_type_delete(w);

    // A single pair for the last slot must leave the others at their defaults: slot 0 stays 100
    // while slot 14 becomes -15.
    w = (tk_wide*)zv_type_new(&tk__wide, 15, ZV_P(-15), 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->values[0], ZV_P(100));
    EXPECT_EQ(w->values[14], ZV_P(-15));
    zv_type_delete(w);
}

TEST_F(TypeTest, PairsToKindWithoutParametersAreIgnored)
{
    // Index 16 is fatal for a kind that has parameters, as IndexAboveFifteenIsFatal shows, but
    // here the pairs are not examined.
    zv_gadget* g = (zv_gadget*)zv_type_new(&zv__gadget, 1, ZV_P(5), 16, ZV_P(6), 0);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(zv_type_get(g), &zv__gadget);
    zv_type_delete(g);
}

TEST_F(TypeTest, ObjectHandlerParameter)
{
    auto handler = [](zv_event*) -> zv_bool_t { return ZV_FALSE; };
    // The lambda has to become a plain function pointer before it can be cast to zv_ptr_t, and h
    // is also the value compared below.
    zv_event_handler_t h = handler;
    zv_object* o = (zv_object*)zv_type_new(&zv__object, zv__object_param_handler, (zv_ptr_t)h, 0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(zv_object_handler(o), h);
    // The default handler returns ZV_TRUE, so a ZV_FALSE result shows that the custom one was
    // called.
    zv_event e = {ZV_ET_USER, o};
    EXPECT_EQ(zv_event_send(&e, zv_object_handler(o)), ZV_FALSE);
    zv_type_delete(o);

    // NULL falls back to the default handler.
    o = (zv_object*)zv_type_new(&zv__object, zv__object_param_handler, ZV_P(0), 0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(zv_object_handler(o), &zv_object_event_handler);
    zv_type_delete(o);
}

TEST_F(TypeTest, DefaultHandlerIgnoresEveryEvent)
{
    zv_object* o = (zv_object*)zv_type_new(&zv__object, 0);
    ASSERT_NE(o, nullptr);
    for (int type : {ZV_ET_INFO, ZV_ET_EXIT, ZV_ET_DECRYPTED, ZV_ET_USER}) {
        zv_event e = {type, o};
        StdoutCapture out;
        EXPECT_EQ(zv_object_event_handler(&e), ZV_TRUE);
        EXPECT_NE(out.text().find("zv_object_event_handler: ignore object event " + std::to_string(type)),
                  std::string::npos);
    }
    zv_type_delete(o);
}

TEST_F(TypeTest, Inheritance)
{
    // A kind counts as its own inheritor, the relation does not hold from parent to child, and a
    // null type inherits from nothing.
    struct Case {
        const zv_type* type;
        const zv_type* parent;
        bool is;
    } const cases[] = {
        {&tk__leaf, &tk__leaf, true}, {&tk__leaf, &tk__mid, true},   {&tk__leaf, &zv__object, true},
        {&tk__leaf, &zv__gadget, true}, {&tk__mid, &tk__leaf, false}, {&zv__gadget, &zv__object, false},
        {&tk__wide, &zv__object, false}, {nullptr, &zv__gadget, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zv_type_is_inheritor(c.type, c.parent), c.is ? ZV_TRUE : ZV_FALSE)
            << (c.type ? c.type->name : "null") << " / " << c.parent->name;
    EXPECT_EQ(zv_type_get(nullptr), nullptr);
}

TEST_F(TypeTest, CastReportsMismatchAtDefaultLevel)
{
    tk_mid* mid = (tk_mid*)zv_type_new(&tk__mid, 0);
    ASSERT_NE(mid, nullptr);
    struct Case {
        void* object;
        const zv_type* type;
        bool error;
    } const cases[] = {
        {mid, &tk__mid, false}, {mid, &zv__object, false}, {mid, &zv__gadget, false},
        {mid, &tk__leaf, true}, {nullptr, &zv__object, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type->name);
        {
            // Hidden with the default settings (level 6 > 5).
            StdoutCapture out;
            // The cast only reports: it hands back the same pointer even on a mismatch or for
            // null, so callers cannot detect an error from the result.
            EXPECT_EQ(zv_type_cast2(c.object, c.type, "caller", "file.c", 42), c.object);
            EXPECT_EQ(out.text(), "");
        }
        // Declared inside the loop so that the raised level ends with the iteration; the next
        // silent check needs the default level again.
        TraceLevel level(ZV_TRACE_LEVEL_INFO);
        StdoutCapture out;
        EXPECT_EQ(zv_type_cast2(c.object, c.type, "caller", "file.c", 42), c.object);
        std::string text = out.text();
        EXPECT_EQ(text.find("caller error in file.c(42)") != std::string::npos, c.error) << text;
    }
    zv_type_delete(mid);
}

TEST_F(TypeTest, CorruptedMagicIsReportedAndLeftAlone)
{
    tk_mid* mid = (tk_mid*)zv_type_new(&tk__mid, 0);
    ASSERT_NE(mid, nullptr);
    mid->base.object.gadget.header.magic = 0x12345678;
    g_log.clear();
    {
        StdoutCapture out;
        zv_type_delete(mid);
        EXPECT_NE(out.text().find("zv_type_delete: type magic err"), std::string::npos);
    }
    // No destructor ran and the memory was not freed, which is why mid may still be written to
    // below.
    EXPECT_TRUE(g_log.empty());
    mid->base.object.gadget.header.magic = ZV_TYPE_MAGIC; // still ours: release it
    zv_type_delete(mid);
    EXPECT_EQ(g_log, (std::vector<std::string>{"mid-", "base-"}));
}

TEST_F(TypeTest, ParamSetOwnsHeapCopies)
{
    // Only tp.data is passed on, yet tp.allocated changes, so the setter finds the block from the
    // data pointer. An array outside a zv_type_param must not be given to it.
    zv_type_param tp = {ZV_TYPE_PARAM_MAX, 0, {}};
    zv_ptr_t* param = tp.data;
    const char text[] = "copy me";

    zv_type_param_set(param, 3, (zv_ptr_t)text, sizeof(text));
    EXPECT_NE(zv_type_param_get(param, 3), (zv_ptr_t)text);
    EXPECT_STREQ((const char*)zv_type_param_get(param, 3), text);
    // Bit n marks slot n as holding a heap copy: slot 3 gives 1u << 3, which is 8.
    EXPECT_EQ(tp.allocated, 1u << 3);
    // Replacing frees the former copy (the sanitizer build checks it).
    zv_type_param_set(param, 3, (zv_ptr_t)text, 0);
    // Size 0 stores the pointer itself, so the slot now refers to the caller's array and its
    // ownership bit is cleared.
    EXPECT_EQ(zv_type_param_get(param, 3), (zv_ptr_t)text);
    EXPECT_EQ(tp.allocated, 0u);
}

using TypeDeathTest = TypeTest;

TEST_F(TypeDeathTest, SixteenthPairIsFatal)
{
    // The extra pair reuses the valid index 1, so it is the number of pairs that trips the
    // assertion and not the index.
    EXPECT_DEATH(zv_type_new(&tk__wide, 1, ZV_P(1), 2, ZV_P(2), 3, ZV_P(3), 4, ZV_P(4), 5, ZV_P(5), 6, ZV_P(6), 7, ZV_P(7),
                             8, ZV_P(8), 9, ZV_P(9), 10, ZV_P(10), 11, ZV_P(11), 12, ZV_P(12), 13, ZV_P(13), 14, ZV_P(14),
                             15, ZV_P(15), 1, ZV_P(16), 0),
                 "\\(cnt >= 0\\) assertion failed");
}

TEST_F(TypeDeathTest, IndexAboveFifteenIsFatal)
{
    // 16 is the first bad value: it maps to slot 15, while the last of the fifteen slots is 14.
    for (int index : {16, 17, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_DEATH(zv_type_new(&tk__leaf, index, ZV_P(1), 0), "\\(param && index < tp->max\\) assertion failed");
    }
}

TEST_F(TypeDeathTest, ParameterWithoutDefaultIsFatal)
{
    // With no parameter hook the slot keeps its 0xcd fill, and supplying a value for parameter 1
    // does not avert the assertion.
    EXPECT_DEATH(zv_type_new(&tk__nodefault, 1, ZV_P(1), 0), "0xcdcdcdcdcdcdcdcd != param\\[total\\]");
}

TEST_F(TypeDeathTest, DeleteWithoutTypeIsFatal)
{
    // The pattern matches NULL after macro expansion, so it depends on NULL being defined as
    // ((void *)0) where the assertion is compiled.
    EXPECT_DEATH(zv_type_delete(nullptr), "\\(\\(\\(void \\*\\)0\\) != type\\) assertion failed");
}

TEST_F(TypeDeathTest, DefaultHandlerNeedsEvent)
{
    EXPECT_DEATH(zv_object_event_handler(nullptr), "\\(event\\) assertion failed");
}

} // namespace
