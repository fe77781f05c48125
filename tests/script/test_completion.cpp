// Completion over the live globals, with a function object at zv.new.
#include "script_fixture.h"

namespace {

class NewFunction : public zvs::Function {
protected:
    zvs::ValueBase::List meta_call(zvs::State*, const zvs::ValueBase::List&) override { return {}; }
};
NewFunction new_fn;

} // namespace

class CompletionTest : public ScriptTest {
protected:
    void SetUp() override
    {
        make_state(zvs::ZvLib);
        new_fn.register_(st.get(), "zv.new");
    }
    QStringList complete(const char* prefix, int* offset = nullptr)
    {
        QStringList list;
        int cursor = 0;
        st->fill_completion_list(prefix, list, cursor);
        if (offset)
            *offset = cursor;
        EXPECT_EQ(stack_top(), 0);
        return list;
    }
};

TEST_F(CompletionTest, Prefixes)
{
    int offset = 0;
    QStringList l = complete("zv.p", &offset);
    l.sort();
    EXPECT_EQ(l, (QStringList{"zv.plugin()", "zv.print()"}));
    EXPECT_EQ(offset, -1);
    EXPECT_EQ(complete("zv.pri"), QStringList{"zv.print()"});
    EXPECT_EQ(complete("z"), QStringList{"zv."});
    EXPECT_EQ(complete("x.y"), QStringList());
    EXPECT_EQ(complete("zv.ne", &offset), QStringList{"zv.new()"});
    EXPECT_EQ(offset, -1);
    // The seven base entries, the five top-level library functions and the
    // ui and dialog tables.
    EXPECT_EQ(complete("zv.").size(), 14);
    EXPECT_TRUE(complete("zv.me").contains("zv.meta."));
    EXPECT_EQ(complete("zv:ty"), QStringList{"zv:type()"});
}

TEST_F(CompletionTest, TablesAndMembersFoundByIndexing)
{
    run("qarr = {1, 2} qrec = {a = 1} qnone = {} qprox = setmetatable({}, {__index = function(t, k) return {inner = 1} end})");
    int offset = 0;
    EXPECT_EQ(complete("qa", &offset), QStringList{"qarr[]"});
    EXPECT_EQ(offset, -1);
    offset = 0;
    EXPECT_EQ(complete("qr", &offset), QStringList{"qrec."});
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(complete("qn"), QStringList{"qnone"});
    EXPECT_EQ(complete("qarr."), QStringList()); // array entries are never offered
    // qprox lists nothing itself; its member is found through indexing.
    EXPECT_EQ(complete("qprox.any"), QStringList{"qprox.anyinner"});
}

TEST_F(CompletionTest, StopsAtTwoHundredEntries)
{
    run("big = {} for i = 1, 300 do big['k' .. i] = i end");
    const QStringList l = complete("big.");
    EXPECT_EQ(l.size(), 200);
    EXPECT_TRUE(l.first().startsWith("big.k"));
    // A self-referencing proxy ends instead of descending forever.
    run("loop = setmetatable({}, {__index = function(t) return t end})");
    EXPECT_EQ(complete("loop.a.b.c"), QStringList());

    // Depth follows the typed segments: a long path still completes, a
    // pasted line of a hundred thousand segments ends without a walk.
    const struct {
        int levels;
        int entries;
    } depths[] = {{150, 1}, {100000, 0}};
    for (const auto& d : depths) {
        const QByteArray prefix = QByteArray("_G.").repeated(d.levels) + "zv.pri";
        EXPECT_EQ(complete(prefix.constData()).size(), d.entries) << d.levels;
    }
}
