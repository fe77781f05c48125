// The class table (zv.meta), classes declared by scripts, instantiation,
// and the zv library functions outside menus and dialogs.
#include "bridge_fixture.h"

#include <QLabel>

using zvs::Value;

// Pins what a new state offers before the host registers classes: one readable entry, nil instead
// of an error for unknown keys, and no way for a script to assign into the table. The message is
// compared character for character, so its odd wording is part of what is checked.
TEST_F(ScriptTest, FreshTableHoldsOnlyTheQtNamespace)
{
    EXPECT_EQ(run("return #zv.meta").value(0).to_number(), 1);
    EXPECT_EQ(str(run("return zv.meta.ZV").value(0)), "ZV");
    EXPECT_TRUE(run("return zv.meta.missing").value(0).is_nil());
    EXPECT_EQ(failure("zv.meta.X = 1"),
              "UserData: The table newindex operation not is handled by the `QMap<zvs::String, "
              "zvs::MetaObjectWrapper>' class.");
    // -zv.meta is a plain copy.
    EXPECT_TRUE(run("local t = -zv.meta; t.extra = 1; return t.ZV == zv.meta.ZV and #zv.meta == 1 and "
                    "getmetatable(t) == nil")
                    .value(0)
                    .to_boolean());
}

TEST_F(ScriptTest, RegistrationRefusesDuplicatesAndLiveEntries)
{
    // The key has `__' in place of `::', which lets a script write zv.meta.zvs__Calc with plain
    // dot syntax. The spelling with colons finds nothing.
    EXPECT_TRUE(st->register_meta("zvs::Calc", &Calc::staticMetaObject, nullptr));
    EXPECT_TRUE(run("return zv.meta.zvs__Calc ~= nil and zv.meta['zvs::Calc'] == nil").value(0).to_boolean());
    // The same class again, under any name.
    EXPECT_FALSE(st->register_meta("Other", &Calc::staticMetaObject, nullptr));
    EXPECT_TRUE(run("return zv.meta.Other").value(0).is_nil());
    // meta_name goes from the meta-object's own class name to the key it was registered under, so
    // `Calc' gives `zvs__Calc' here.
    EXPECT_EQ(st->meta_name("Calc"), "zvs__Calc");
    // An entry that a script holds is not overwritten.
    run("held = zv.meta.zvs__Calc");
    // Point is not registered yet, so the duplicate rule cannot be what refuses this call. The
    // reference in the global `held' is what keeps the entry in place.
    EXPECT_FALSE(st->register_meta("zvs__Calc", &Point::staticMetaObject, nullptr));
    EXPECT_EQ(str(run("return held").value(0)), "zvs__Calc : public QObject");
    // No meta-object at all is refused, and the table stays as it was.
    EXPECT_FALSE(st->register_meta("Nothing", nullptr, nullptr));
    // The two entries are ZV and zvs__Calc; none of the three refused calls added or removed one.
    EXPECT_TRUE(run("return zv.meta.Nothing == nil and #zv.meta == 2").value(0).to_boolean());
}

TEST_F(BridgeTest, NewPicksFactoryOrConstructorByCount)
{
    // Calc objects made outside this test may be alive already, so the count is compared with this
    // starting value and not with zero.
    const int base = Calc::alive;
    // Arguments after the class select a constructor by their number alone. Here 1 + 2 gives 3; in
    // the next call 1.5 counts as 1, so the sum is 3 again.
    EXPECT_EQ(num("local c = zv.new(zv.meta.Calc, 1, 2) return c.value"), 3);
    // The first two-parameter constructor wins although (double,double)
    // fits 1.5 better.
    EXPECT_EQ(num("local c = zv.new(zv.meta.Calc, 1.5, 2) return c.value"), 3);
    // Both objects were held only by locals of chunks that have ended, so one collection must
    // destroy them and bring the count back to base.
    st->gc_collect();
    EXPECT_EQ(Calc::alive, base);
    EXPECT_EQ(failure("zv.new(zv.meta.Calc, 1, 2, 3)"),
              "MetaObjectWrapper: No invokable constructor found to create an object of the `Calc' class.");
    EXPECT_EQ(failure("zv.new()"), "Function: The argument 0 is missing, an argument of type `zvs::Value' is expected.");
    // The message names the class from the meta-object, `Qt', and not the table key `ZV' that the
    // script used.
    EXPECT_EQ(failure("zv.new(zv.meta.ZV)"),
              "MetaObjectWrapper: No invokable constructor found to create an object of the `Qt' class.");

    // The same ownership check for Point, which is a gadget and not a QObject: it has no parent
    // that could delete it, so the collector must.
    const int points = Point::alive;
    EXPECT_EQ(num("local p = zv.new(zv.meta.Point, 2, 5) return p:sum()"), 7);
    st->gc_collect();
    EXPECT_EQ(Point::alive, points);

    // A class with a factory uses it when no arguments follow.
    // Static for the capture-less factory; reset so a repeated run counts afresh.
    static int made;
    made = 0;
    st->register_meta("Probe2", &Probe::staticMetaObject, nullptr);
    // The cast to QObject* has to come before the conversion to void*. A void* may only be cast
    // back to the type it was made from, so the static type at this point is part of the contract
    // with the receiver.
    zvs::State::object_creator factory = []() -> void* {
        made++;
        return static_cast<QObject*>(new Calc);
    };
    // Calc is already in the table of `st', and a class cannot be registered twice, so the variant
    // with a factory needs a state of its own.
    zvs::State other;
    other.open_libs(zvs::AllLibs);
    other.register_meta("Calc", &Calc::staticMetaObject, factory);
    other.exec_statements("local c = zv.new(zv.meta.Calc)");
    // The value 1 shows that zv.new went through the factory once and did not pick a constructor.
    EXPECT_EQ(made, 1);
}

TEST_F(BridgeTest, ScriptsDeclareClassesWithSignals)
{
    // The creator returns an ordinary Calc, and zv.new passes its own extra arguments on to it.
    // With 5 the value becomes 5; without an argument v is nil and the value becomes 0.
    run("Decl = zv.registerMeta({ name = 'Decl', super = zv.meta.Calc, signals = { 'a()', 'b(int)' }, "
        "  creator = function(v) local c = zv.new(zv.meta.Calc); c.value = v or 0; return c end })");
    const zvs::Ref<zvs::MetaObjectWrapper> decl = st->get_global("Decl").to_userdata_cast<zvs::MetaObjectWrapper>();
    const QMetaObject* mo = decl->get_source();
    EXPECT_TRUE(decl->custom());
    EXPECT_STREQ(mo->className(), "Decl");
    EXPECT_EQ(mo->superClass(), &Calc::staticMetaObject);
    // Signal indexes do not follow the order of the list: `b(int)' is listed second but gets the
    // lower index. Look signals up by signature and never by their place in the list.
    EXPECT_LT(mo->indexOfSignal("b(int)"), mo->indexOfSignal("a()"));

    // A script handler receives the sending object first and the signal's arguments after it,
    // hence function(o, v) for a signal with one int.
    run("obj = zv.new(Decl, 5) got = nil obj:connect('b(int)', function(o, v) got = v end) obj:emit('b(int)', 9)");
    EXPECT_EQ(num("return got"), 9);
    EXPECT_EQ(num("return obj.value"), 5);
    EXPECT_EQ(num("return obj:sum(1, 2)"), 3); // members of the super class still work
    // metaObject() is virtual, so C++ code sees the declared class too, although the creator built
    // a Calc.
    EXPECT_STREQ(run("return obj").value(0).to_qobject()->metaObject()->className(), "Decl");

    // The same name again gives back the first class.
    EXPECT_TRUE(run("return zv.registerMeta({ name = 'Decl' }) == Decl").value(0).to_boolean());

    // Creators must give an object of the declared super class.
    run("Wrong = zv.registerMeta({ name = 'Wrong', super = zv.meta.Calc, "
        "  creator = function() return zv.new(zv.meta.Probe) end })");
    // Registration accepts this creator, since its result is only known once it runs. The check
    // against the super class therefore happens in zv.new.
    EXPECT_EQ(failure("zv.new(Wrong)"), "MetaObjectWrapper: Does not match 'Wrong'.");
    run("Empty = zv.registerMeta({ name = 'Empty', creator = function() end })");
    EXPECT_EQ(failure("zv.new(Empty)"), "ValueBase: The value contains a null `UserData' reference.");
    // A class without a creator can be declared and used as a class value; only the attempt to
    // create an object of it fails.
    run("NoCreator = zv.registerMeta({ name = 'NoCreator' })");
    EXPECT_EQ(failure("zv.new(NoCreator)"),
              "MetaObjectWrapper: No invokable constructor found to create an object of the `NoCreator' class.");
    // Without a super class of its own, the super gives way to QObject.
    run("Plain = zv.registerMeta({ name = 'Plain', super = zv.meta.ZV })");
    EXPECT_EQ(st->get_global("Plain").to_userdata_cast<zvs::MetaObjectWrapper>()->get_source()->superClass(),
              &QObject::staticMetaObject);
    EXPECT_EQ(failure("zv.registerMeta('x')"),
              "UserData: Bad value type for call argument 1, `lua::table' expected instead of `lua::string'.");
}

// Covers both kinds of receiver, a native slot for `who' and a script function for `pt', and both
// kinds of class, QObject and gadget. Each refused emit must raise an error and leave the receiver
// uncalled.
TEST_F(BridgeTest, DeclaredSignalsCarryOnlyObjectsOfTheClassesTheyName)
{
    // A declared signal that names a registered class hands its receivers,
    // native slots included, an object of that class and nothing else.
    run("Sender = zv.registerMeta({ name = 'Sender', super = zv.meta.Calc, signals = { 'who(Calc*)', 'pt(Point3*)' }, "
        "  creator = function() return zv.new(zv.meta.Calc) end }) "
        "s = zv.new(Sender) s:connect('who(Calc*)', calc, 'take_calc(Calc*)') "
        "pts = 0 s:connect('pt(Point3*)', function() pts = pts + 1 end)");
    // The cases run in this order on the same connections, and the checks after the loop depend on
    // it: calc is delivered first, then s.
    const struct {
        const char* script;
        const char* refusal; // nullptr: delivered
    } cases[] = {
        {"s:emit('who(Calc*)', calc)", nullptr},
        {"s:emit('who(Calc*)', s)", nullptr}, // a declared subclass
        {"s:emit('who(Calc*)', zv.new(zv.meta.Probe))", "ValueBase: Can not cast this Object to the `Calc' class."},
        {"s:emit('pt(Point3*)', zv.new(zv.meta.Point3))", nullptr},
        {"s:emit('pt(Point3*)', zv.new(zv.meta.Point, 1, 2))", "ValueBase: Can not cast this Gadget to the `Point3' class."},
    };
    for (const auto& c : cases) {
        if (c.refusal)
            EXPECT_EQ(failure(c.script), c.refusal) << c.script;
        else
            run(c.script);
    }
    // Three emits of `who' with one refused leave two entries. This is an ASSERT because at(0) and
    // at(1) below need both to exist.
    ASSERT_EQ(calc->taken.size(), 2);
    EXPECT_EQ(calc->taken.at(0), calc.data());
    EXPECT_EQ(calc->taken.at(1), run("return s").value(0).to_qobject());
    // Of the two `pt' emits only the one with a Point3 reached the counter.
    EXPECT_EQ(num("return pts"), 1);
}

TEST_F(BridgeTest, PointersToPointersOfRegisteredClassesAreNoObjects)
{
    // A Calc** holds the address of a pointer, not a Calc: a script must
    // neither get it as an object nor emit an object for it.
    run("got = 'none' calc:connect('handed(Calc**)', function(o, p) got = p end) "
        "Twin = zv.registerMeta({ name = 'Twin', super = zv.meta.Calc, signals = { 'pp(Calc**)' }, "
        "  creator = function() return zv.new(zv.meta.Calc) end }) t = zv.new(Twin)");
    // The signal takes the address of a pointer, so the pointer needs a variable that lives
    // through the emit.
    Calc* held = calc.data();
    emit calc->handed(&held);
    // `got' started as 'none', so nil proves that the handler ran and was given nil in place of an
    // object.
    EXPECT_TRUE(run("return got == nil").value(0).to_boolean());
    EXPECT_EQ(failure("t:emit('pp(Calc**)', calc)"),
              "MetaType: Unsupported conversion from lua type `Calc' to Qt type `Calc**'.");
    // A blank before the one star still names the class.
    EXPECT_EQ(zvs::MetaValue::type(st.get(), "Calc *"), (int)QMetaType::QObjectStar);
    // A blank between the stars does not hide the second level of pointer: the name resolves to no
    // type at all.
    EXPECT_EQ(zvs::MetaValue::type(st.get(), "Calc* *"), (int)QMetaType::UnknownType);
}

TEST_F(BridgeTest, ClassTablesAndMemberCopies)
{
    // The copied table holds inherited members too: sum comes from Calc itself, objectName and
    // children from QObject.
    EXPECT_TRUE(run("local t = zv.toTable(zv.meta.Calc) return t.sum == zv.meta.Calc.sum and t.objectName ~= nil "
                    "and t.children ~= nil")
                    .value(0)
                    .to_boolean());
    // Iterating a class gives its own members first, then inherited ones.
    EXPECT_EQ(run("local n = 0 local first for k in zv.each(zv.meta.Calc) do n = n + 1 if n == 1 then first = k end "
                  "end return first")
                  .value(0)
                  .to_string(),
              "Mode");
}

TEST_F(ScriptTest, MetaTypeTranslatesNamesAndHandles)
{
    // A name gives its handle and a handle gives its name. A fractional handle loses its fraction,
    // so 2.9 is read as 2 and gives `int'.
    const struct {
        const char* text;
        const char* result;
    } ok[] = {
        {"return zv.metaType('int')", "2"},
        {"return zv.metaType(2)", "int"},
        {"return zv.metaType(2.9)", "int"},
        {"return zv.metaType('QString')", "10"},
    };
    for (const auto& c : ok)
        EXPECT_EQ(str(run(c.text).value(0)), c.result) << c.text;
    const struct {
        const char* text;
        const char* msg;
    } bad[] = {
        {"zv.metaType('NoSuchType')", "zv.metaType: Unable to resolve Qt meta type `NoSuchType'."},
        {"zv.metaType(99999)", "zv.metaType: Unable to resolve Qt meta type handle `99999'."},
        {"zv.metaType(true)", "zv.metaType: Bad argument type, string or number expected."},
        {"zv.metaType()", "UserData: Missing call argument, at least 1 argument is expected."},
        {"zv.metaType(1, 2)", "UserData: Too many call arguments, a single argument is allowed."},
    };
    for (const auto& c : bad)
        EXPECT_EQ(failure(c.text), c.msg) << c.text;
}

TEST_F(ScriptTest, LibraryHelpTextsAreTheSameInEveryState)
{
    // Each path is pasted unquoted into zv.help(...), so it is evaluated as a script expression
    // and the function itself is the argument.
    const struct {
        const char* path;
        const char* help;
    } texts[] = {
        {"zv.registerMeta", "usage: zv.registerMeta({super, name, {signals}, creator})\n"},
        {"zv.new", "usage: new( zv.meta.ClassName, [ Constructor arguments ] )\n"},
        {"zv.toTable", "usage: toTable( zv.meta.ClassName )\n"},
        {"zv.connectSlotsByName", "usage: zv.connectSlotsByName(qobjectwrapper)\n"},
        {"zv.metaType", "usage: zv.metaType(\"QTypeName\")\n       zv.metaType(type_handle)\n"},
        {"zv.ui.attach", "usage: zv.ui.attach( container, part, [ attributes ] )\n"},
        {"zv.ui.menu.add_menu", "usage: zv.ui.menu.add_menu( menu|menubar, \"text\", [ \"object_name\" ] )\n"},
        {"zv.ui.menu.add_separator", "usage: zv.ui.menu.add_separator( menu|toolbar, [ \"name\" ] )\n"},
        {"zv.ui.menu.add_action", "usage: zv.ui.menu.add_action( menu|menubar|... , \"text\", [ \"name\" ] )\n"},
        {"zv.ui.menu.attach", "usage: zv.ui.menu.attach( container, part )\n"},
        {"zv.ui.menu.new_action_group", "usage: zv.ui.menu.new_action_group( action [, action ...] )\n"},
        {"zv.ui.menu.new_action", "usage: zv.ui.menu.new_action( parent )\n"},
        {"zv.ui.menu.new_menu", "usage: zv.ui.menu.new_menu( parent )\n"},
        {"zv.ui.menu.remove", "usage: zv.ui.menu.remove( qaction|qmenu [, qwidget|qactiongroup ] )\n"},
        {"zv.dialog.get_existing_directory",
         "usage: zv.dialog.get_existing_directory( [ \"caption\", \"directory\", QFileDialog::Option ] )\n"},
        {"zv.dialog.get_open_filename",
         "usage: zv.dialog.get_open_filename( [ \"caption\", \"directory\", \"filter\", QFileDialog::Option ] )\n"},
        {"zv.dialog.get_open_filenames",
         "usage: zv.dialog.get_open_filenames( [ \"caption\", \"directory\", \"filter\", QFileDialog::Option ] )\n"},
        {"zv.dialog.get_save_filename",
         "usage: zv.dialog.get_save_filename( [ \"caption\", \"directory\", \"filter\", QFileDialog::Option] )\n"},
        {"zv.dialog.get_color", "usage: zv.dialog.get_color( [ init_red, init_green, init_blue ] )\n"},
        {"zv.dialog.get_double", "usage: zv.dialog.get_double( [ \"title\", \"label\", value, min, max, decimals ] )\n"},
        {"zv.dialog.get_integer", "usage: zv.dialog.get_integer( [ \"title\", \"label\", value, min, max, step ] )\n"},
        {"zv.dialog.get_text", "usage: zv.dialog.get_text( [ \"title\", \"label\", \"init_text\" ] )\n"},
        {"zv.dialog.get_item",
         "usage: zv.dialog.get_item( { \"item\", \"item\", ... }, [ default, editable, \"title\", \"label\" ] )\n"},
        {"zv.dialog.msg_about", "usage: zv.dialog.msg_about( \"text\" [ , \"title\" ] )\n"},
        {"zv.dialog.msg_critical",
         "usage: zv.dialog.msg_critical( \"text\" [ , \"title\", buttons, default_button ] )\n"},
        {"zv.dialog.msg_information",
         "usage: zv.dialog.msg_information( \"text\" [ , \"title\", buttons, default_button ] )\n"},
        {"zv.dialog.msg_question",
         "usage: zv.dialog.msg_question( \"text\" [ , \"title\", buttons, default_button ] )\n"},
        {"zv.dialog.msg_warning",
         "usage: zv.dialog.msg_warning( \"text\" [ , \"title\", buttons, default_button ] )\n"},
    };
    zvs::State second;
    second.open_libs(zvs::AllLibs);
    QStringList second_out;
    QObject::connect(&second, &zvs::State::output, [&](const QString& s) { second_out << s; });
    for (const auto& t : texts) {
        // Both lists grow with each output signal, so they are emptied per entry; otherwise the
        // size check would count earlier texts.
        output.clear();
        second_out.clear();
        const std::string call = std::string("zv.help(") + t.path + ")";
        run(call.c_str());
        second.exec_statements(call.c_str());
        ASSERT_EQ(output.size(), 1) << t.path;
        // The help text ends in a newline of its own and the printed output carries one more,
        // hence the added "\n".
        EXPECT_EQ(output.first().toStdString(), std::string(t.help) + "\n") << t.path;
        EXPECT_EQ(second_out, output) << t.path;
    }
    // Adding or removing a table entry means changing this number as well.
    EXPECT_EQ(sizeof(texts) / sizeof(texts[0]), 28u);
}

TEST_F(BridgeTest, ObjectFunctionsOnEveryQObject)
{
    // Each object is owned by its parent, so nothing is deleted by hand. The object names matter:
    // scripts reach children through them, as in calc.kid.deep.
    Calc* kid = new Calc(calc);
    kid->setObjectName("kid");
    Calc* grandkid = new Calc(kid);
    grandkid->setObjectName("deep");
    // children() lists direct children only; the grandchild is not counted.
    EXPECT_EQ(num("return #calc:children()"), 1);
    EXPECT_EQ(num("return #calc.kid.deep:children()"), 0);
    EXPECT_EQ(run("return calc:findChild('deep', 5)").value(0).to_qobject(), grandkid);
    // A failed search returns no value at all, not a nil.
    EXPECT_EQ(run("return calc:findChild('none')").size(), 0);
    // The object before the colon counts as argument 1, so the second one written in the call is
    // reported as argument 3.
    EXPECT_EQ(failure("calc:findChild('deep', 'x')"),
              "UserData: Bad value type for call argument 3, `lua::number' expected instead of `lua::string'.");
    EXPECT_EQ(str(run("return calc:tr('Cancel')").value(0)), "Cancel");

    // parent: a wrapper without object for a top-level object, never nil.
    EXPECT_EQ(run("return calc.kid.parent").value(0).to_qobject(), calc.data());
    EXPECT_EQ(str(run("return calc.parent").value(0)), "(null)");
    // Only the fact of an error is checked here, not its text; the next line shows that the parent
    // stayed the same.
    EXPECT_NE(failure("calc.kid.parent = nil"), "");
    EXPECT_EQ(kid->parent(), calc.data());

    // Qt connections by signature, not normalized.
    QObject::connect(calc, &Calc::clicked, [] {});
    run("calc:connect('valueChanged(int)', calc.kid, 'pick(int)')");
    EXPECT_EQ(failure("calc:connect('valueChanged(int)', calc.kid, 'twice(int)')"), "zv.connect: No such slot `twice(int)'.");
    // This slot exists, unlike the one before, but wants two arguments where the signal supplies
    // one. Qt lets a slot take fewer arguments than the signal, never more.
    EXPECT_EQ(failure("calc:connect('valueChanged(int)', calc.kid, 'pick(int,int)')"),
              "zv.connect: Incompatible argument types between signal `valueChanged(int)' and slot `pick(int,int)'.");
    // True means that a connection was removed, so the same call gives false the second time. The
    // form with only a signal returns nothing.
    EXPECT_TRUE(run("return calc:disconnect('valueChanged(int)', calc.kid, 'pick(int)')").value(0).to_boolean());
    EXPECT_FALSE(run("return calc:disconnect('valueChanged(int)', calc.kid, 'pick(int)')").value(0).to_boolean());
    EXPECT_EQ(run("return calc:disconnect('valueChanged(int)')").size(), 0);
    EXPECT_EQ(failure("calc:emit('clicked( bool )', true)"), "zv.emit: No such signal `clicked( bool )'.");
}

TEST_F(BridgeTest, OneScriptCallFromExecToTheLabel)
{
    QLabel label;
    st->set_global("label", Value(st.get(), static_cast<QObject*>(&label)));
    {
        // The conversion to QString is available only while this object lives, so the inner block
        // decides which of the two setText calls can work.
        QStringConvert conv;
        st->exec("label:setText('hi')");
        EXPECT_EQ(label.text(), "hi");
        EXPECT_TRUE(output.isEmpty());
    }
    // Without the converter the message reaches error and output.
    st->exec("label:setText('again')");
    EXPECT_EQ(label.text(), "hi");
    // Handle 10 is QString, the number zv.metaType('QString') gives.
    const QString msg =
        "MetaType: Unable to convert from lua type `lua::string' to the non-registered Qt type handle `10'.";
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(errors.first(), msg);
    ASSERT_EQ(output.size(), 1);
    // The output may put text before the message and ends it with a newline, while the error list
    // holds the bare message.
    EXPECT_TRUE(output.first().endsWith(msg + "\n")) << output.first().toStdString();
}

TEST_F(BridgeTest, HostsCreateObjectsOfRegisteredClasses)
{
    QWidget parent;
    // A QPointer turns null when its object is deleted, so these checks also show that the object
    // is still alive.
    QPointer<QObject> kid = st->create_object("Calc", &parent, "made", false);
    ASSERT_TRUE(kid);
    EXPECT_EQ(kid->parent(), &parent);
    EXPECT_EQ(kid->objectName(), "made");
    // Without a parent the host owns what it gets.
    QPointer<QObject> loose = st->create_object("Calc", nullptr, "loose", false);
    // If the script side still owned the object, this collection would destroy it and `loose'
    // would be null.
    st->gc_collect();
    ASSERT_TRUE(loose);
    delete loose.data();
    EXPECT_EQ(st->create_object("Calc", nullptr, "x", true), nullptr); // not a script class
    EXPECT_EQ(st->create_object("Nothing", nullptr, "x", false), nullptr);
    run("Decl2 = zv.registerMeta({ name = 'Decl2', super = zv.meta.Calc, creator = function() return zv.new(zv.meta.Calc) end })");
    // With true as the last argument only classes declared by scripts are accepted: Decl2 passes
    // where Calc was refused above.
    QPointer<QObject> d = st->create_object("Decl2", &parent, "d", true);
    ASSERT_TRUE(d);
    EXPECT_STREQ(d->metaObject()->className(), "Decl2");
}
