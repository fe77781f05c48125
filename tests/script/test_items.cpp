// Items from both sides: counting and delegation, the metamethods and
// their operand order, argument passing and checking, native failures
// crossing into Lua, calls and coroutines driven from native code.
#include "script_fixture.h"

#include <cmath>

#include <new>

using zvs::Value;
using zvs::ValueBase;

namespace {

// Counts single-reference transitions and destructions.
class Counted : public zvs::UserData {
public:
    // Static, because the tests read it after the items are gone. It carries over between tests,
    // so each one sets it to 0 before counting.
    static int destroyed;
    int singles = 0;
    ~Counted() override { destroyed++; }

protected:
    // Called when the count drops to one. A new item that starts at one does not trigger it, as
    // the zero check in CountingAndDelegation shows.
    void ref_single() override { singles++; }
};
int Counted::destroyed = 0;

// Records what its arithmetic received and answers with a description.
class OperandItem : public zvs::UserData {
public:
    zvs::String get_type_name() const override { return "OperandItem"; }
    // Answers with the operation code and both operand types, for example
    // "1:lua::number,OperandItem", so a test can see which operand arrived on which side.
    Value meta_operation(zvs::State* st, ValueBase::Operation op, const ValueBase& a, const ValueBase& b) override
    {
        // Lua turns the result of an equality metamethod into a boolean, and a description string
        // would count as true for any pair, so equality is left to the base class.
        if (op == ValueBase::OpEq)
            return UserData::meta_operation(st, op, a, b);
        return Value(st, zvs::String("%:%,%").arg((int)op).arg(a.type_name_u()).arg(b.type_name_u()));
    }
    void meta_index(zvs::State*, const ValueBase& key, zvs::ValueStack& results) override
    {
        // This key makes indexing fail with a String, which lets tests follow a native exception
        // through Lua, pcall and meta_contains.
        if (key == "boom")
            throw zvs::String("OperandItem: boom");
        results.push(key);
        results.push(1); // only the first result is the field's value
    }
};

// Yields the calling coroutine with its arguments.
class YieldFunction : public zvs::Function {
public:
    // The coroutine that made the last call, or nil when the call came from the main thread, where
    // there is nothing to yield.
    Value last;

protected:
    ValueBase::List meta_call(zvs::State* st, const ValueBase::List& args) override
    {
        // The yield is requested before returning. The returned arguments then become the results
        // of the resume instead of the results of this call.
        last = yield(st);
        return args;
    }
};

// Throws after building C++ locals that count themselves.
struct Tracker {
    static int alive;
    // 64 characters are more than common small-string buffers hold, so a skipped destructor would
    // leak real heap memory as well as upset the count.
    std::string payload = std::string(64, 'x'); // owns heap memory
    Tracker() { alive++; }
    ~Tracker() { alive--; }
};
int Tracker::alive = 0;

class ThrowFunction : public zvs::Function {
protected:
    ValueBase::List meta_call(zvs::State*, const ValueBase::List& args) override
    {
        Tracker a;
        // Together with a, four Trackers are alive when either exception leaves this function.
        std::vector<Tracker> more(3);
        // "alloc" takes the route of a standard exception and other texts that of a zvs::String,
        // so both translations into Lua errors are covered.
        if (get_arg<QString>(args, 0) == "alloc")
            throw std::bad_alloc();
        throw zvs::String("ThrowFunction: % failed").arg(get_arg<QString>(args, 0));
    }
};

// Calls the Lua function it is given with the given number plus one.
class BounceFunction : public zvs::Function {
protected:
    ValueBase::List meta_call(zvs::State* st, const ValueBase::List& args) override
    {
        meta_call_check_args(args, 2, 2, (int)ValueBase::TFunction, (int)ValueBase::TNumber);
        // Stays alive across the nested call below, so an error raised deep in the recursion has
        // to unwind through it at each level.
        Tracker t;
        return args[0](Value(st, args[1].to_number() + 1));
    }
};

// Keeps the arguments of its last call as they came, for a test to use
// after the call has returned.
class KeepFunction : public zvs::Function {
public:
    // Filled by the file-level object keeper, so the values can outlive both the call and the
    // State they came from.
    ValueBase::List kept;

protected:
    ValueBase::List meta_call(zvs::State*, const ValueBase::List& args) override
    {
        kept = args;
        return args;
    }
};

// Notes each call's arguments, calls the first one when it is a function
// (running Lua that may call back in), and notes them again after it.
class NoteFunction : public zvs::Function {
public:
    QStringList notes;

protected:
    // args is described from the same reference before and after the nested Lua call, so a nested
    // call that overwrote the outer arguments would show up as a different "after" note.
    ValueBase::List meta_call(zvs::State*, const ValueBase::List& args) override
    {
        notes << note(args);
        if (!args.isEmpty() && args[0].type() == ValueBase::TFunction) {
            args[0]();
            notes << "after: " + note(args);
        }
        return ValueBase::List();
    }

private:
    static QString note(const ValueBase::List& args)
    {
        QStringList parts;
        for (const Value& v : args) {
            const ValueBase::ValueType t = v.type();
            // Tables and functions are noted by type name, which is the same on each run. Other
            // values are noted as text, with strings in quotes, so 's' becomes "\"s\"" and nil
            // becomes "(nil)".
            parts << (t == ValueBase::TTable || t == ValueBase::TFunction ? v.type_name().to_qstring()
                                                                            : v.to_string_p(true).to_qstring());
        }
        return parts.join(",");
    }
};

// These objects are shared by the tests in this file and outlive each test's State. A test
// registers the one it needs under a name and must not rely on what an earlier test left in it.
EchoFunction echo;
NoteFunction noter;
KeepFunction keeper;
YieldFunction yielder;
ThrowFunction thrower;
BounceFunction bounce;

} // namespace

TEST(ScriptRefs, CountingAndDelegation)
{
    Counted::destroyed = 0;
    {
        // allocated() takes over the reference that a new item starts with, so the count is 1 and
        // not 2.
        zvs::Ref<Counted> a = zvs::Ref<Counted>::allocated(new Counted);
        EXPECT_EQ(a.count(), 1);
        zvs::Ref<Counted> b = a;
        zvs::Ref<zvs::UserData> c = b;
        EXPECT_EQ(a.count(), 3);
        // Going from three references to two is not the single-reference transition, so singles
        // stays 0 until b is released as well.
        c.invalidate();
        EXPECT_EQ(a->singles, 0);
        b.invalidate();
        EXPECT_EQ(a->singles, 1); // down to one reference
        b = a;
        b = b; // self-assignment keeps the item
        EXPECT_EQ(a.count(), 2);
        EXPECT_TRUE(b.dynamiccast<Counted>().valid());
        // A cast to an unrelated type gives an invalid reference instead of throwing. The
        // temporaries made by both casts release their references at once.
        EXPECT_FALSE(b.dynamiccast<zvs::Function>().valid());
    }
    EXPECT_EQ(Counted::destroyed, 1);

    // A delegate's references keep its root alive.
    Counted::destroyed = 0;
    // A local object, not owned by references. Its destructor also raises the counter, but only at
    // the end of the test, after the last check.
    Counted member;
    {
        zvs::Ref<Counted> root = zvs::Ref<Counted>::allocated(new Counted);
        member.ref_delegate(root.ptr());
        EXPECT_TRUE(member.ref_is_delegate());
        // The reference is taken on member but counted on root, so both report 2: root itself and
        // via.
        zvs::Ref<Counted> via(member);
        EXPECT_EQ(root.count(), 2);
        EXPECT_EQ(member.ref_count(), 2);
        // via now holds the last reference. The root therefore survives until via goes out of
        // scope, which accounts for the single destruction checked below.
        root.invalidate();
        EXPECT_EQ(Counted::destroyed, 0);
        EXPECT_EQ(via.count(), 1);
    }
    EXPECT_EQ(Counted::destroyed, 1);
}

TEST(ScriptRefs, ItemBlocksHoldOneReferenceEach)
{
    Counted::destroyed = 0;
    // A reference held outside the State, so the count can still be read after the State has
    // closed.
    zvs::Ref<Counted> keep = zvs::Ref<Counted>::allocated(new Counted);
    {
        zvs::State st;
        st.open_libs(zvs::AllLibs);
        st.set_global("a", Value(&st, keep.ptr()));
        st.set_global("b", Value(&st, keep.ptr()));
        // One for keep and one for each of the two Lua values, which are separate blocks around
        // the same item.
        EXPECT_EQ(keep.count(), 3);
        EXPECT_TRUE(st.exec_statements("return a == b, rawequal(a, b)")[0].to_boolean());
        st.exec("a = nil");
        // The block behind a has already been released when exec returns, without this test asking
        // for a collection.
        EXPECT_EQ(keep.count(), 2);
    }
    EXPECT_EQ(keep.count(), 1); // closing the State released the rest
    EXPECT_EQ(Counted::destroyed, 0);
    keep.invalidate();
    EXPECT_EQ(Counted::destroyed, 1);
}

TEST_F(ScriptTest, OperandOrderAndUnaryOperations)
{
    zvs::Ref<OperandItem> item = zvs::Ref<OperandItem>::allocated(new OperandItem);
    st->set_global("item", Value(st.get(), item.ptr()));
    // The number before the colon is the operation code. Unary operations show the item twice,
    // because Lua passes the operand of - and # as both arguments. io.stdout has no addition of
    // its own, so the item on the right handles it.
    struct Case {
        const char* expr;
        const char* result;
    } cases[] = {
        {"return 1 + item", "1:lua::number,OperandItem"},
        {"return item + 1", "1:OperandItem,lua::number"},
        {"return 'a' .. item", "128:lua::string,OperandItem"},
        {"return -item", "64:OperandItem,OperandItem"},
        {"return #item", "256:OperandItem,OperandItem"},
        {"return io.stdout + item", "1:lua::userdata,OperandItem"},
        {"return item.key", "key"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(run(c.expr)[0] == c.result) << c.expr << " gave " << str(run(c.expr)[0]);
    EXPECT_FALSE(run("return item == io.stdout")[0].to_boolean());
    st->exec("zv.print(pcall(function() return item.boom end))");
    EXPECT_EQ(output, (QStringList{"false\n", "\"OperandItem: boom\"\n"}));
    // The message is reported to the error output as well, even though pcall caught the failure in
    // Lua.
    EXPECT_EQ(errors, QStringList{"OperandItem: boom"});
    // The metamethods refuse blocks that are not items, even when called
    // by hand.
    EXPECT_EQ(failure("getmetatable(item).__index(io.stdout, 'x')"), "UserData: Can not index a null `UserData' value.");
    EXPECT_EQ(failure("getmetatable(item).__call({})"), "UserData: Can not call a null `UserData' value.");
    // Collecting a block that is not an item must be ignored, not raise an error.
    run("getmetatable(item).__gc(io.stdout)");
    // A block released by hand reads as a null item afterwards.
    st->set_global("other", Value(st.get(), item.ptr()));
    // other is a second block around the same item, so releasing it by hand takes away one
    // reference and leaves the global item usable.
    const int before = item.count();
    run("getmetatable(other).__gc(other)");
    EXPECT_EQ(item.count(), before - 1);
    EXPECT_EQ(failure("return other.x"), "UserData: Can not index a null `UserData' value.");
    EXPECT_EQ(stack_top(), 0);
}

TEST_F(ScriptTest, CallsPassAtMostTenArguments)
{
    echo.register_(st.get(), "echo");
    // Of the twelve arguments, the last two are dropped without an error; r[9] is the tenth.
    zvs::ValueBase::List r = run("return echo(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)");
    EXPECT_EQ(echo.seen, 10);
    ASSERT_EQ(r.size(), 10);
    EXPECT_TRUE(r[9] == 10);
    // select('#') counts results, so it tells no result from a single nil.
    EXPECT_EQ(run("return select('#', echo())")[0].to_integer(), 0);
    // Values handed back pass through unchanged.
    EXPECT_TRUE(run("return math.type(echo(1))")[0] == "integer");
}

TEST_F(ScriptTest, FunctionArgumentsStayRightBeyondTheCall)
{
    // Numbers and booleans reach a function object without an anchor of
    // their own: handed back, copied, reassigned, used as a key or kept
    // past the State, they must behave like any other Value.
    keeper.register_(st.get(), "keep");
    // The indexes used below follow this order: 0 is 3, 1 is 2.5, 2 and 3 are the booleans, 4 is
    // nil, 5 is the string, 6 the table, 7 is -0.0 and 8 is math.mininteger.
    ValueBase::List r = run("local t = {7} return keep(3, 2.5, true, false, nil, 's', t, -0.0, math.mininteger)");
    ASSERT_EQ(r.size(), 9);
    ValueBase::List& k = keeper.kept;
    ASSERT_EQ(k.size(), 9);
    st->set_global("back", r[0]);
    st->set_global("kept0", k[0]);
    st->set_global("kept1", k[1]);
    // back comes from the returned list and the other two from the kept one, so both copies have
    // to preserve the number subtype.
    EXPECT_EQ(str(run("return math.type(back) .. ' ' .. math.type(kept0) .. ' ' .. math.type(kept1)").value(0)),
              "integer integer float");
    EXPECT_EQ(k[0].to_string_p(false), "3");
    EXPECT_EQ(k[1].to_number(), 2.5);
    EXPECT_EQ(k[2].type(), ValueBase::TBool);
    EXPECT_TRUE(k[2].to_boolean());
    EXPECT_FALSE(k[3].to_boolean());
    EXPECT_EQ(k[3].type(), ValueBase::TBool);
    EXPECT_TRUE(k[4].is_nil());
    EXPECT_TRUE(k[5] == "s");
    EXPECT_TRUE(k[6][1] == 7);
    // -0.0 compares equal to 0.0, so only the sign bit shows that it was preserved.
    EXPECT_TRUE(std::signbit(k[7].to_number()));
    // The subtype is checked too, because a float of -2^63 would also compare equal to
    // math.mininteger.
    st->set_global("kept8", k[8]);
    EXPECT_TRUE(run("return kept8 == math.mininteger and math.type(kept8) == 'integer'").value(0).to_boolean());
    EXPECT_TRUE(k[0] == k[0]);
    EXPECT_TRUE(k[0] == Value(st.get(), 3));
    // Equal values must have equal hashes, or a kept argument could not be found as a key in a
    // QHash.
    EXPECT_EQ(qHash(k[0]), qHash(Value(st.get(), 3)));

    // A key handed over to a table reference, a copy, a self-assignment
    // and an overwrite by another type.
    const Value t = Value::new_table(st.get());
    st->set_global("t", t);
    {
        // Assigning to slot writes t[3]. Its key is a copy of k[0], while slot2 takes over k[1] by
        // move, so both ways of handing over a key are tried.
        zvs::ValueRef slot{Value(t), Value(k[0])};
        slot = Value(st.get(), "three");
        zvs::ValueRef slot2{Value(t), std::move(k[1])};
        slot2 = Value(st.get(), "half");
    }
    EXPECT_EQ(str(run("return t[3] .. ',' .. t[2.5]").value(0)), "three,half");
    Value copy(k[2]);
    // The cast picks the assignment from ValueBase, so this tests self-assignment through the base
    // type, where the source must be read before the target is let go.
    k[2] = static_cast<const ValueBase&>(k[2]);
    EXPECT_TRUE(k[2].to_boolean());
    k[3] = Value(st.get(), "now a string");
    EXPECT_TRUE(k[3] == "now a string");
    EXPECT_TRUE(copy.to_boolean());
    Value moved(std::move(k[0]));
    // A moved-from Value reads as nil, and the integer lives on in moved.
    EXPECT_TRUE(k[0].is_nil());
    EXPECT_EQ(moved.to_integer(), 3);
    EXPECT_EQ(stack_top(), 0);

    // The State goes first: kept values read nil like anchored ones.
    st.reset();
    // Destroying the State must reach these values too, even though they had no anchor in Lua.
    // Conversions then throw instead of touching a closed Lua state.
    EXPECT_TRUE(moved.is_nil());
    EXPECT_TRUE(keeper.kept[2].is_nil());
    for (const Value* v : {&moved, &keeper.kept[2]}) {
        EXPECT_THROW(v->to_number(), zvs::String);
        EXPECT_THROW(v->to_boolean(), zvs::String);
    }
    // keeper outlives the test, so its values are dropped here and do not carry over into the next
    // one.
    keeper.kept.clear();
}

TEST_F(ScriptTest, EachCallFromLuaSeesOnlyItsOwnArguments)
{
    // Calls of other lengths and types follow each other, and a body that
    // runs Lua calls in again while its own arguments are in use.
    noter.register_(st.get(), "note");
    // notes lists the expected lines in order. In the last row the innermost call finishes first,
    // so "after" appears for 2 before it appears for 1.
    struct Case {
        const char* script;
        QStringList notes;
    } cases[] = {
        {"note(1, 's', {}) note(true)", {"1,\"s\",lua::table", "true"}},
        {"note(1, 2, 3) note() note('a', nil, 2.5)", {"1,2,3", "", "\"a\",(nil),2.5"}},
        {"note({}, 1) note(false, 'x')", {"lua::table,1", "false,\"x\""}},
        {"note(function() note(7, 8, 9) end, 'outer')",
         {"lua::function,\"outer\"", "7,8,9", "after: lua::function,\"outer\""}},
        {"note(function() note(function() note('deep') end, 2) end, 1)",
         {"lua::function,1", "lua::function,2", "\"deep\"", "after: lua::function,2", "after: lua::function,1"}},
    };
    for (const Case& c : cases) {
        // noter is shared, so lines from the previous row would otherwise be compared with this
        // one.
        noter.notes.clear();
        run(c.script);
        EXPECT_EQ(noter.notes, c.notes) << c.script;
    }

    // Once a call is over its arguments are let go: a table passed in can
    // be collected and no anchor is left behind.
    const int before = live_anchors();
    // The weak table does not keep its entry alive, so the entry vanishes if the call let go of
    // its arguments. The same table is passed twice, and a further call follows before the
    // collection.
    EXPECT_TRUE(run(R"(
        local weak = setmetatable({}, {__mode = 'v'})
        weak[1] = {}
        note(weak[1], 'text', weak[1])
        note(1)
        collectgarbage() collectgarbage()
        return weak[1] == nil)")[0]
                    .to_boolean());
    EXPECT_EQ(live_anchors(), before);
    EXPECT_EQ(stack_top(), 0);
}

TEST_F(ScriptTest, CheckArgs)
{
    const int num = ValueBase::TNumber, text = ValueBase::TString;
    // Evaluates args as a Lua return list, checks it and gives back the error text, or an empty
    // string when the check passes.
    auto check = [this](const char* args, int min, int max, int t1, int t2) -> std::string {
        zvs::ValueBase::List l = run((std::string("return ") + args).c_str());
        // An empty text stands for a call without arguments, so the list is emptied explicitly.
        if (!args[0])
            l.clear();
        try {
            zvs::UserData::meta_call_check_args(l, min, max, t1, t2);
        } catch (const zvs::String& e) {
            return e.constData();
        }
        return "";
    };
    // A trailing nil counts as an argument and is type-checked. A maximum of -1 means no upper
    // limit, with the second type applying to later arguments. A minimum and maximum of 0 together
    // switch the checks off, so three mixed values pass.
    struct Case {
        const char* args;
        int min, max, t1, t2;
        const char* message;
    } cases[] = {
        {"", 1, 2, num, text, "UserData: Missing call argument, at least 1 argument is expected."},
        {"", 3, 4, num, text, "UserData: Missing call arguments, at least 3 arguments are expected."},
        {"1, 'a', 3", 1, 2, num, text, "UserData: Too many call arguments, at most 2 arguments are allowed."},
        {"1, 2", 0, 1, num, text, "UserData: Too many call arguments, a single argument is allowed."},
        {"1, nil", 1, 2, num, text,
         "UserData: Bad value type for call argument 2, `lua::string' expected instead of `lua::nil'."},
        {"1, 'a'", 1, 2, num, text, ""},
        {"'a', 'b', 'c', 'd'", 1, -1, text, text, ""},
        {"'a', 'b', 3", 1, -1, text, text,
         "UserData: Bad value type for call argument 3, `lua::string' expected instead of `lua::number'."},
        {"1, {}, nil", 0, 0, num, text, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check(c.args, c.min, c.max, c.t1, c.t2), c.message) << c.args;
}

TEST_F(ScriptTest, FunctionArguments)
{
    ValueBase::List two{Value(st.get(), 1), Value(st.get(), "s")};
    EXPECT_EQ(zvs::Function::get_arg<int>(two, 0), 1);
    EXPECT_EQ(zvs::Function::get_arg<QString>(two, 1), "s");
    // A missing argument gives the supplied default. Without a default, as in the next call, it
    // throws and names the 0-based index.
    EXPECT_EQ(zvs::Function::get_arg<int>(two, 2, 9), 9);
    try {
        zvs::Function::get_arg<int>(two, 2);
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "Function: The argument 2 is missing, an argument of type `int' is expected.");
    }
    // The first argument is a number, so asking for a native item in its place throws.
    EXPECT_THROW(zvs::Function::get_arg_ud<zvs::Function>(two, 0), zvs::String);
}

TEST_F(ScriptTest, NativeFailuresBecomeLuaErrorsWithoutLeaks)
{
    thrower.register_(st.get(), "thrower");
    Tracker::alive = 0;
    // Even rounds throw bad_alloc and odd ones a String. Round 1000 is even, so last holds "not
    // enough memory", while 500 String failures are reported as errors.
    zvs::ValueBase::List r = run(R"(
        local caught, last = 0, nil
        for i = 1, 1000 do
            local ok, msg = pcall(thrower, i % 2 == 0 and 'alloc' or 'call')
            if not ok then caught = caught + 1 last = msg end
        end
        local ok, alloc = pcall(thrower, 'alloc')
        return caught, last, alloc)");
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].to_integer(), 1000);
    EXPECT_TRUE(r[1] == "not enough memory") << str(r[1]);
    EXPECT_TRUE(r[2] == "not enough memory");
    // Lua errors may jump over C++ frames, so this shows that the exceptions were unwound fully
    // before being turned into Lua errors.
    EXPECT_EQ(Tracker::alive, 0); // every native local was destroyed
    EXPECT_EQ(errors.size(), 500); // the String failures
    EXPECT_EQ(errors.value(0), "ThrowFunction: call failed");
    EXPECT_EQ(stack_top(), 0);
}

TEST_F(ScriptTest, DeepNativeLuaRecursionIsAnOrdinaryLuaError)
{
    bounce.register_(st.get(), "bounce");
    Tracker::alive = 0;
    // bounce calls f with n + 1, so each level adds one Lua and one native frame. The bound of
    // 1000 stops the recursion if no limit takes effect, and then the pcall check fails.
    zvs::ValueBase::List r = run(R"(
        local depth = 0
        local function f(n)
            depth = n
            if n >= 1000 then return n end
            return bounce(f, n)
        end
        local ok, msg = pcall(f, 0)
        return ok, msg, depth)");
    ASSERT_EQ(r.size(), 3);
    EXPECT_FALSE(r[0].to_boolean());
    EXPECT_TRUE(r[1].to_string().contains("stack overflow")) << str(r[1]);
    // The exact depth depends on Lua's limits, so the test asks only for a reasonable minimum.
    EXPECT_GT(r[2].to_integer(), 50);
    EXPECT_EQ(Tracker::alive, 0);
    EXPECT_EQ(stack_top(), 0);
    // The State still works afterwards.
    EXPECT_TRUE(run("return bounce(function(n) return n * 2 end, 1)")[0] == 4);
}

TEST_F(ScriptTest, NativeCallsOfLuaValues)
{
    Value f = run("return function(a, b) return a, b, (a or 0) + 1 end")[0];
    ValueBase::List r = f(Value(st.get(), 1), Value(st.get(), "x"));
    ASSERT_EQ(r.size(), 3);
    EXPECT_TRUE(r[0] == 1);
    EXPECT_TRUE(r[1] == "x");
    // The third result is (a or 0) + 1, which is 2 for a = 1.
    EXPECT_TRUE(r[2] == 2);
    EXPECT_EQ(stack_top(), 0);
    Value bad = run("return function() error('bad thing') end")[0];
    try {
        bad();
        // Reached only if the call did not throw. The other try blocks use the same pattern, since
        // the message has to be checked as well as the type.
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "[string \"\"]:1: bad thing");
    }
    Value tbl_err = run("return function() error({}) end")[0];
    try {
        tbl_err();
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        // The error value is a table without text, so the exception still arrives but carries an
        // empty message.
        EXPECT_TRUE(e.isEmpty());
    }
    try {
        Value(st.get(), 3)();
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "ValueBase: Can not call a `lua::number' value.");
    }
    echo.register_(st.get(), "echo");
    // A native function object fetched from Lua is called through the same operator as a Lua
    // function.
    r = st->get_global("echo")(Value(st.get(), 5));
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0] == 5);
    EXPECT_EQ(stack_top(), 0);
}

TEST_F(ScriptTest, CoroutinesDrivenFromNative)
{
    // The first resume passes a = 1 and gets 2, the second passes b = 5 and gets 10, and the third
    // passes "c" and gets 'done' and "c", which ends the coroutine.
    Value body = run("return function(a) local b = coroutine.yield(a + 1) local c = coroutine.yield(b * 2) return 'done', c end")[0];
    Value co = Value::new_thread(st.get(), body);
    EXPECT_FALSE(co.is_dead());
    ValueBase::List r = co(Value(st.get(), 1));
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0] == 2);
    EXPECT_FALSE(co.is_dead());
    r = co(Value(st.get(), 5));
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0] == 10);
    EXPECT_FALSE(co.is_dead());
    r = co(Value(st.get(), "c"));
    ASSERT_EQ(r.size(), 2);
    EXPECT_TRUE(r[0] == "done");
    EXPECT_TRUE(r[1] == "c");
    EXPECT_TRUE(co.is_dead());
    try {
        co();
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "ValueBase: Can not resume a dead coroutine.");
    }
    EXPECT_EQ(stack_top(), 0);

    // Many resumes: the resumer, not the coroutine, is the from thread.
    Value loop = Value::new_thread(st.get(), run("return function() local n = 0 while true do n = n + 1 coroutine.yield(n) end end")[0]);
    // 250 is more than Lua's usual limit of 200 nested C calls, so a nesting count that grew with
    // each resume would make this loop fail.
    for (int i = 1; i <= 250; i++) {
        r = loop();
        ASSERT_EQ(r.size(), 1);
        ASSERT_TRUE(r[0] == i);
    }

    // A failing coroutine reports its error and is dead afterwards.
    Value failing = Value::new_thread(st.get(), run("return function() error('co failed', 0) end")[0]);
    try {
        failing();
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "co failed");
    }
    // Level 0 in the error call leaves out the position, so the text above matches exactly; after
    // the failure the coroutine cannot be resumed.
    EXPECT_TRUE(failing.is_dead());

    try {
        // The entry point is checked on creation, so a value that cannot run does not wait for the
        // first resume to fail.
        Value::new_thread(st.get(), Value(st.get(), 1));
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "Value: A `lua::function' value is expected as coroutine entry point.");
    }
    EXPECT_EQ(stack_top(), 0);
}

TEST_F(ScriptTest, NativeYield)
{
    yielder.register_(st.get(), "y");
    // On the main thread the request is ignored.
    ValueBase::List r = run("return y(1, 2)");
    ASSERT_EQ(r.size(), 2);
    // yield() gives nil here, and the call simply returns its two arguments.
    EXPECT_TRUE(yielder.last.is_nil());

    // In a coroutine the resume returns the call's results, and the next
    // resume's values become the call's results.
    r = run(R"(
        local co = coroutine.create(function(a) local got = y(a, 'b') return 'after', got end)
        local ok1, x1, x2 = coroutine.resume(co, 'a')
        local ok2, x3, x4 = coroutine.resume(co, 'resumed')
        return ok1, x1, x2, ok2, x3, x4, coroutine.status(co))");
    ASSERT_EQ(r.size(), 7);
    // r[1] and r[2] are the arguments given to y, delivered by the first resume. r[5] is
    // 'resumed', which the second resume passed in and y returned to the script.
    EXPECT_TRUE(r[1] == "a");
    EXPECT_TRUE(r[2] == "b");
    EXPECT_TRUE(r[3].to_boolean());
    EXPECT_TRUE(r[4] == "after");
    EXPECT_TRUE(r[5] == "resumed");
    EXPECT_TRUE(r[6] == "dead");
    EXPECT_EQ(yielder.last.type(), ValueBase::TThread);

    // Native code resumes the coroutine it was handed.
    run("co2 = coroutine.create(function() local v = y('first') return v end)");
    run("coroutine.resume(co2)");
    // co2 is suspended inside y('first'), and last still refers to it. The value passed here
    // becomes the result of y, and the coroutine returns it and ends.
    r = yielder.last(Value(st.get(), "from native"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0] == "from native");
    EXPECT_TRUE(run("return coroutine.status(co2)")[0] == "dead");
    EXPECT_EQ(stack_top(), 0);
}

namespace {

class ProbeFunction : public zvs::Function {
public:
    lua_State* seen = nullptr;

protected:
    ValueBase::List meta_call(zvs::State* st, const ValueBase::List&) override
    {
        // Reads the Lua thread in effect during the call, which is the calling coroutine's and not
        // necessarily the main one.
        seen = st->get_lua_state();
        return ValueBase::List();
    }
};
ProbeFunction probe;

} // namespace

TEST_F(ScriptTest, CurrentThreadFollowsTheCaller)
{
    probe.register_(st.get(), "probe");
    // Creating the coroutine does not run it, so the first check sees the direct call from the
    // main thread.
    Value co = run("return coroutine.create(function() probe() end)")[0];
    run("probe()");
    EXPECT_EQ(probe.seen, st->get_lua_state());
    st->set_global("co", co);
    run("coroutine.resume(co)");
    // Pushed so that its raw lua_State pointer can be read. The pointer stays valid after the pop
    // because the global co keeps the thread alive.
    co.push_value(st->get_lua_state());
    lua_State* thread = lua_tothread(st->get_lua_state(), -1);
    lua_pop(st->get_lua_state(), 1);
    EXPECT_EQ(probe.seen, thread);
    EXPECT_NE(thread, st->get_lua_state());
    lua_State* foreign = luaL_newstate();
    // A Lua state that was not created by a State has no owner to find, and the lookup answers
    // null.
    EXPECT_EQ(zvs::State::get_this(foreign), nullptr);
    lua_close(foreign);
}

TEST_F(ScriptTest, MetaContainsSwallowsIndexFailures)
{
    zvs::Ref<OperandItem> item = zvs::Ref<OperandItem>::allocated(new OperandItem);
    EXPECT_TRUE(item->meta_contains(st.get(), Value(st.get(), "key")));
    // Indexing with "boom" throws, and the membership test reports that as not contained instead
    // of passing the exception on.
    EXPECT_FALSE(item->meta_contains(st.get(), Value(st.get(), "boom")));
    zvs::Ref<Counted> plain = zvs::Ref<Counted>::allocated(new Counted);
    EXPECT_FALSE(plain->meta_contains(st.get(), Value(st.get(), "x")));
    EXPECT_EQ(stack_top(), 0);
}

TEST_F(ScriptTest, ValueStackAndViews)
{
    lua_State* L = st->get_lua_state();
    {
        // The second argument decides what happens to the pushed values on destruction: false pops
        // them, true leaves them on the Lua stack as results.
        zvs::ValueStack vs(st.get(), false);
        vs.push(3);
        vs.push(3.0);
        // A null C string is pushed as nil, so the stack still grows by one.
        vs.push(static_cast<const char*>(nullptr));
        ASSERT_EQ(stack_top(), 3);
        EXPECT_TRUE(lua_rawequal(L, 1, 2));
        EXPECT_FALSE(lua_isinteger(L, 1)); // pushed as a float
        EXPECT_TRUE(lua_isnil(L, 3));
        try {
            // Popping more than was pushed is refused before anything is removed, so the size
            // stays 3.
            vs.pop(4);
            ADD_FAILURE();
        } catch (const zvs::String& e) {
            EXPECT_STREQ(e.constData(), "ValueStack: Can not pop stack items(3 < 4).");
        }
        EXPECT_EQ(stack_top(), 3);
        vs.pop(1);
        EXPECT_EQ(vs.size(), 2);
    }
    EXPECT_EQ(stack_top(), 0); // not saved: popped on destruction
    {
        zvs::ValueStack vs(st.get(), true);
        vs.push("a");
        vs.push(QString("b"));
        vs.push(QString::fromUtf16(u"c\0d", 3)); // a zero byte stays inside the text
    }
    EXPECT_EQ(stack_top(), 3); // saved: left as results
    // The length counts the zero byte; a push that stopped at it would give 1.
    EXPECT_EQ(lua_rawlen(L, 3), 3u);
    // Clears the three saved strings, because the views below rely on the indexes 1 to 3 of an
    // empty stack.
    lua_settop(L, 0);

    lua_pushinteger(L, 5);
    lua_newtable(L);
    // The relative index -1 is turned into 2 when the view is created, so later pushes do not
    // shift it. Index 3 lies above the top and so has no value.
    const zvs::ValueView five(st.get(), 1), table(st.get(), -1), none(st.get(), 3);
    EXPECT_EQ(table.index(), 2);
    EXPECT_EQ(none.type(), ValueBase::TNone);
    EXPECT_EQ(none.type_name(), "lua::no value");
    EXPECT_FALSE(none.is_nil());
    // A missing value is distinct from nil in a view, but becomes nil when copied into a Value.
    EXPECT_TRUE(none.value().is_nil());
    // Reading a number as text changes the stack slot itself into a string, so the type must be
    // checked before such a read if it matters.
    EXPECT_EQ(five.to_string(), "5");
    EXPECT_EQ(five.type(), ValueBase::TString); // converted in place
    try {
        table.to_number();
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "ValueView: Can not convert a `lua::table' value to a `lua::number' value.");
    }
    try {
        none.len();
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "ValueView: Can not evaluate length of a `lua::no value' value.");
    }
    // The failed conversions left nothing behind on the stack.
    EXPECT_EQ(stack_top(), 2);
    lua_settop(L, 0);
}
