// The bridge from scripts to Qt classes: conversions of single values, the
// converter table, methods and their overloads, properties and enums, and
// the member tables that hold them.
#include "bridge_fixture.h"

#include <QSizePolicy>
#include <QWidget>

#include <pthread.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "zvs_enum.h"
#include "zvs_method.h"

using zvs::Value;
using zvs::ValueBase;

int Calc::alive = 0;
int Point::alive = 0;

namespace {

// A class whose own names clash: a property named like its method, and an
// enumeration named like an inherited method.
class Clash : public QObject {
    Q_OBJECT
    Q_PROPERTY(int sum READ sum)
public:
    enum deleteLater { Soon = 3 };
    Q_ENUM(deleteLater)
    Q_INVOKABLE int sum() const { return 4; }
};

class Clash2 : public Clash {
    Q_OBJECT
public slots:
    int sum(const QString&) { return 5; }
};

} // namespace

TEST_F(BridgeTest, NumbersConvertByTruncationAndLowBits)
{
    const struct {
        const char* expr;
        double want;
    } cases[] = {
        {"return calc:echo_int(3.9)", 3},
        {"return calc:echo_int(-3.9)", -3},
        {"return calc:echo_int(0/0)", 0},
        {"return calc:echo_int(math.huge)", 2147483647},
        {"return calc:echo_int(-math.huge)", -2147483648.0},
        {"return calc:echo_uint(-1)", 4294967295.0},
        {"return calc:echo_uint(math.huge)", 4294967295.0},
        {"return calc:echo_ushort(-1)", 65535},
        {"return calc:echo_uchar(257)", 1},
        {"return calc:echo_char(200)", -56},
        {"return calc:echo_char(-1)", -1},
        {"return calc:echo_short(40000)", 32767},
        {"return calc:echo_ll(-2^40)", -1099511627776.0},
        {"return calc:echo_ull(2^63)", 9223372036854775808.0},
        {"return calc:echo_ull(-1)", 18446744073709551615.0},
        {"return calc:echo_ull(2^64)", 18446744073709551615.0},
        {"return calc:echo_ull(math.huge)", 18446744073709551615.0},
        {"return calc:echo_float(0.1)", (double)0.1f},
        {"return calc:echo_int('12')", 12},
        // An enumeration type Qt does not know by the written name is an int.
        {"return calc:echo_mode(-2)", -2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(num(c.expr), c.want) << c.expr;
}

TEST_F(BridgeTest, BoolParametersFollowLuaTruthiness)
{
    const struct {
        const char* arg;
        bool want;
    } cases[] = {{"0", true}, {"''", true}, {"true", true}, {"false", false}, {"nil", false}};
    for (const auto& c : cases) {
        const std::string text = std::string("return calc:echo_bool(") + c.arg + ")";
        EXPECT_EQ(run(text.c_str()).value(0).to_boolean(), c.want) << c.arg;
    }
}

TEST_F(BridgeTest, TypesWithoutConverterGiveNilOrTheHandleMessage)
{
    // QString has no converter in the library: a result reads as nil, a
    // parameter or property write is refused naming id 10.
    EXPECT_TRUE(run("return calc:name()").value(0).is_nil());
    EXPECT_EQ(run("return calc:name()").size(), 1);
    EXPECT_TRUE(run("return calc.text").value(0).is_nil());
    const std::string msg =
        "MetaType: Unable to convert from lua type `lua::string' to the non-registered Qt type handle `10'.";
    EXPECT_EQ(failure("calc:take_text('hi')"), msg);
    EXPECT_EQ(failure("calc.text = 'hi'"), msg);
    EXPECT_EQ(calc->last, "");
    EXPECT_EQ(calc->m_text, "text");
    // A void method returns no values.
    EXPECT_EQ(run("return calc:ping()").size(), 0);
}

TEST_F(BridgeTest, PointersOfTypesQtDoesNotKnowAreNoNumbers)
{
    // Opaque* has no type id. A number must not reach the slot as an
    // address (a slot that used it would crash), and a returned address is
    // not handed to the script as a number.
    const struct {
        const char* call;
        const char* type;
    } cases[] = {{"take_opaque(12345)", "number"},
                 {"take_opaque(0)", "number"},
                 {"take_opaque('7')", "string"},
                 {"take_opaque(true)", "boolean"},
                 {"take_const_opaque(12345)", "number"}};
    for (const auto& c : cases) {
        const std::string call = std::string("calc:") + c.call;
        EXPECT_EQ(failure(call.c_str()), std::string("MetaType: Unable to convert from lua type `lua::") + c.type
                      + "' to the non-registered Qt type handle `31'.")
            << c.call;
    }
    EXPECT_EQ(calc->opaque_calls, 0);
    EXPECT_EQ(calc->opaque, nullptr);
    const auto r = run("return calc:give_opaque()");
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r.value(0).is_nil());
    // Enumerations Qt does not know stay plain numbers.
    EXPECT_EQ(num("return calc:echo_mode(1)"), 1);
}

TEST_F(BridgeTest, OutsideConverterCarriesTheScriptCall)
{
    // The road of one call: a label's setText through the converter table.
    QStringConvert conv;
    EXPECT_EQ(run("calc:take_text('hi'); return calc.text").value(0).to_string(), "text");
    EXPECT_EQ(calc->last, "hi");
    EXPECT_EQ(run("return calc:name()").value(0).to_string(), "calc");
}

TEST_F(BridgeTest, TextKeepsEveryByteOnItsWayToQt)
{
    // Lua strings may hold zero bytes; the text reaching Qt must hold them
    // too, not end at the first one.
    QStringConvert conv;
    const struct {
        const char* script;
        const QString* got;
        QString want;
    } cases[] = {
        {"calc:take_text('a\\0b')", &calc->last, QString::fromUtf16(u"a\0b", 3)},
        {"calc:take_text('\\0')", &calc->last, QString(QChar(0))},
        {"calc.text = 'x\\0\\0y'", &calc->m_text, QString::fromUtf16(u"x\0\0y", 4)},
        {"calc.text = '\\u{e9}\\0\\u{e9}'", &calc->m_text, QString::fromUtf16(u"\u00e9\0\u00e9", 3)},
        {"calc:take_text('plain')", &calc->last, QStringLiteral("plain")},
    };
    for (const auto& c : cases) {
        run(c.script);
        EXPECT_EQ(*c.got, c.want) << c.script;
    }
    EXPECT_TRUE(run("return calc.text == '\\u{e9}\\0\\u{e9}'").value(0).to_boolean());
    output.clear();
    st->output_str(zvs::String("a\0b\n", 4));
    EXPECT_EQ(output, QStringList{QString::fromUtf16(u"a\0b\n", 4)});
}

TEST_F(BridgeTest, ConverterTableRefusesDuplicatesAndIdsOutsideIt)
{
    class IntAgain : public zvs::MetaType<int> {
    public:
        explicit IntAgain(int id) : zvs::MetaType<int>(id) {}
        Value qt2lua(zvs::State* st, const int*) override { return Value(st); }
        bool lua2qt(int*, const ValueBase&) override { return false; }
    };
    const struct {
        int id;
        const char* msg;
    } cases[] = {
        {QMetaType::Int, "MetaType: A lua conversion handler is already registered for type handle `2'."},
        {0, "MetaType: The type handle `0' is outside the conversion table."},
        {-5, "MetaType: The type handle `-5' is outside the conversion table."},
        {2048, "MetaType: The type handle `2048' is outside the conversion table."},
    };
    for (const auto& c : cases) {
        try {
            IntAgain again(c.id);
            ADD_FAILURE() << "registered " << c.id;
        } catch (const zvs::String& e) {
            EXPECT_EQ(std::string(e.constData()), c.msg);
        }
    }
    // The first Int converter is still in place.
    EXPECT_EQ(num("return calc:echo_int(3.9)"), 3);
    EXPECT_FALSE(zvs::metatypes_contains(2048));
    EXPECT_EQ(zvs::metatypes_get(-1), nullptr);
    // Destroying a converter frees its id.
    {
        QStringConvert a;
        EXPECT_TRUE(zvs::metatypes_contains(QMetaType::QString));
    }
    EXPECT_FALSE(zvs::metatypes_contains(QMetaType::QString));
    QStringConvert b;
    EXPECT_TRUE(zvs::metatypes_contains(QMetaType::QString));
}

TEST_F(BridgeTest, MetaValueOwnsOrBorrowsItsObject)
{
    zvs::MetaValue v(QMetaType::Void);
    v.init();
    EXPECT_EQ(v.get_data(), nullptr);
    EXPECT_FALSE(v.to_qvariant().isValid());

    zvs::MetaValue i(QMetaType::Int, Value(st.get(), 41.7));
    EXPECT_EQ(i.get_mode(), zvs::MetaValue::Default);
    EXPECT_EQ(i.to_qvariant(), QVariant(41));

    // A failed conversion leaves nothing behind (the sanitizer build checks
    // the heap object).
    EXPECT_THROW(zvs::MetaValue(QMetaType::QString, Value(st.get(), "x")), zvs::String);

    // Script class names with a star: QObject classes and gadgets.
    EXPECT_EQ(zvs::MetaValue::type(st.get(), "Calc *"), (int)QMetaType::QObjectStar);
    EXPECT_EQ(zvs::MetaValue::type(st.get(), "Point*"), zvs::MetaValue::gadget_type());
    EXPECT_EQ(zvs::MetaValue::type(st.get(), "int"), (int)QMetaType::Int);
    EXPECT_EQ(zvs::MetaValue::type(st.get(), "NoSuch*"), 0);

    EXPECT_FALSE(Value(st.get(), QVariant()).type() != ValueBase::TNil);
    EXPECT_EQ(Value(st.get(), QVariant(5u)).to_number(), 5);
    EXPECT_EQ(Value(st.get(), 3.9).to_qvariant(QMetaType::Int), QVariant(3));
}

TEST_F(BridgeTest, MethodCallsChooseByCountAndSyntax)
{
    EXPECT_EQ(num("return calc:sum(2.7, -1.9)"), 1); // 2 and -1 arrive
    EXPECT_EQ(num("return calc.sum(calc, 2, 3)"), 5);
    EXPECT_EQ(num("return calc:pick(7)"), 7);
    EXPECT_EQ(num("return calc:pick(1, 2)"), 102);
    EXPECT_EQ(num("return calc:nine(1,2,3,4,5,6,7,8,9)"), 45);
    run("calc:ping(); calc.ping(calc)");
    EXPECT_EQ(calc->pings, 2);

    const struct {
        const char* text;
        const char* msg;
    } errors[] = {
        {"calc.ping()", "Method: Can't call method without object. (use ':' instead of '.')"},
        {"calc:pick(1, 2, 3)", "Method: Wrong number of arguments for the `pick(int,int)' QMetaMethod."},
        {"calc:fired()", "Method: The QMetaMethod `fired()' is not callable."},
        {"calc.sum(1, 2, 3)", "ValueView: Can not convert a `lua::number' value to a `lua::userdata' value."},
        {"local f = calc.sum; f(zv.meta, 1, 2)", "ValueBase: Can not convert from `QMap<zvs::String, zvs::MetaObjectWrapper>' type to `zvs::ObjectWrapper'."},
    };
    for (const auto& e : errors)
        EXPECT_EQ(failure(e.text), e.msg) << e.text;
}

TEST_F(BridgeTest, MethodOfAnotherClassIsRefused)
{
    // Running Calc's member on a different class would reach the wrong
    // object layout.
    QObject other;
    st->set_global("other", Value(st.get(), &other));
    EXPECT_EQ(failure("local f = calc.sum; f(other, 1, 2)"),
              "Method: The object is no `Calc' and can not run the `sum(int,int)' method.");
}

TEST_F(BridgeTest, MethodsWithMoreThanTenParametersAreRefused)
{
    // From Lua a call passes at most ten values; native code can pass more.
    Value m = run("return calc.eleven").value(0);
    zvs::UserData::ptr ud = m.to_userdata();
    QList<Value> vals;
    vals << Value(st.get(), static_cast<QObject*>(calc));
    for (int i = 0; i < 11; i++)
        vals << Value(st.get(), i);
    ValueBase* args[12];
    for (int i = 0; i < 12; i++)
        args[i] = &vals[i];
    try {
        ud->meta_call(st.get(), args, 12);
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_EQ(std::string(e.constData()),
                  "Method: The `eleven(int,int,int,int,int,int,int,int,int,int,int)' method has more than ten "
                  "parameters and can not be called.");
    }
}

TEST_F(BridgeTest, PropertiesReadWriteAndReset)
{
    run("calc.value = 5");
    EXPECT_EQ(calc->m_value, 5);
    EXPECT_EQ(num("return calc.value"), 5);
    run("calc.value = nil"); // resettable: the reset function runs
    EXPECT_EQ(calc->m_value, -1);
    run("calc.flag = nil"); // not resettable: nil converts to false
    EXPECT_FALSE(calc->m_flag);
    run("calc.big = -1");
    EXPECT_EQ(calc->m_big, 4294967295u);
    EXPECT_EQ(num("return calc.ro"), 7);
    run("calc.peer = calc");
    EXPECT_EQ(calc->m_peer, calc.data());
    EXPECT_TRUE(run("return calc.peer == calc").value(0).to_boolean());
    EXPECT_EQ(failure("calc.ro = 1"), "Property: QObject property `ro' is read only.");
    EXPECT_EQ(num("return calc.ro"), 7);
}

TEST_F(BridgeTest, EnumsByKeyOnClassAndMember)
{
    const struct {
        const char* expr;
        bool nil;
        double want;
    } cases[] = {
        {"return zv.meta.Calc.Mode.On", false, 1},
        {"return zv.meta.Calc.Mode.Off", false, 0},
        {"return zv.meta.Calc.Mode.Broken", false, -2},
        {"return zv.meta.Calc.Mode.Missing", false, -1},
        {"return zv.meta.Calc.On", false, 1},
        {"return zv.meta.Calc.Off", false, 0},
        {"return zv.meta.Calc.Broken", true, 0}, // negative keys read as nil on a class
        {"return zv.meta.Calc.NoSuchName", true, 0},
        {"return calc.Mode.On", false, 1},
        {"return zv.meta.ZV.AlignLeft", false, 1},
        {"return zv.meta.ZV.Policy.Expanding", false, 7},
        {"return zv.meta.ZV.Expanding", true, 0},
    };
    for (const auto& c : cases) {
        const Value v = run(c.expr).value(0);
        if (c.nil)
            EXPECT_TRUE(v.is_nil()) << c.expr;
        else
            EXPECT_EQ(v.to_number(), c.want) << c.expr;
    }
    EXPECT_EQ(run("local keys = {} for k, v in zv.each(zv.meta.Calc.Mode) do keys[#keys + 1] = k .. '=' .. ('%d'):format(v) end "
                  "return table.concat(keys, ',')")
                  .value(0)
                  .to_string(),
              "Off=0,On=1,Broken=-2");
}

TEST_F(BridgeTest, MemberNamesAndTextForms)
{
    st->register_meta("Clash", &Clash::staticMetaObject, nullptr);
    st->register_meta("Clash2", &Clash2::staticMetaObject, nullptr);
    Clash2 c2;
    st->set_global("c2", Value(st.get(), static_cast<QObject*>(&c2)));
    EXPECT_EQ(num("return c2.sum_p"), 4);
    EXPECT_EQ(num("return zv.meta.Clash.deleteLater_e.Soon"), 3);
    // The derived class's own overload hides the base's.
    EXPECT_EQ(failure("return c2:sum()"), "Method: Wrong number of arguments for the `sum(QString)' QMetaMethod.");

    const struct {
        const char* expr;
        const char* text;
        const char* type;
    } forms[] = {
        {"return zv.meta.Calc.sum", "int Calc::sum(int,int)", "zvs::Method<slot>"},
        {"return zv.meta.Calc.ping", "void Calc::ping()", "zvs::Method<slot>"},
        {"return zv.meta.Calc.fired", "void Calc::fired()", "zvs::Method<signal>"},
        {"return zv.meta.Calc.twice", "int Calc::twice(int)", "zvs::Method"},
        {"return zv.meta.Calc.Mode", "Calc::Mode", "zvs::Enum"},
        {"return zv.meta.Calc.value", "Calc::value", "zvs::Property<int>"},
        {"return zv.meta.Calc.children", "(null)", "zvs::Method"},
        {"return zv.meta.Calc.parent", "(null)", "zvs::Property"},
    };
    for (const auto& f : forms) {
        const zvs::UserData::ptr ud = run(f.expr).value(0).to_userdata();
        ASSERT_TRUE(ud.valid()) << f.expr;
        EXPECT_EQ(std::string(ud->get_value_str(st.get()).constData()), f.text) << f.expr;
        EXPECT_EQ(std::string(ud->get_type_name().constData()), f.type) << f.expr;
    }
}

TEST_F(BridgeTest, MemberTablesAreBuiltOnceAndWalkedUp)
{
    zvs::MetaCache& a = zvs::MetaCache::get_meta(&Calc::staticMetaObject);
    zvs::MetaCache& b = zvs::MetaCache::get_meta(&Calc::staticMetaObject);
    EXPECT_EQ(&a, &b);
    EXPECT_TRUE(a.get_member("objectName").valid()); // from QObject
    EXPECT_FALSE(a.get_member("nothing").valid());
    EXPECT_FALSE(a.get_member_table().contains("objectName"));
    EXPECT_EQ(a.get_enum_value("On"), 1);
    EXPECT_EQ(a.get_enum_value("Broken"), -1);
    const zvs::Ref<zvs::Member> sum = a.get_member("sum");
    EXPECT_TRUE(sum->check_class(&Calc::staticMetaObject));
    EXPECT_FALSE(sum->check_class(&QObject::staticMetaObject));
    // Imported enums are members only, not keys of the class chain.
    EXPECT_EQ(zvs::MetaCache::get_meta(qt_getQtMetaObject()).get_enum_value("Expanding"), -1);
}

TEST_F(BridgeTest, MemberLookupsShareOneBlockThatCollectionReleases)
{
    // One block per member and State: repeated lookups give the same value,
    // and once scripts drop it the collector may take it; the next lookup
    // builds a fresh one that still calls.
    EXPECT_EQ(run("return rawequal(calc.sum, calc.sum)").value(0).to_boolean(), true);
    EXPECT_EQ(run("return rawequal(calc.sum, calc.pick)").value(0).to_boolean(), false);
    EXPECT_EQ(num("local f = calc.sum; f = nil; collectgarbage(); collectgarbage(); return calc:sum(20, 22)"), 42);
    // A second State has blocks of its own.
    zvs::State other;
    other.open_libs(zvs::AllLibs);
    other.set_global("calc", zvs::Value(&other, static_cast<QObject*>(calc)));
    EXPECT_EQ(other.exec_statements("return calc:sum(1, 2)").value(0).to_number(), 3);
    EXPECT_EQ(num("return calc:sum(3, 4)"), 7);
}

TEST_F(BridgeTest, RememberedMemberNamesStayTiedToClassAndText)
{
    // Looked-up names are remembered by the Lua string's address and the
    // class. The same name on another class must find that class's member,
    // and a string that later takes the memory of a collected member name
    // (here "value", only ever built at run time) must not find the member.
    Clash clash;
    st->set_global("clash", Value(st.get(), static_cast<QObject*>(&clash)));
    calc->setValue(5);
    EXPECT_EQ(num("local wrong = 0\n"
                  "for i = 1, 200 do\n"
                  "  local name = 'val' .. 'ue'\n"
                  "  if calc[name] ~= 5 then wrong = wrong + 1 end\n"
                  "  name = nil\n"
                  "  collectgarbage()\n"
                  "  local k = string.format('k%04d', i)\n"
                  "  calc[k] = i\n"
                  "  if calc[k] ~= i then wrong = wrong + 1 end\n"
                  "  if calc:sum(i, 1) ~= i + 1 or clash:sum() ~= 4 or clash.sum_p ~= 4 then wrong = wrong + 1 end\n"
                  "end\n"
                  "return wrong"),
              0);
    // Another State's start leaves the shared native QObject members as
    // they are; the remembered ones still call.
    EXPECT_EQ(num("return #calc:children()"), 0);
    {
        zvs::State other;
        other.open_libs(zvs::AllLibs);
    }
    EXPECT_EQ(num("local n = 0 calc:connect('fired()', function() n = n + 1 end) calc:emit('fired()') return n"), 1);
    EXPECT_EQ(num("return #calc:children()"), 0);
}

namespace {

// A class of its own, so that replacing its native members touches no
// other test.
class Swappable : public QObject {
    Q_OBJECT
public:
    // Named like an enum of QSizePolicy, so an import of those clashes.
    enum Policy { Left = 4, Right = 5 };
    Q_ENUM(Policy)
};

ValueBase::List answer_one(zvs::State* st, const ValueBase::List&)
{
    return ValueBase::List(Value(st, 1));
}

ValueBase::List answer_two(zvs::State* st, const ValueBase::List&)
{
    return ValueBase::List(Value(st, 2));
}

void level_one(zvs::ObjectWrapper&, QMetaObject::Call call, Value& v)
{
    if (call == QMetaObject::ReadProperty)
        v = Value(v.get_state(), 1);
}

void level_two(zvs::ObjectWrapper&, QMetaObject::Call call, Value& v)
{
    if (call == QMetaObject::ReadProperty)
        v = Value(v.get_state(), 2);
}

void shade_one(zvs::GadgetWrapper&, QMetaObject::Call, Value&) {}

void shade_two(zvs::GadgetWrapper&, QMetaObject::Call, Value&) {}

// A table's names with the member behind each: a name added, renamed or
// given a new member shows as a difference.
std::map<std::string, const zvs::Member*> members_of(const QMetaObject* mo)
{
    std::map<std::string, const zvs::Member*> out;
    const zvs::member_cache_t& t = zvs::MetaCache::get_meta(mo).get_member_table();
    for (auto it = t.constBegin(); it != t.constEnd(); ++it)
        out[it.key().constData()] = it.value().ptr();
    return out;
}

} // namespace

TEST_F(BridgeTest, FurtherStatesShareTheNativeMembersWithoutCopies)
{
    const QMetaObject* const classes[] = {qt_getQtMetaObject(), &QObject::staticMetaObject,
                                          &QWidget::staticMetaObject};
    std::vector<std::map<std::string, const zvs::Member*>> before;
    for (const QMetaObject* mo : classes)
        before.push_back(members_of(mo));
    EXPECT_EQ(before[0].count("Policy"), 1u);
    EXPECT_EQ(before[1].count("connect"), 1u);
    EXPECT_EQ(before[2].count("waitShowed"), 1u);

    // States opened one after another and side by side: each reaches the
    // imported enum under its own name and the QObject members, and none
    // adds to or renames the shared tables.
    std::unique_ptr<zvs::State> kept;
    for (int round = 0; round < 4; round++) {
        std::unique_ptr<zvs::State> other(new zvs::State);
        other->open_libs(zvs::AllLibs);
        other->set_global("calc", Value(other.get(), static_cast<QObject*>(calc)));
        const ValueBase::List r = other->exec_statements(
            "local n = 0 calc:connect('fired()', function() n = n + 1 end) calc:emit('fired()') "
            "calc:disconnect('fired()') "
            "return zv.meta.ZV.Policy.Expanding, zv.meta.ZV.Policy_e, n, calc.parent == nil");
        EXPECT_EQ(r.value(0).to_number(), 7) << round;
        EXPECT_TRUE(r.value(1).is_nil()) << round;
        EXPECT_EQ(r.value(2).to_number(), 1) << round;
        EXPECT_FALSE(r.value(3).to_boolean()) << round;
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(members_of(classes[i]), before[i]) << classes[i]->className() << " after State " << round;
        if (round == 1)
            kept = std::move(other);
    }
    EXPECT_EQ(num("return zv.meta.ZV.Policy.Expanding"), 7);
    EXPECT_EQ(kept->exec_statements("return zv.meta.ZV.Policy.Fixed").value(0).to_number(), 0);
}

TEST_F(BridgeTest, NativeMembersReplaceOnlyWhenTheyChange)
{
    zvs::MetaCache& mc = zvs::MetaCache::get_meta(&Swappable::staticMetaObject);
    Swappable obj;
    st->set_global("obj", Value(st.get(), static_cast<QObject*>(&obj)));
    mc.insert_method("answer", answer_one);
    EXPECT_EQ(num("return obj:answer()"), 1);
    const zvs::Member* first = mc.get_member("answer").ptr();
    mc.insert_method("answer", answer_one);
    EXPECT_EQ(mc.get_member("answer").ptr(), first);
    // A new callback under a remembered name must be the one called.
    mc.insert_method("answer", answer_two);
    EXPECT_EQ(num("return obj:answer()"), 2);

    // Properties likewise, with QObject and with gadget callbacks.
    mc.insert_property("level", level_one);
    EXPECT_EQ(num("return obj.level"), 1);
    const struct {
        const char* name;
        std::function<void(bool)> insert; // the second callback when true
    } properties[] = {
        {"level", [&](bool second) { mc.insert_property("level", second ? level_two : level_one); }},
        {"shade", [&](bool second) { mc.insert_property("shade", second ? shade_two : shade_one); }},
    };
    for (const auto& p : properties) {
        p.insert(false);
        const auto kept = mc.get_member(p.name); // held, so no new member can take its address
        p.insert(false);
        EXPECT_EQ(mc.get_member(p.name).ptr(), kept.ptr()) << p.name;
        p.insert(true);
        EXPECT_NE(mc.get_member(p.name).ptr(), kept.ptr()) << p.name;
    }
    EXPECT_EQ(num("return obj.level"), 2);

    // Importing the same enums twice keeps one copy under the first name;
    // the import that clashes with the class's own enum gets "_e" once.
    mc.insert_enum(&QSizePolicy::staticMetaObject);
    const auto once = members_of(&Swappable::staticMetaObject);
    mc.insert_enum(&QSizePolicy::staticMetaObject);
    mc.insert_enum(&Swappable::staticMetaObject);
    EXPECT_EQ(members_of(&Swappable::staticMetaObject), once);
    EXPECT_EQ(once.count("Policy_e"), 1u);
    EXPECT_EQ(once.count("Policy_e_e"), 0u);
    EXPECT_EQ(num("return obj.Policy.Right"), 5);
    EXPECT_EQ(num("return obj.Policy_e.Expanding"), 7);
}

namespace {

// A host allocator that counts the bytes it holds, so a test sees that
// every block of a closed Lua state came back through it.
long long host_bytes;

void* counting_alloc(void*, void* ptr, size_t osize, size_t nsize)
{
    const long long old = ptr ? (long long)osize : 0;
    if (nsize == 0) {
        free(ptr);
        host_bytes -= old;
        return nullptr;
    }
    void* p = realloc(ptr, nsize);
    if (p)
        host_bytes += (long long)nsize - old;
    return p;
}

void install_counting_alloc(lua_State* L)
{
    host_bytes = (long long)lua_gc(L, LUA_GCCOUNT) * 1024 + lua_gc(L, LUA_GCCOUNTB);
    lua_setallocf(L, counting_alloc, nullptr);
}

} // namespace

TEST_F(BridgeTest, ClosingReleasesMemberBlocksThatScriptsStillHold)
{
    // Shared member blocks held by globals, tables, a suspended coroutine
    // and the weak cache when the State closes: every one must give its
    // reference back, whichever allocator the host put in and whichever of
    // object and State goes first, or the class table dies referenced.
    enum Alloc { Own, ThroughLuaDo, Direct };
    const struct {
        Alloc alloc;
        bool object_first;
    } cases[] = {{Own, false}, {Own, true}, {ThroughLuaDo, false}, {ThroughLuaDo, true}, {Direct, false}, {Direct, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "alloc " << c.alloc << ", object first " << c.object_first);
        if (!st)
            SetUp();
        if (c.alloc == ThroughLuaDo)
            st->lua_do(install_counting_alloc);
        else if (c.alloc == Direct)
            install_counting_alloc(st->get_lua_state());
        const int points = Point::alive;
        st->set_global("p", Value(st.get(), static_cast<zvs::Gadget*>(new Point3)));
        EXPECT_EQ(num("held = calc.sum\n"
                      "t = {calc.pick, calc.sum, calc, p.volume, p}\n"
                      "co = coroutine.create(function(f) coroutine.yield(f) end)\n"
                      "coroutine.resume(co, calc.twice)\n"
                      "local dropped = calc.nine; dropped = nil\n"
                      "collectgarbage()\n"
                      "return held(calc, 2, 3) + calc:sum(4, 5)"),
                  14);
        EXPECT_TRUE(run("return rawequal(held, t[2])").value(0).to_boolean());
        if (c.object_first) {
            delete calc.data();
            EXPECT_EQ(failure("held(t[3], 1, 1)"), "ObjectWrapper: The wrapper has no associated QObject.");
        }
        st.reset();
        EXPECT_EQ(Point::alive, points);
        if (c.alloc != Own) {
            EXPECT_EQ(host_bytes, 0);
        }
        if (calc) {
            EXPECT_FALSE(calc->property("zvs_wrapper").isValid());
            delete calc.data();
        }
    }
}

TEST_F(BridgeTest, GadgetMethodsAndProperties)
{
    Point3* p = new Point3;
    p->x = 2;
    p->y = 3;
    p->z = 4;
    st->set_global("p", Value(st.get(), static_cast<zvs::Gadget*>(p)));
    EXPECT_EQ(num("return p:sum()"), 5);
    EXPECT_EQ(num("return p:volume()"), 24);
    EXPECT_EQ(num("return p:scaled(2)"), 10);
    run("p.x = 10; p.note = 'kept'");
    EXPECT_EQ(p->x, 10);
    // Reads go through the gadget's own properties, the inherited ones too.
    EXPECT_EQ(num("return p.x + p.y * p.z"), 22);
    EXPECT_EQ(run("return p.note").value(0).to_string(), "kept");
    run("p.note = nil");
    EXPECT_TRUE(run("return p.note").value(0).is_nil());
    EXPECT_EQ(p->user_data, (void*)st->get_global("p").to_userdata().ptr());
    // A member of the derived class run on a base gadget would read past it.
    st->set_global("base", Value(st.get(), static_cast<zvs::Gadget*>(new Point)));
    EXPECT_EQ(failure("local f = p.volume; return f(base)"),
              "Method: The object is no `Point3' and can not run the `volume()' method.");
    EXPECT_EQ(num("local f = base.sum; return f(p)"), 13); // a derived gadget runs the base's member
}

#include "test_bridge.moc"

// A handler that emits the signal it handles nests once per emit; on a
// thread with a small stack the nesting ends in a script error while stack
// is left, instead of running off its end. The State and the object belong
// to that thread, so that the signal is delivered directly.
TEST(ScriptStack, SelfEmittingHandlerEndsBeforeASmallStackRunsOut)
{
    struct Run {
        int depth = -1;
        std::string failure;
    } run;
    const auto body = [](void* arg) -> void* {
        Run* r = static_cast<Run*>(arg);
        zvs::State st;
        st.open_libs(zvs::AllLibs);
        st.register_meta("Calc", &Calc::staticMetaObject, nullptr);
        Calc calc;
        st.set_global("calc", zvs::Value(&st, static_cast<QObject*>(&calc)));
        try {
            st.exec_statements("d = 0 calc:connect('fired()', function() d = d + 1 calc:emit('fired()') end) "
                               "calc:emit('fired()')");
            r->depth = int(st.exec_statements("return d").value(0).to_number());
        } catch (const zvs::String& e) {
            r->failure = e.constData();
        }
        return nullptr;
    };
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, body, &run), 0);
    pthread_attr_destroy(&attr);
    pthread_join(thread, nullptr);
    EXPECT_EQ(run.failure, "");
    // Some nesting happened, and less than Lua's own bound of about 200.
    EXPECT_GT(run.depth, 1);
    EXPECT_LT(run.depth, 190);
}
