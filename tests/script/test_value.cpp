// Value handles: anchoring, conversions, printing, comparisons, hashing,
// table access and shifting, and handles that outlive their State.
#include "script_fixture.h"

#include <QDebug>
#include <QHash>

#include <cmath>

using zvs::Value;
using zvs::ValueBase;

// The statement runs in a child process, so the result has to travel as its exit code: 0 only when
// registry slots 4 and 5 both hold 42. Two slots are filled because copying a Value gives the copy
// an anchor of its own to the same Lua value.
TEST(ScriptAnchors, FirstAnchorsOfAProcessAre4And5)
{
    // A fresh process, so that no earlier test drew anchor numbers.
    EXPECT_EXIT(
        {
            zvs::State s;
            lua_State* L = s.get_lua_state();
            Value v(&s, 42);
            Value copy(v);
            lua_rawgeti(L, LUA_REGISTRYINDEX, 4);
            lua_rawgeti(L, LUA_REGISTRYINDEX, 5);
            const bool ok = lua_tonumber(L, -2) == 42 && lua_tonumber(L, -1) == 42;
            lua_pop(L, 2);
            exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ScriptTest, ValuesOwnTheirAnchor)
{
    // The checks are relative to this count, so anchors that already exist do not disturb them.
    const int before = live_anchors();
    {
        Value a(st.get(), "x");
        Value b(a);
        Value c(std::move(b));
        Value d = Value::new_table(st.get());
        // Making a and b adds two anchors, moving b into c hands its anchor over without adding
        // one, and the table in d makes three. A move that drew a new number or left the old one
        // with b would show up here.
        EXPECT_EQ(live_anchors(), before + 3);
        d = a; // assignment keeps the number
        EXPECT_EQ(live_anchors(), before + 3);
        EXPECT_TRUE(d == "x");
        EXPECT_TRUE(b.is_nil()); // moved from
    }
    // Leaving the block destroys the handles, which must give back each anchor exactly once, the
    // moved-from b included.
    EXPECT_EQ(live_anchors(), before);
    EXPECT_EQ(stack_top(), 0);
}

TEST_F(ScriptTest, ToNumber)
{
    // Leading blanks, exponents and hexadecimal are accepted, and an empty text reads as 0.
    // Trailing blanks are refused, as the list of bad texts shows.
    struct Case {
        const char* text;
        double value;
    } good[] = {{"12", 12}, {" 12", 12}, {"1e3", 1000}, {"", 0}, {"0x10", 16}, {"-2.5", -2.5}};
    for (const Case& c : good)
        EXPECT_EQ(Value(st.get(), c.text).to_number(), c.value) << c.text;
    // A zero byte ends no number: the whole string must be one.
    const zvs::String bad[] = {"12a", "12 ", "abc", zvs::String("12\0", 3), zvs::String("1\0" "2", 3)};
    // The entries with zero bytes carry an explicit length, since a plain C string would end at
    // the first zero. The literal for 1, zero, 2 is split in two because "\02" would be read as
    // one octal escape.
    for (const zvs::String& b : bad) {
        // A try block is used instead of EXPECT_THROW because the message is checked too;
        // ADD_FAILURE is reached only when nothing was thrown.
        try {
            Value(st.get(), b).to_number();
            ADD_FAILURE() << b.constData();
        } catch (const zvs::String& e) {
            EXPECT_STREQ(e.constData(), "ValueBase: Can not convert a `lua::string' value to a `lua::number' value.");
        }
    }
    try {
        Value::new_table(st.get()).to_number();
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "ValueBase: Can not convert a `lua::table' value to a `lua::number' value.");
    }
    // Only the host's own blocks are items; another library's userdata is refused.
    EXPECT_THROW(run("return io.stdout")[0].to_userdata(), zvs::String);
    // Booleans convert without an error, unlike tables: true gives 1 and false gives 0.
    EXPECT_EQ(Value(st.get(), ValueBase::True).to_number(), 1);
    EXPECT_EQ(Value(st.get(), ValueBase::False).to_number(), 0);
    EXPECT_EQ(run("return 7")[0].to_number(), 7); // a Lua integer reads as a double
    EXPECT_EQ(stack_top(), 0);
}

TEST_F(ScriptTest, IntegerConversionsSaturate)
{
    // Each row gives one double and the result expected for each target type. Fractions are cut
    // towards zero, so -2.9 becomes -2, while the unsigned types stop at 0. NaN gives 0
    // everywhere. 300 becomes 255 as an unsigned char, not 44 as wrapping would give.
    struct Case {
        double in;
        long long ll;
        int i;
        unsigned char uc;
        unsigned u;
    } cases[] = {
        {2.9, 2, 2, 2, 2},
        {-2.9, -2, -2, 0, 0},
        {NAN, 0, 0, 0, 0},
        {INFINITY, LLONG_MAX, INT_MAX, 255, UINT_MAX},
        {-INFINITY, LLONG_MIN, INT_MIN, 0, 0},
        {1e300, LLONG_MAX, INT_MAX, 255, UINT_MAX},
        {300, 300, 300, 255, 300},
        // 2^63 is the first double past the 64-bit range: saturated, not wrapped.
        {9223372036854775808.0, LLONG_MAX, INT_MAX, 255, UINT_MAX},
    };
    for (const Case& c : cases) {
        const Value v(st.get(), c.in);
        EXPECT_EQ(v.to_integer(), c.ll) << c.in;
        EXPECT_EQ((int)v, c.i) << c.in;
        EXPECT_EQ((unsigned char)v, c.uc) << c.in;
        EXPECT_EQ((unsigned)v, c.u) << c.in;
    }
}

TEST_F(ScriptTest, NativeNumbersAreFloats)
{
    // The int 2 is stored as a Lua float, so math.type says "float" and tostring adds ".0", yet it
    // still equals the integer 2 because Lua compares numbers by value.
    st->set_global("n", Value(st.get(), 2));
    zvs::ValueBase::List r = run("return math.type(n), tostring(n), n == 2");
    EXPECT_TRUE(r[0] == "float");
    EXPECT_TRUE(r[1] == "2.0");
    EXPECT_TRUE(r[2].to_boolean());
    // zv.print uses another number format than tostring: the same float 2 comes out as "2",
    // without ".0".
    st->exec("zv.print(n)");
    EXPECT_EQ(output, QStringList{"2\n"});
}

TEST_F(ScriptTest, Printing)
{
    // Quoting changes only strings, and a quote inside the string is not escaped. Numbers keep six
    // significant digits, so 1/3 prints as 0.333333, and NaN is expected without a sign.
    struct Case {
        const char* expr;
        const char* quoted;
        const char* bare;
    } cases[] = {
        {"return nil", "(nil)", "(nil)"},     {"return true", "true", "true"},
        {"return 1e20", "1e+20", "1e+20"},    {"return 1/3", "0.333333", "0.333333"},
        {"return 'a\"b'", "\"a\"b\"", "a\"b"}, {"return 0/0", "nan", "nan"},
    };
    for (const Case& c : cases) {
        Value v = run(c.expr)[0];
        EXPECT_EQ(v.to_string_p(true), c.quoted) << c.expr;
        EXPECT_EQ(v.to_string_p(false), c.bare) << c.expr;
    }
    // A zero byte inside a string is printed, not taken as its end.
    EXPECT_EQ(run("return 'a\\0b'")[0].to_string_p(false), zvs::String("a\0b", 3));
    // The address differs from run to run, so only the prefix and the absence of "0x" can be
    // checked.
    const QByteArray t = Value::new_table(st.get()).to_string_p(true);
    EXPECT_TRUE(t.startsWith("(table:")) << t.constData();
    EXPECT_FALSE(t.contains("0x"));
    // to_string follows Lua's own text for floats and keeps the ".0".
    EXPECT_EQ(Value(st.get(), 5).to_string(), "5.0");
    QString dbg;
    QDebug(&dbg) << Value(st.get(), "s");
    EXPECT_EQ(dbg, "(lua::string, \"s\") ");
}

TEST_F(ScriptTest, QueriesOfEachType)
{
    // Lengths are raw: the string counts bytes, and é takes two in UTF-8, which makes 6; the table
    // gives 3 although its __len would answer 99.
    struct Case {
        const char* expr;
        const char* type_name;
        int len; // -1: throws
        bool call;
        bool add;
    } cases[] = {
        {"return 'héllo'", "lua::string", 6, false, false},
        {"return setmetatable({1, 2, 3}, {__len = function() return 99 end})", "lua::table", 3, false, false},
        {"return 4", "lua::number", -1, false, true},
        {"return print", "lua::function", -1, true, false},
        {"return coroutine.create(print)", "lua::thread", -1, false, false},
    };
    for (const Case& c : cases) {
        Value v = run(c.expr)[0];
        EXPECT_EQ(v.type_name(), c.type_name) << c.expr;
        if (c.len >= 0)
            EXPECT_EQ(v.len(), c.len) << c.expr;
        else
            EXPECT_THROW(v.len(), zvs::String) << c.expr;
        EXPECT_EQ(v.support(ValueBase::OpCall), c.call) << c.expr;
        EXPECT_EQ(v.support(ValueBase::OpAdd), c.add) << c.expr;
        // OpAll is refused even for the number and the function, which each support one of the
        // operations tested above.
        EXPECT_FALSE(v.support(ValueBase::OpAll)) << c.expr;
    }
    EXPECT_TRUE(Value::new_table(st.get()).is_empty());
    EXPECT_FALSE(run("return {x = 1}")[0].is_empty());
    try {
        Value(st.get(), "s").is_empty();
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "ValueBase: Can not test emptiness of a `lua::string' value.");
    }
    EXPECT_EQ(ValueBase::type_name(ValueBase::TNone), "lua::no value");
    EXPECT_EQ(Value(st.get(), ValueBase::True).to_qvariant(), QVariant(1));
    EXPECT_EQ(Value(st.get(), "b").to_qvariant(), QVariant(QByteArray("b")));
    EXPECT_EQ(Value(st.get(), 1.5).to_qvariant(), QVariant(1.5));
    // Nil maps to an invalid QVariant, whereas a table has no mapping and throws.
    EXPECT_FALSE(Value(st.get()).to_qvariant().isValid());
    EXPECT_THROW(Value::new_table(st.get()).to_qvariant(), zvs::String);
    EXPECT_FALSE(run("return function() return 1 end")[0].to_bytecode().isEmpty());
    try {
        // print is a C function, and lua_dump can only dump functions written in Lua, so it
        // reports status 1.
        run("return print")[0].to_bytecode();
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "ValueBase: Unable to dump function bytecode (status=1)");
    }
    EXPECT_EQ(stack_top(), 0);
}

TEST_F(ScriptTest, ComparisonsAndHashes)
{
    const Value one(st.get(), 1), one_s(st.get(), "1"), other(st.get(), 2);
    const Value int_one = run("return 1")[0];
    // Two Values of different Lua types are never converted to match here, so 1 and "1" differ.
    // Comparing with a native double or string does convert, which is why the checks below find
    // one_s equal to 1.0 and int_one equal to "1".
    EXPECT_FALSE(one == one_s);
    EXPECT_TRUE(one == int_one); // integer and float of the same value
    EXPECT_TRUE(one == 1.0);
    EXPECT_TRUE(int_one == zvs::String("1"));
    EXPECT_TRUE(one == zvs::String("1.0")); // native numbers are floats
    EXPECT_TRUE(one_s == 1.0);
    EXPECT_FALSE(Value(st.get(), NAN) == (double)NAN);
    EXPECT_TRUE(one < other);
    EXPECT_TRUE(one < one_s); // numbers before strings
    const Value f(st.get(), ValueBase::False), t(st.get(), ValueBase::True);
    EXPECT_TRUE(f < t);
    // Together with the next check this pins a strict ordering: false comes before true, and
    // nothing comes before itself.
    EXPECT_FALSE(t < f);
    EXPECT_FALSE(t < t);
    // Values that compare equal must hash alike, or QHash would miss a key stored as an integer
    // and looked up as a float.
    EXPECT_EQ(qHash(one), qHash(int_one));
    EXPECT_EQ(qHash(one), 0u); // the low word of 1.0 is zero
    EXPECT_EQ(qHash(Value(st.get(), "ab")), qHash(QByteArray("ab"), 0));
    QHash<Value, int> h;
    h.insert(Value(st.get(), "k"), 1);
    // The key looked up is a separate handle with its own anchor, so the match rests on the
    // content of the string.
    EXPECT_EQ(h.value(Value(st.get(), "k")), 1);
    EXPECT_EQ(stack_top(), 0);

    // Views of stack slots, as native functions get their arguments, give
    // the same answers as the values; comparing a number's view with a
    // text leaves the slot holding Lua's text for it.
    lua_State* L = st->get_lua_state();
    // The stack is empty at this point, so these pushes land in slots 1 and 2, the indexes the
    // views are built on.
    one.push_value(L);
    one_s.push_value(L);
    const zvs::ValueView v_one(st.get(), 1), v_one_s(st.get(), 2);
    EXPECT_FALSE(v_one == one_s);
    EXPECT_TRUE(v_one == int_one);
    EXPECT_TRUE(v_one == 1.0);
    EXPECT_TRUE(v_one_s == 1.0);
    EXPECT_TRUE(v_one < other);
    EXPECT_TRUE(v_one < one_s);
    EXPECT_FALSE(v_one_s < one);
    zvs::State elsewhere;
    // Values of different States are unequal even when both hold the number 1.
    EXPECT_FALSE(v_one == Value(&elsewhere, 1));
    // This has to follow the numeric checks on v_one: it turns slot 1 from a number into the
    // string "1.0", as the type check below confirms.
    EXPECT_TRUE(v_one == zvs::String("1.0"));
    EXPECT_TRUE(v_one == "1.0");
    EXPECT_EQ(v_one.type(), ValueBase::TString);
    lua_settop(L, 0);
}

TEST_F(ScriptTest, IndexingAndReferences)
{
    Value t = run("return {x = 1, [2] = 'two', sub = {y = 3}}")[0];
    EXPECT_TRUE(t["x"] == 1);
    EXPECT_TRUE(t[2] == "two");
    EXPECT_TRUE(t.at(Value(st.get(), "sub"))["y"] == 3);
    t["x"] = 10;
    t["new"] = "n";
    EXPECT_TRUE(run("return 1")[0] == 1);
    // A const Value selects the reading form of the index operator. The copy names the same Lua
    // table, so it sees the writes made through t.
    const Value ct = t;
    EXPECT_TRUE(ct["x"] == 10);
    EXPECT_TRUE(ct["new"] == "n");
    // A nil key writes nothing.
    t[Value(st.get())] = 5;
    try {
        // The cast to const picks the reading form, whose message differs from the one the writing
        // form gives further down.
        static_cast<const Value&>(Value(st.get(), 3))["x"];
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "ValueBase: Can not index a `lua::number' value.");
    }
    Value s(st.get(), 3);
    try {
        s["x"] = 1;
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "Can not index lua::number value.");
    }
    // Level 0 keeps Lua from putting a source position in front of the message, so the caught text
    // can be compared exactly.
    Value bad = run("return setmetatable({}, {__index = function() error('idx', 0) end,"
                    " __newindex = function() error('nidx', 0) end})")[0];
    try {
        static_cast<const Value&>(bad)["k"];
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "idx");
    }
    try {
        bad["k"] = 1;
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "nidx");
    }
    // A NaN key is Lua's own error, not a crash.
    EXPECT_THROW(t[Value(st.get(), NAN)] = 1, zvs::String);
    // The errors thrown above, those raised inside metamethods included, must leave nothing behind
    // on the Lua stack.
    EXPECT_EQ(stack_top(), 0);
}

TEST_F(ScriptTest, TableShift)
{
    // A positive count opens that many slots at pos and fills them with x: {2, 1} turns a b c into
    // a x b c. A negative count removes entries from pos on and stops at the end, so {2, -5}
    // leaves only a.
    struct Case {
        int pos, count;
        const char* after;
    } cases[] = {
        {2, 1, "a x b c"}, {2, -1, "a c"}, {1, 2, "x x a b c"}, {4, 1, "a b c x"}, {2, -5, "a"}, {3, 0, "a b c"},
        // A gap opened past the end is filled from the end on, leaving no hole.
        {6, 1, "a b c x x x"},
    };
    for (const Case& c : cases) {
        Value t = run("return {'a', 'b', 'c'}")[0];
        t.table_shift(c.pos, c.count, Value(st.get(), "x"));
        st->set_global("t", t);
        // The script reads ten fixed indexes instead of relying on the length operator, which is
        // not well defined for a table with holes. Entries past index 10 would go unnoticed.
        EXPECT_EQ(run("local o = {} for i = 1, 10 do if t[i] then o[#o + 1] = t[i] end end return table.concat(o, ' ')")[0]
                      .to_string(),
                  c.after)
            << c.pos << " " << c.count;
    }
    try {
        Value(st.get(), 1).table_shift(1, 1, Value(st.get()));
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "ValueBase: Can only shift values inside a `lua::table' value.");
    }
}

TEST_F(ScriptTest, ListsAndIteration)
{
    Value t = run("return {'a', 'b', 'c', nil, 'e'}")[0];
    // The list ends at the first nil, so 'e' at index 5 is left out.
    EXPECT_EQ(t.to_qlist<QString>(), (QList<QString>{"a", "b", "c"}));
    Value empty = Value::new_table(st.get());
    EXPECT_TRUE(empty.begin() == empty.end());
    QStringList seen;
    Value m = run("return {x = 1}")[0];
    for (auto it = m.begin(); it != m.end(); ++it) {
        seen << it.key().to_qstring();
        // Lua allows changing an existing field during a traversal, but not adding a new one, so
        // writing through the iterator is fine for the current key.
        it.value() = 5; // writes the current entry
    }
    EXPECT_EQ(seen, QStringList{"x"});
    EXPECT_TRUE(m["x"] == 5);
    try {
        Value(st.get(), 1).begin();
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "ValueBase: Can not iterate on a `lua::number' value.");
    }
}

TEST(ScriptLifetime, HandlesOutliveTheirState)
{
    // The State is held by a local pointer instead of the fixture so that it can be destroyed
    // while the handles made from it are still in scope.
    std::unique_ptr<zvs::State> st(new zvs::State);
    st->open_libs(zvs::AllLibs);
    Value v(st.get(), 7);
    Value fn = st->exec_statements("return function() return 1 end")[0];
    Value co = Value::new_thread(st.get(), fn);
    Value t = st->exec_statements("return {1, 2}")[0];
    auto it = t.begin();
    zvs::Ref<zvs::Iterator> raw = t.new_iterator();
    st.reset();
    EXPECT_TRUE(v.is_nil());
    EXPECT_EQ(v.type_name_u(), "lua::nil");
    EXPECT_EQ(qHash(v), 0u);
    // A handle without its State equals nothing, not even itself, although it reports nil as its
    // type.
    EXPECT_FALSE(v == v);
    // The unary plus turns each lambda into a plain function pointer, giving the list a single
    // element type. In each case the lost State must be reported, not a complaint about the type.
    for (auto f : {+[](const Value& x) { x.to_number(); }, +[](const Value& x) { x(); },
                   +[](const Value& x) { x.new_iterator(); }}) {
        try {
            f(v);
            ADD_FAILURE();
        } catch (const zvs::String& e) {
            EXPECT_STREQ(e.constData(), "ValueBase: The associated State object has been destroyed.");
        }
    }
    EXPECT_THROW(co(), zvs::String);
    // An iterator whose State is gone compares equal to the end, so a loop over it stops; the raw
    // iterator likewise reports no more entries, and reading from it throws.
    EXPECT_TRUE(it == t.end());
    EXPECT_FALSE(raw->more());
    try {
        raw->get_value_ref();
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "TableIterator: State object has been destoyed.");
    }
    v = 5; // does nothing
    EXPECT_TRUE(v.is_nil());
}
