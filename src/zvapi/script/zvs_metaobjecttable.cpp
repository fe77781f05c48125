// The per-State class table (zv.meta) and the script members that every
// QObject and QWidget gets: parent, children, emit, connect, disconnect,
// findChild, tr and waitShowed. Runs on the scripts' (GUI) thread.
#include "zvs_metaobjecttable.h"

#include <QCoreApplication>
#include <QSizePolicy>
#include <QWidget>

#include "zv_time.h"
#include "zv_trace.h"
#include "zvs_state.h"

namespace zvs {

namespace {

// Paints nothing; tells waitShowed that its parent has been painted.
class TestPaintWidget : public QWidget {
public:
    // A child added to a parent that is already on screen stays hidden until it is shown
    // explicitly, so without setVisible(true) the probe would get no paint event and waitShowed
    // would run into its limit.
    explicit TestPaintWidget(QWidget* parent) : QWidget(parent), _painted(false) { setVisible(true); }
    bool painted() const { return _painted; }

protected:
    void paintEvent(QPaintEvent*) override { _painted = true; }

private:
    bool _painted;
};

// How long waitShowed waits for a paint that may never come.
const quint64 wait_showed_limit_ms = 5000;

// Reads the object a member was called on, which is the first argument. Callers run
// meta_call_check_args first, because at(0) requires the list to have an element.
ObjectWrapper::ptr wrapper_arg(const ValueBase::List& args)
{
    return args.at(0).to_userdata_cast<ObjectWrapper>();
}

// The signature must be in Qt's normalized form, for instance "valueChanged(int)" without spaces
// or parameter names. The result counts from the root of the class chain, as the index forms of
// QMetaObject::connect and disconnect expect, and is -1 when no signal matches.
int signal_index(QObject* obj, const String& sig)
{
    return obj->metaObject()->indexOfSignal(sig.constData());
}

// Qt's slot lookup also finds invokable methods; only real slots count.
int slot_index(QObject* obj, const String& slot)
{
    const int i = obj->metaObject()->indexOfSlot(slot.constData());
    return i >= 0 && obj->metaObject()->method(i).methodType() == QMetaMethod::Slot ? i : -1;
}

} // namespace

// ---------------------------------------------------------------- table

namespace {

// The member tables are shared by every State of the process, so these go
// in once, with the first State: a later State adding them again would
// copy the size-policy enums under new names and make every State forget
// the member names it has found.
void add_shared_members()
{
    // QSizePolicy's enumerators do not belong to the Qt namespace. Adding them to its member cache
    // lets scripts read them through the same "ZV" entry as the Qt ones.
    MetaCache::get_meta(qt_getQtMetaObject()).insert_enum(&QSizePolicy::staticMetaObject);
    MetaCache& qobject = MetaCache::get_meta(&QObject::staticMetaObject);
    qobject.insert_property("parent", zvs_object_parent);
    qobject.insert_method("children", zvs_object_children);
    qobject.insert_method("emit", zvs_object_emit);
    qobject.insert_method("connect", zvs_object_connect);
    qobject.insert_method("disconnect", zvs_object_disconnect);
    qobject.insert_method("findChild", zvs_object_find_child);
    qobject.insert_method("tr", zvs_object_tr);
    MetaCache::get_meta(&QWidget::staticMetaObject).insert_method("waitShowed", zvs_widget_waitShowed);
}

} // namespace

// The proxy base receives _mo_table before that member is constructed, so during construction it
// may bind the reference but must not read the map.
MetaObjectTable::MetaObjectTable(State* ls) : QHashProxyRo<metaobject_table_t>(_mo_table), QObject(nullptr), _ls(ls)
{
    register_meta("ZV", qt_getQtMetaObject(), nullptr);
    // The initializer of a function-local static runs once per process, and the comma expression
    // turns the void call into a value to store. The "ZV" registration above stays outside it
    // because each table needs its own entry.
    static const bool added = (add_shared_members(), true);
    (void)added;
}

MetaObjectTable::~MetaObjectTable()
{
    _mo_names.clear();
    _mo_table.clear();
}

// Fills both maps together: key to wrapper, and Qt class name to key. Registering class "Foo::Bar"
// under the name "Foo::Bar" stores the wrapper under "Foo__Bar" and maps "Foo::Bar" to "Foo__Bar".
// MetaValue::pointer_class follows the two maps in the opposite direction, from class name to key
// to wrapper.
bool MetaObjectTable::register_meta(const String& name, const QMetaObject* mo, MetaObjectWrapper::object_creator creator)
{
    if (!mo) {
        qWarning("no meta object to register!");
        return false;
    }
    // The duplicate test uses the class name and not the script name, so one class can not be
    // registered a second time under another name.
    const String cls(mo->className());
    String key = name;
    key.replace(':', '_');
    // A reference count of 1 means that the table alone holds the wrapper, and the insert below
    // may then replace it. A higher count makes the call fail.
    auto old = _mo_table.constFind(key);
    // An entry that scripts still hold is not replaced under them.
    if (_mo_names.contains(cls) || (old != _mo_table.constEnd() && old.value().count() > 1)) {
        qWarning("meta name existed!");
        return false;
    }
    _mo_table.insert(key, MetaObjectWrapper::ptr::allocated(new MetaObjectWrapper(mo, creator)));
    _mo_names.insert(cls, key);
    return true;
}

String MetaObjectTable::get_type_name() const
{
    return "QMap<zvs::String, zvs::MetaObjectWrapper>";
}

// ---------------------------------------------------------------- object members

void zvs_object_parent(ObjectWrapper& w, QMetaObject::Call call, Value& v)
{
    // For a read, v arrives carrying the State in which the result is built, and for a write it
    // holds the new parent's wrapper. Other kinds of meta call fall through and leave v untouched.
    if (call == QMetaObject::ReadProperty) {
        v = Value(v.get_state(), w.get_source()->parent());
    } else if (call == QMetaObject::WriteProperty) {
        ObjectWrapper::ptr p = v.to_userdata_cast<ObjectWrapper>();
        // The result is dropped, so the call matters for its effect alone. Anything it throws
        // comes before reparent and leaves the parent as it was.
        w.get_source();
        w.reparent(p->get_source());
    }
}

// Returns a Lua array in Qt's child order, shifted to start at 1: child 0 goes to t[1]. An object
// without children gives an empty table, not nil.
ValueBase::List zvs_object_children(State* st, const ValueBase::List& args)
{
    UserData::meta_call_check_args(args, 1, 1, ValueBase::TUserData);
    QObject* obj = wrapper_arg(args)->get_source();
    Value t = Value::new_table(st);
    const QObjectList children = obj->children();
    for (int i = 0; i < children.size(); i++)
        t[Value(st, i + 1)] = Value(st, children.at(i));
    return ValueBase::List(t);
}

ValueBase::List zvs_object_emit(State*, const ValueBase::List& args)
{
    UserData::meta_call_check_args(args, 2, -3, ValueBase::TUserData, ValueBase::TString, -1);
    ObjectWrapper::ptr w = wrapper_arg(args);
    QObject* obj = w->get_source();
    const String sig = args.at(1).to_string();
    const int index = signal_index(obj, sig);
    if (index < 0)
        throw String("zv.emit: No such signal `%'.").arg(sig);
    // The object and the signature are cut off and the rest become the signal's arguments:
    // emit(obj, "valueChanged(int)", 5) passes a list holding just 5.
    w->_lua_emit(index, args.mid(2));
    return ValueBase::List();
}

// The argument count picks the form. Three arguments hand the third value to the wrapper as the
// Lua receiver, and four make a plain Qt connection to a slot of another object. Failures are
// thrown as strings, and nothing is connected before the checks of the chosen form have passed.
ValueBase::List zvs_object_connect(State*, const ValueBase::List& args)
{
    UserData::meta_call_check_args(args, 3, 4, ValueBase::TUserData, ValueBase::TString, -1, ValueBase::TString);
    ObjectWrapper::ptr w = wrapper_arg(args);
    QObject* obj = w->get_source();
    const String sig = args.at(1).to_string();
    const int index = signal_index(obj, sig);
    if (index < 0)
        throw String("zv.connect: No such signal `%'.").arg(sig);
    if (args.size() == 3) {
        w->_lua_connect(index, args.at(2));
        return ValueBase::List();
    }
    QObject* receiver = args.at(2).to_userdata_cast<ObjectWrapper>()->get_source();
    const String slot = args.at(3).to_string();
    const int sindex = slot_index(receiver, slot);
    if (sindex < 0)
        throw String("zv.connect: No such slot `%'.").arg(slot);
    // Connecting by index does not compare parameter types, so the signatures have to be checked
    // here. A slot may take fewer arguments than the signal sends: "valueChanged(int)" fits
    // "close()", but not "setText(QString)".
    if (!QMetaObject::checkConnectArgs(sig.constData(), slot.constData()))
        throw String("zv.connect: Incompatible argument types between signal `%' and slot `%'.").arg(sig).arg(slot);
    if (!QMetaObject::connect(obj, index, receiver, sindex))
        throw String("zv.connect: Unable to connect signal to slot.");
    return ValueBase::List();
}

// Two arguments drop the signal's Lua connections and return nothing. Three or four remove one
// receiver and return a boolean telling whether something was removed. An unknown signal or slot
// name throws instead of returning false.
ValueBase::List zvs_object_disconnect(State* st, const ValueBase::List& args)
{
    UserData::meta_call_check_args(args, 2, 4, ValueBase::TUserData, ValueBase::TString, -1, ValueBase::TString);
    ObjectWrapper::ptr w = wrapper_arg(args);
    QObject* obj = w->get_source();
    const String sig = args.at(1).to_string();
    const int index = signal_index(obj, sig);
    if (index < 0)
        throw String("zv.disconnect: No such signal `%'.").arg(sig);
    if (args.size() == 2) {
        w->_lua_disconnect_all(index);
        return ValueBase::List();
    }
    if (args.size() == 3)
        return ValueBase::List(Value(st, w->_lua_disconnect(index, args.at(2)) ? ValueBase::True : ValueBase::False));
    QObject* receiver = args.at(2).to_userdata_cast<ObjectWrapper>()->get_source();
    const String slot = args.at(3).to_string();
    const int sindex = slot_index(receiver, slot);
    if (sindex < 0)
        throw String("zv.disconnect: No such slot `%'.").arg(slot);
    // Qt removes all connections that match this pair, so a slot connected twice is gone after one
    // call.
    const bool ok = QMetaObject::disconnect(obj, index, receiver, sindex);
    return ValueBase::List(Value(st, ok ? ValueBase::True : ValueBase::False));
}

ValueBase::List zvs_object_find_child(State* st, const ValueBase::List& args)
{
    UserData::meta_call_check_args(args, 2, 3, ValueBase::TUserData, ValueBase::TString, ValueBase::TNumber);
    QObject* obj = wrapper_arg(args)->get_source();
    // The search covers the whole subtree, and a direct child wins over a deeper one of the same
    // name. When nothing matches, the script gets no value back instead of an error.
    QObject* found = obj->findChild<QObject*>(args.at(1).to_qstring(), Qt::FindChildrenRecursively);
    if (!found)
        return ValueBase::List();
    return ValueBase::List(Value(st, found));
}

ValueBase::List zvs_object_tr(State* st, const ValueBase::List& args)
{
    UserData::meta_call_check_args(args, 2, 4, ValueBase::TUserData, ValueBase::TString, ValueBase::TString,
                                   ValueBase::TNumber);
    // Called for its effect alone, since the translation below does not use the object.
    wrapper_arg(args)->get_source();
    const String text = args.at(1).to_string();
    const String dis = args.size() >= 3 ? args.at(2).to_string() : String();
    const int n = args.size() >= 4 ? (int)args.at(3) : -1;
    // The translation context is QObject whatever the class of the object passed in. Leaving out
    // the disambiguation passes a null pointer, not an empty string, and n = -1 means no plural
    // handling, while n = 3 would fill in %n. The local strings text and dis must outlive this
    // call because it reads their buffers.
    const QString r = QObject::staticMetaObject.tr(text.constData(), args.size() >= 3 ? dis.constData() : nullptr, n);
    return ValueBase::List(Value(st, r));
}

// Puts a probe widget inside w and runs the event loop until the probe is painted, which requires
// w itself to be showing. Timers, slots and script handlers can run during the wait, so the caller
// can not assume that its objects are unchanged afterwards. A timeout returns the same empty list
// as success and shows up just in the trace.
ValueBase::List zvs_widget_waitShowed(State*, const ValueBase::List& args)
{
    UserData::meta_call_check_args(args, 1, 1, ValueBase::TUserData);
    QWidget* w = args.at(0).to_qobject_cast<QWidget>();
    TestPaintWidget probe(w);
    const quint64 t0 = zv_time_monotonic();
    while (!probe.painted()) {
        // The limit is tested between rounds of event processing, so one handler that runs for
        // 7000 ms stretches the wait to at least that long.
        if (zv_time_monotonic_elapse(t0) >= wait_showed_limit_ms) {
            zv_trace_print3(zv_trace_default(), ZV_TRACE_LEVEL_NOTICE, "zvs_widget_waitShowed",
                            "no paint after %lldms, not waiting longer", (long long)zv_time_monotonic_elapse(t0));
            return ValueBase::List();
        }
        // Without WaitForMoreEvents this returns as soon as nothing is pending. The loop therefore
        // spins instead of blocking, and the time limit is still reached when no event arrives at
        // all.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    zv_trace_print3(zv_trace_default(), ZV_TRACE_LEVEL_NOTICE, "zvs_widget_waitShowed", "====%lldms",
                    (long long)zv_time_monotonic_elapse(t0));
    return ValueBase::List();
}

// ---------------------------------------------------------------- function objects

#define ZVS_FORWARDING_FUNCTION(cls, body, desc, help)                                                                 \
    String cls::get_description() const { return desc; }                                                               \
    String cls::get_help() const { return help; }                                                                      \
    ValueBase::List cls::meta_call(State* st, const ValueBase::List& args) { return body(st, args); }

// The function objects share their bodies with the members inserted into QObject's table, so a
// change in one of the zvs_object functions affects both ways of calling it. Results and
// exceptions pass through meta_call unchanged.
ZVS_FORWARDING_FUNCTION(__Function_children, zvs_object_children, "List the children of an object.",
                        "usage: children(object)\n")
ZVS_FORWARDING_FUNCTION(__Function_emit, zvs_object_emit, "emit a signal to call slots or lua methods.",
                        "usage: emit(object, \"signal(...)\")\n")
ZVS_FORWARDING_FUNCTION(__Function_connect, zvs_object_connect, "Connect a signal to a slot or lua function.",
                        "usage: connect(objectwrapper, \"signal_signature()\", objectwrapper, \"slot_signature()\")\n"
                        "       connect(objectwrapper, \"signal_signature()\", lua_function)\n")
ZVS_FORWARDING_FUNCTION(
    __Function_disconnect, zvs_object_disconnect, "Disconnect a Qt signal",
    "usage: zv.disconnect(qobjectwrapper, \"qt_signal_signature()\", qobjectwrapper, \"qt_slot_signature()\")\n"
    "       zv.disconnect(qobjectwrapper, \"qt_signal_signature()\", lua_function)\n"
    "       zv.disconnect(qobjectwrapper, \"qt_signal_signature()\")\n")
ZVS_FORWARDING_FUNCTION(__Function_findChild, zvs_object_find_child, "find a child.",
                        "usage: findChild(object, \"child name\")\n")
ZVS_FORWARDING_FUNCTION(__Function_tr, zvs_object_tr, "Translate text.",
                        "usage: tr(object, \"text\", [ \"disambiguation\", n ])\n")

} // namespace zvs
