// Calls of Qt methods from scripts: overload choice by count, arguments
// converted into the caller's stack frame, invocation through the
// meta-object, the result converted back.
#include "zvs_method.h"

#include "zvs_callstorage_p.h"
#include "zvs_slot_p.h"
#include "zvs_objectwrapper.h"
#include "zvs_state.h"

namespace zvs {

namespace {

// Numbers and booleans: their default object is all zero bytes, they fit
// in eight, and the built-in converters read them off the Lua stack.
bool plain_type(int t)
{
    switch (t) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

union PlainSlot {
    qint64 i;
    double d;
};

} // namespace

int Method::param_type(const QByteArray& name)
{
    int t = QMetaType::type(name.constData());
    if (t != QMetaType::UnknownType)
        return t;
    const int amp = name.lastIndexOf('&');
    if (amp >= 0) {
        t = QMetaType::type(name.left(amp).constData());
        if (t != QMetaType::UnknownType)
            return t;
    }
    // A name with a pointer in it (Foo*, const Foo*, Foo*const) is no
    // enumeration: taken as an int, a script's number would reach the method
    // as an address. As void*, which has no converter, such an argument is
    // refused before the call and such a result reads as nil.
    if (name.contains('*'))
        return QMetaType::VoidStar;
    return QMetaType::Int;
}

Method::Index Method::types_of(const QMetaMethod& m)
{
    Index x;
    x.index = m.methodIndex();
    x.local = m.enclosingMetaObject() ? x.index - m.enclosingMetaObject()->methodOffset() : -1;
    x.callable = m.methodType() == QMetaMethod::Slot || m.methodType() == QMetaMethod::Method;
    for (int& t : x.types)
        t = QMetaType::UnknownType;
    const QByteArray rt = m.typeName();
    x.types[0] = rt.isEmpty() ? (int)QMetaType::Void : param_type(rt);
    const QList<QByteArray> params = m.parameterTypes();
    x.count = params.size();
    for (int i = 0; i < params.size() && i + 1 < ZVS_METHOD_TYPES; i++)
        x.types[i + 1] = param_type(params[i]);
    x.plain = x.count < ZVS_METHOD_TYPES && (x.types[0] == QMetaType::Void || plain_type(x.types[0]));
    for (int i = 1; x.plain && i <= x.count; i++)
        x.plain = plain_type(x.types[i]);
    return x;
}

Method::Method(const QMetaObject* mo, int index) : Member(mo, index), _gadget(mo->inherits(&Gadget::staticMetaObject))
{
    _primary = types_of(mo->method(index));
    _primary.local = index - mo->methodOffset();
}

Method::Method(const QMetaObject* mo, method_callback call) : Member(mo, call), _gadget(false)
{
    _primary.index = -1;
    _primary.local = -1;
    _primary.count = 0;
    _primary.callable = false;
    _primary.plain = false;
    for (int& t : _primary.types)
        t = QMetaType::UnknownType;
}

void Method::insertMethod(const QMetaObject* mo, int index)
{
    _indexes.prepend(types_of(mo->method(index)));
    _indexes.first().local = index - _mo->methodOffset();
}


ValueBase::List Method::meta_call(State* st, ValueBase** args, int n)
{
    if (_native) {
        ValueBase::List list;
        list.reserve(n);
        for (int i = 0; i < n; i++)
            list.append(Value(st, *args[i]));
        return _method_call(st, list);
    }
    CallStorage storage;
    const MetaValue* result = invoke(args, n, storage);
    ValueBase::List ret;
    if (result)
        ret.append(result->to_value(st));
    return ret;
}

// Calls from scripts take this path: the result goes onto the Lua stack
// without an anchored Value and a list around it.
int Method::meta_call_push(State* st, ValueBase** args, int n, lua_State* L)
{
    if (_native)
        return -1;
    CallStorage storage;
    const MetaValue* result = invoke(args, n, storage);
    if (!result)
        return 0;
    slot::need(L, 1);
    MetaValue::raw_push_object(st, L, result->get_type(), result->get_data());
    return 1;
}

// The common script call, obj:name(numbers...) on a QObject: overload,
// object and every argument are checked first, and anything unusual (no
// callable overload of that count, a string argument, a gadget, a
// converter replaced by outside code) leaves the call to meta_call_push,
// which gives the messages.
int Method::meta_call_stack(State* st, lua_State* L, int n)
{
    if (_native || _gadget || n <= 0 || !_mo->d.static_metacall)
        return -1;
    const Index* chosen = nullptr;
    for (int k = -1; k < _indexes.size() && !chosen; k++) {
        const Index& cand = k < 0 ? _primary : _indexes.at(k);
        if (!cand.callable)
            return -1;
        if (cand.count + 1 == n)
            chosen = &cand;
    }
    if (!chosen || !chosen->plain)
        return -1;
    UserData* self = UserData::item_at(st, L, 2);
    QObject* obj = self ? self->wrapped_object() : nullptr;
    if (!obj || !obj->metaObject()->inherits(_mo))
        return -1;

    PlainSlot plain[ZVS_METHOD_TYPES];
    void* argv[ZVS_METHOD_TYPES] = {};
    for (int i = 1; i < n; i++) {
        metatype_void_t* h = metatypes_get(chosen->types[i]);
        plain[i].i = 0;
        if (!h || !h->raw_lua2qt_stack(&plain[i], L, i + 2))
            return -1;
        argv[i] = &plain[i];
    }
    if (chosen->types[0] != QMetaType::Void) {
        plain[0].i = 0;
        argv[0] = &plain[0];
    }
    _mo->d.static_metacall(obj, QMetaObject::InvokeMetaMethod, chosen->local, argv);
    if (!argv[0])
        return 0;
    slot::need(L, 1);
    MetaValue::raw_push_object(st, L, chosen->types[0], argv[0]);
    return 1;
}

int Method::access_push(ObjectWrapper&, State*, lua_State* L, const Value* block)
{
    return push_self(L, block);
}

MetaValue* Method::invoke(ValueBase** args, int n, CallStorage& storage)
{
    if (n <= 0)
        throw String("Method: Can't call method without object. (use ':' instead of '.')");

    // Signatures are made only for the messages: a call costs no string.
    const Index* chosen = nullptr;
    const Index* tried = nullptr;
    for (int k = -1; k < _indexes.size() && !chosen; k++) {
        const Index& cand = k < 0 ? _primary : _indexes.at(k);
        tried = &cand;
        if (!cand.callable)
            throw String("Method: The QMetaMethod `%' is not callable.").arg(_mo->method(cand.index).methodSignature());
        if (cand.count + 1 == n)
            chosen = &cand;
    }
    if (!chosen)
        throw String("Method: Wrong number of arguments for the `%' QMetaMethod.")
            .arg(_mo->method(tried->index).methodSignature());
    const auto sig = [&] { return _mo->method(chosen->index).methodSignature(); };
    if (chosen->count >= ZVS_METHOD_TYPES)
        throw String("Method: The `%' method has more than ten parameters and can not be called.").arg(sig());

    void* argv[ZVS_METHOD_TYPES] = {};
    MetaValue* result = storage.prepare(chosen->types[0]);
    argv[0] = result->get_data();
    // Converted from the last argument to the first, into the pool's order.
    for (int i = n - 1; i >= 1; i--) {
        MetaValue* mv = storage.prepare(chosen->types[i]);
        MetaValue::raw_set_object(chosen->types[i], mv->get_data(), *args[i]);
        argv[i] = mv->get_data();
    }

    const int local = chosen->index - _mo->methodOffset();
    bool done = false;
    if (_gadget) {
        Gadget* gad = args[0]->to_userdata_cast<GadgetWrapper>()->get_source();
        if (!gad->metaObject()->inherits(_mo))
            throw String("Method: The object is no `%' and can not run the `%' method.").arg(_mo->className()).arg(sig());
        if (_mo->d.static_metacall) {
            // moc's gadget calls take the object as the class itself, which
            // starts at the Gadget base (single inheritance).
            _mo->d.static_metacall(reinterpret_cast<QObject*>(gad), QMetaObject::InvokeMetaMethod, local, argv);
            done = true;
        }
    } else {
        QObject* obj = args[0]->to_userdata_cast<ObjectWrapper>()->get_source();
        if (!obj->metaObject()->inherits(_mo))
            throw String("Method: The object is no `%' and can not run the `%' method.").arg(_mo->className()).arg(sig());
        if (_mo->d.static_metacall) {
            _mo->d.static_metacall(obj, QMetaObject::InvokeMetaMethod, local, argv);
            done = true;
        } else {
            done = QMetaObject::metacall(obj, QMetaObject::InvokeMetaMethod, chosen->index, argv) < 0;
        }
    }
    if (!done)
        throw String("Method: Error on invocation of the `%' method.").arg(sig());

    return argv[0] ? result : nullptr;
}

String Method::get_type_name() const
{
    String name = UserData::get_type_name();
    if (_native)
        return name;
    switch (_mo->method(_primary.index).methodType()) {
    case QMetaMethod::Signal:
        return name + "<signal>";
    case QMetaMethod::Slot:
        return name + "<slot>";
    default:
        return name;
    }
}

String Method::get_value_str(State* st) const
{
    if (_native)
        return "(null)";
    const QMetaMethod m = _mo->method(_primary.index);
    QByteArray rt = m.typeName();
    if (rt.isEmpty())
        rt = "void";
    return String(rt) + " " + State::shown_name(st, _mo->className()) + "::" + String(m.methodSignature());
}

bool Method::support(ValueBase::Operation op) const
{
    return op == ValueBase::OpCall;
}

void Method::completion_patch(String& path, String& entry, int& cursor_offset)
{
    if (_native || _mo->method(_primary.index).methodType() != QMetaMethod::Slot)
        return;
    if (!path.isEmpty())
        path[path.size() - 1] = ':';
    entry += "()";
    cursor_offset -= 1;
}

} // namespace zvs
