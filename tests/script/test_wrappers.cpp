// Object and gadget wrappers: one per object and State, ownership and
// deletion, reads and writes of keys, children and parents, Lua functions
// on signals, iteration, and State teardown.
#include "bridge_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <thread>

#include "zv_trace.h"

using zvs::ObjectWrapper;
using zvs::Value;
using zvs::ValueBase;

namespace {

// Spins the event loop until cond holds or two seconds pass.
template <class C>
bool wait_for(C cond)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return cond();
}

// Runs body with the trace at level 6 and gives what it printed.
template <class F>
std::string traced(F body)
{
    zv_trace_set_level(zv_trace_default(), ZV_TRACE_LEVEL_INFO);
    testing::internal::CaptureStdout();
    body();
    const std::string out = testing::internal::GetCapturedStdout();
    zv_trace_set_level(zv_trace_default(), ZV_TRACE_LEVEL_NOTICE);
    return out;
}

} // namespace

TEST_F(BridgeTest, OneWrapperPerObjectAndState)
{
    const Value a(st.get(), static_cast<QObject*>(calc));
    EXPECT_EQ(a.to_userdata().ptr(), st->get_global("calc").to_userdata().ptr());

    // Another State makes its own wrapper: Lua values never cross.
    zvs::State other;
    const Value b(&other, static_cast<QObject*>(calc));
    EXPECT_NE(a.to_userdata().ptr(), b.to_userdata().ptr());

    // Null objects get a fresh wrapper every time, and it can do nothing.
    const Value n1(st.get(), static_cast<QObject*>(nullptr));
    const Value n2(st.get(), static_cast<QObject*>(nullptr));
    EXPECT_NE(n1.to_userdata().ptr(), n2.to_userdata().ptr());
    st->set_global("nothing", n1);
    EXPECT_EQ(failure("return nothing.value"), "ObjectWrapper: The wrapper has no associated QObject.");
    EXPECT_EQ(std::string(n1.to_userdata()->get_value_str(st.get()).constData()), "(null)");
}

TEST_F(BridgeTest, OwnershipFollowsParentAndDeleteFlag)
{
    QObject root;
    Calc* kid = new Calc(&root);
    kid->setObjectName("kid");
    QPointer<Calc> watch(kid);
    st->set_global("root", Value(st.get(), &root));

    // Wrapped with a parent and dropped: it survives.
    run("local k = root.kid; k = nil");
    st->gc_collect();
    ASSERT_TRUE(watch);

    // Allowed to move, detached by the script and dropped: deleted, traced.
    ObjectWrapper::get_wrapper(st.get(), kid, true, true);
    const std::string out = traced([&] {
        run("local k = root.kid; root.kid = nil; k = nil");
        st->gc_collect();
    });
    EXPECT_FALSE(watch);
    EXPECT_NE(out.find("~ObjectWrapper: wrapped object(0x"), std::string::npos) << out;
    EXPECT_NE(out.find(") delete"), std::string::npos) << out;

    // Made without parent by native code: never deleted by the wrapper.
    Calc* free_standing = new Calc;
    QPointer<Calc> watch2(free_standing);
    st->set_global("fs", Value(st.get(), static_cast<QObject*>(free_standing)));
    run("fs = nil");
    st->gc_collect();
    EXPECT_TRUE(watch2);
    delete free_standing;
}

TEST_F(BridgeTest, SlotDroppingTheLastReferenceFinishesTheEmission)
{
    // The first slot lets go of every script reference to the emitting
    // object and collects: the wrapper (which deletes the object once
    // dropped) must last until the emission is over, then go.
    Calc* owned = new Calc;
    QPointer<Calc> watch(owned);
    st->set_global("owned", Value(st.get(), static_cast<QObject*>(owned), true, false));
    run("hits = 0 "
        "owned:connect('fired()', function(o) hits = hits + 1 owned = nil o = nil collectgarbage() collectgarbage() end) "
        "owned:connect('fired()', function() hits = hits + 10 end)");
    emit owned->fired();
    EXPECT_EQ(num("return hits"), 11);
    st->gc_collect();
    st->gc_collect();
    EXPECT_FALSE(watch);
    delete watch.data();
}

TEST_F(BridgeTest, DestroyedSlotRunsBeforeTheObjectIsForgotten)
{
    run("calc.tag = 'me'; seen = nil; calc:connect('destroyed()', function(o) seen = o.tag end)");
    const Value w = st->get_global("calc");
    delete calc.data();
    EXPECT_EQ(str(st->get_global("seen")), "me");
    EXPECT_EQ(failure("return calc.tag"), "ObjectWrapper: The wrapper has no associated QObject.");
    EXPECT_EQ(std::string(w.to_userdata()->get_value_str(st.get()).constData()), "(null)");
    EXPECT_EQ(std::string(w.to_userdata()->get_type_name().constData()), "");
}

// Objects of classes the State has no script name for are named by their
// Qt class in type names, messages and printed forms, never by "".
TEST_F(BridgeTest, ObjectsOfUnregisteredClassesAreNamedByTheirQtClass)
{
    QTimer timer;
    st->set_global("timer", Value(st.get(), static_cast<QObject*>(&timer)));
    EXPECT_EQ(str(run("return zv.type(timer)").value(0)), "QTimer");
    EXPECT_EQ(failure("timer()"), "UserData: The call operation is not handled by the `QTimer' class.");
    EXPECT_EQ(failure("return timer + 1"), "UserData: The operation `1' is not handled by the `QTimer' class.");
    const struct {
        const char* expr;
        const char* text;
    } forms[] = {
        {"return timer.stop", "void QTimer::stop()"},
        {"return zv.meta.Calc", "Calc : public QObject"},
    };
    for (const auto& f : forms) {
        const zvs::UserData::ptr ud = run(f.expr).value(0).to_userdata();
        ASSERT_TRUE(ud.valid()) << f.expr;
        EXPECT_EQ(std::string(ud->get_value_str(st.get()).constData()), f.text) << f.expr;
    }
    // A registered class keeps its script name.
    EXPECT_EQ(str(run("return zv.type(calc)").value(0)), "Calc");
}

TEST_F(BridgeTest, KeysPreferMembersThenStoredValuesThenChildren)
{
    Calc* kid = new Calc(calc);
    kid->setObjectName("kid");
    kid->m_value = 11;
    EXPECT_EQ(num("return calc.kid.value"), 11);
    run("calc.note = 1");
    EXPECT_EQ(num("return calc.note"), 1);
    run("calc.note = nil");
    EXPECT_TRUE(run("return calc.note").value(0).is_nil());

    // The child's wrapper refuses parent changes: the number is not stored
    // and the child stays.
    EXPECT_EQ(failure("calc.kid = 5"), "ObjectWrapper: Parent change disallowed for the `kid' QObject.");
    EXPECT_EQ(kid->parent(), calc.data());

    // An object made by a script moves in under a new name and out again.
    run("made = zv.new(zv.meta.Calc); made.value = 3; calc.other = made");
    QObject* other = calc->findChild<QObject*>("other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(num("return calc.other.value"), 3);
    run("calc.other = nil");
    EXPECT_EQ(other->parent(), nullptr);
    const int before = Calc::alive;
    run("made = nil");
    st->gc_collect();
    EXPECT_EQ(Calc::alive, before - 1);

    // A nil stored under a new name is listed by iteration.
    run("calc.empty = nil; keys = {} for k in zv.each(calc) do keys[k] = true end");
    EXPECT_TRUE(run("return keys.empty").value(0).to_boolean());
    EXPECT_TRUE(run("return keys.kid").value(0).to_boolean());
    EXPECT_TRUE(run("return keys.sum").value(0).to_boolean());
    EXPECT_TRUE(run("return keys.objectName").value(0).to_boolean());
}

TEST_F(BridgeTest, NoObjectBecomesItsOwnAncestor)
{
    // A loop of parents sends Qt's recursive walks round for ever (findChild
    // overflowed the stack): every way a script moves an object refuses a
    // parent that is the object itself or lies below it, and changes nothing.
    QObject a;
    a.setObjectName("a");
    QObject* b = new QObject(&a);
    b->setObjectName("b");
    QObject* c = new QObject(b);
    c->setObjectName("c");
    for (QObject* o : {&a, b, c})
        st->set_global(o->objectName().toUtf8().constData(), Value(st.get(), o, false, true));
    run("a.kept = 1 c.kept = 2");
    const struct {
        const char* text;
        const char* who;
    } cases[] = {
        {"a.parent = a", "a"},  {"a.parent = c", "a"}, {"a.me = a", "a"},
        {"c.top = a", "a"},     {"a.b = a", "a"},      {"c.kept = b", "b"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(failure(k.text), std::string("ObjectWrapper: Parent change disallowed for the `") + k.who + "' QObject.")
            << k.text;
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b->parent(), &a);
    EXPECT_EQ(c->parent(), b);
    EXPECT_EQ((QStringList{a.objectName(), b->objectName(), c->objectName()}), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(num("return c.kept"), 2);
    EXPECT_TRUE(run("return a:findChild('nothing')").value(0).is_nil());

    // Moving up or sideways is still a plain parent change.
    run("c.parent = a");
    EXPECT_EQ(c->parent(), &a);
    run("b.c = c");
    EXPECT_EQ(c->parent(), b);
    st.reset();
}

TEST(ObjectNames, CounterIsProcessWide)
{
    // The counter starts with the process, so this runs in one of its own.
    EXPECT_EXIT(
        {
            bool ok = false;
            {
            zvs::State st;
            st.open_libs(zvs::AllLibs);
            QWidget root;
            new QPushButton(&root);
            new QLabel(&root);
            new QPushButton(&root);
            st.set_global("root", Value(&st, static_cast<QObject*>(&root)));
            const zvs::ValueBase::List r =
                st.exec_statements("local n = {} for k in zv.each(root) do n[#n + 1] = k end return table.concat(n, ',', 1, 3)");
            ok = r.value(0).to_string() == "QPushButton,QLabel_2,QPushButton_3";
            fprintf(stderr, "%s\n", r.value(0).to_string().constData());
            }
            exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "QPushButton,QLabel_2,QPushButton_3");
}

TEST_F(BridgeTest, LuaSlotsConnectDisconnectAndFail)
{
    run("n = 0 f = function(o, v) n = n + v end "
        "calc:connect('valueChanged(int)', f) calc:connect('valueChanged(int)', f)");
    calc->setValue(2);
    EXPECT_EQ(num("return n"), 4); // connected twice, runs twice
    EXPECT_TRUE(run("return calc:disconnect('valueChanged(int)', f)").value(0).to_boolean());
    calc->setValue(3);
    EXPECT_EQ(num("return n"), 7);
    EXPECT_TRUE(run("return calc:disconnect('valueChanged(int)', f)").value(0).to_boolean());
    EXPECT_FALSE(run("return calc:disconnect('valueChanged(int)', f)").value(0).to_boolean());
    calc->setValue(4);
    EXPECT_EQ(num("return n"), 7);

    // Callable items take their turn among the Lua functions.
    run("items = '' calc:connect('fired()', function() items = items .. 'f' end) "
        "calc:connect('fired()', calc.ping) calc:connect('fired()', function() items = items .. 'g' end)");
    const int pings = calc->pings;
    emit calc->fired();
    EXPECT_EQ(calc->pings, pings + 1);
    EXPECT_EQ(str(st->get_global("items")), "fg");
    EXPECT_TRUE(run("return calc:disconnect('fired()', calc.ping)").value(0).to_boolean());

    // A failing slot stops the later ones of that emission only.
    run("calls = 0 "
        "calc:connect('fired()', function() calls = calls + 1 error('boom') end) "
        "calc:connect('fired()', function() calls = calls + 10 end)");
    emit calc->fired();
    EXPECT_EQ(num("return calls"), 1);
    emit calc->fired();
    EXPECT_EQ(num("return calls"), 2);

    // A function removed during the emission does not run later in it.
    run("order = '' g2 = function() order = order .. 'b' end "
        "g1 = function(o) order = order .. 'a' o:disconnect('pair(int,int)', g2) end "
        "calc:connect('pair(int,int)', g1) calc:connect('pair(int,int)', g2)");
    emit calc->pair(1, 2);
    EXPECT_EQ(str(st->get_global("order")), "a");

    EXPECT_EQ(failure("calc:connect('fired()', 'text')"),
              "ObjectWrapper: Can not connect a `lua::string' lua value to a Qt signal.");
    EXPECT_EQ(failure("calc:connect('nope()', print)"), "zv.connect: No such signal `nope()'.");
}

TEST_F(BridgeTest, EmitConvertsArgumentsAndReachesQtReceivers)
{
    int a = 0, b = 0;
    QObject::connect(calc, &Calc::pair, [&](int x, int y) {
        a = x;
        b = y;
    });
    run("got = nil calc:connect('pair(int,int)', function(o, x, y) got = x * 10 + y end)");
    run("calc:emit('pair(int,int)', 4.9, 2, 'extra')");
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(num("return got"), 42);
    EXPECT_EQ(failure("calc:emit('pair(int,int)', 1)"), "ObjectWrapper: not enough parameters to emit signal.");
    EXPECT_EQ(failure("calc:emit('pair(int, int)', 1, 2)"), "zv.emit: No such signal `pair(int, int)'.");
    // A declared signal may name a type Qt does not know: emitting it is an
    // unsupported conversion, reported as such.
    run("Odd = zv.registerMeta({ name = 'Odd', super = zv.meta.Calc, signals = { 'odd(NoSuchType)' }, "
        "  creator = function() return zv.new(zv.meta.Calc) end }) odd = zv.new(Odd)");
    EXPECT_EQ(failure("odd:emit('odd(NoSuchType)', 1)"),
              "MetaType: Unsupported conversion from lua type `lua::number' to Qt type `NoSuchType'.");
}

TEST_F(BridgeTest, WorkerThreadSignalReachesLuaOnTheGuiThread)
{
    run("from = nil calc:connect('valueChanged(int)', function(o, v) from = v end)");
    std::thread worker([this] { emit calc->valueChanged(17); });
    worker.join();
    EXPECT_TRUE(st->get_global("from").is_nil()); // queued, not run on the worker
    EXPECT_TRUE(wait_for([&] { return !st->get_global("from").is_nil(); }));
    EXPECT_EQ(num("return from"), 17);
}

TEST_F(BridgeTest, IteratingAnObjectNamesItsChildrenFirst)
{
    QObject root;
    new QObject(&root);
    new QObject(&root);
    st->set_global("root", Value(st.get(), &root));
    run("keys = {} for k, v in zv.each(root) do keys[#keys + 1] = k; if #keys == 1 then first = v end end");
    const QString n0 = root.children().at(0)->objectName();
    const QString n1 = root.children().at(1)->objectName();
    EXPECT_TRUE(n0.startsWith("QObject")) << n0.toStdString();
    EXPECT_NE(n0, n1);
    EXPECT_EQ(run("return keys[1]").value(0).to_qstring(), n0);
    EXPECT_EQ(run("return keys[2]").value(0).to_qstring(), n1);
    EXPECT_EQ(run("return first").value(0).to_qobject(), root.children().at(0));
}

TEST_F(BridgeTest, GadgetWrappersOwnTheirGadgets)
{
    const int base = Point::alive;
    Point* p = new Point(1, 2);
    EXPECT_EQ(p->user_data, nullptr);
    Value a(st.get(), static_cast<zvs::Gadget*>(p));
    Value b(st.get(), static_cast<zvs::Gadget*>(p));
    EXPECT_EQ(a.to_userdata().ptr(), b.to_userdata().ptr());
    st->set_global("p", a);
    run("p.note = nil keys = {} for k in zv.each(p) do keys[#keys + 1] = k end");
    EXPECT_EQ(str(run("return keys[1]").value(0)), "note");

    // Dropped by scripts and native code: deleted, traced.
    const std::string out = traced([&] {
        run("p = nil keys = nil");
        a = Value();
        b = Value();
        st->gc_collect();
    });
    EXPECT_EQ(Point::alive, base);
    EXPECT_NE(out.find("~GadgetWrapper: wrapper delete '0x"), std::string::npos) << out;

    // Borrowed: survives its wrapper.
    Point keep(3, 4);
    {
        zvs::GadgetWrapper::ptr w = zvs::GadgetWrapper::get_wrapper(st.get(), &keep, false);
        EXPECT_EQ(keep.user_data, (void*)w.ptr());
    }
    st.reset();
    EXPECT_EQ(keep.user_data, nullptr);
    EXPECT_EQ(Point::alive, base + 1);
}

TEST_F(BridgeTest, TeardownLeavesNoStaleWrapperOnSurvivors)
{
    run("calc:connect('fired()', function() end) calc.kept = {1, 2}");
    st.reset();
    ASSERT_TRUE(calc);
    EXPECT_FALSE(calc->property("zvs_wrapper").isValid());
    emit calc->fired(); // no Lua function is connected any more
    zvs::State again;
    again.open_libs(zvs::AllLibs);
    again.set_global("calc", Value(&again, static_cast<QObject*>(calc)));
    EXPECT_TRUE(again.exec_statements("return calc.kept").value(0).is_nil());
}

TEST_F(BridgeTest, NativeCodeTiesLuaFunctionsToSignals)
{
    const Value f = run("got = nil return function(o, v) got = v end").value(0);
    EXPECT_TRUE(f.connect(calc, "valueChanged( int )"));
    EXPECT_FALSE(f.connect(calc, "nosuch()"));
    EXPECT_FALSE(f.connect(calc, "sum(int,int)")); // not a signal
    calc->setValue(8);
    EXPECT_EQ(num("return got"), 8);
    EXPECT_TRUE(f.disconnect(calc, "valueChanged(int)"));
    EXPECT_FALSE(f.disconnect(calc, "valueChanged(int)"));
    calc->setValue(9);
    EXPECT_EQ(num("return got"), 8);
}

TEST_F(BridgeTest, WaitShowedNeedsAWidgetAndReturnsOncePainted)
{
    QWidget w;
    w.resize(50, 50);
    w.show();
    st->set_global("w", Value(st.get(), static_cast<QObject*>(&w)));
    run("w:waitShowed()");
    EXPECT_TRUE(w.children().isEmpty()); // the probe is gone
    EXPECT_EQ(failure("w.waitShowed(calc)"), "ValueBase: Can not cast this Object to the `QWidget' class.");
}
