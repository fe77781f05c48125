// Reading and writing Qt properties (and native property callbacks) of
// wrapped objects and gadgets.
#include "zvs_property.h"

#include <QMetaProperty>

#include "zvs_metavalue.h"
#include "zvs_objectwrapper.h"
#include "zvs_slot_p.h"
#include "zvs_state.h"

namespace zvs {

namespace {

// The overload pairs below let do_access and do_assign be written once: the wrapper type picks the
// source pointer, and that pointer's type picks the QObject or the OnGadget call of QMetaProperty.
QObject* source_of(ObjectWrapper& w)
{
    return w.get_source();
}

Gadget* source_of(GadgetWrapper& w)
{
    return w.get_source();
}

QVariant read_prop(const QMetaProperty& p, QObject* o)
{
    return p.read(o);
}

QVariant read_prop(const QMetaProperty& p, Gadget* g)
{
    return p.readOnGadget(g);
}

bool write_prop(const QMetaProperty& p, QObject* o, const QVariant& v)
{
    return p.write(o, v);
}

bool write_prop(const QMetaProperty& p, Gadget* g, const QVariant& v)
{
    return p.writeOnGadget(g, v);
}

bool reset_prop(const QMetaProperty& p, QObject* o)
{
    return p.reset(o);
}

bool reset_prop(const QMetaProperty& p, Gadget* g)
{
    return p.resetOnGadget(g);
}

// An index below zero selects the callback cb; any other is looked up in mo as a Qt property.
// Errors are thrown before anything is pushed, so ret is unchanged when a read fails.
template <class W, class CB>
void do_access(const QMetaObject* mo, int index, CB cb, W& w, ValueStack& ret)
{
    if (index < 0) {
        // The callback fills v in place. Without a callback v is pushed as constructed, so the
        // read still yields one value.
        Value v(w.get_state());
        if (cb)
            cb(w, QMetaObject::ReadProperty, v);
        ret.push(v);
        return;
    }
    const QMetaProperty p = mo->property(index);
    auto* src = source_of(w);
    if (!p.isReadable())
        throw String("Property: QObject property `%' is not readable.").arg(p.name());
    const QVariant v = read_prop(p, src);
    if (!v.isValid())
        throw String("Property: Unable to read a valid value from the `%' QObject property.").arg(p.name());
    ret.push(v);
}

template <class W, class CB>
void do_assign(const QMetaObject* mo, int index, CB cb, W& w, const ValueBase& value)
{
    if (index < 0) {
        Value v(w.get_state(), value);
        if (cb)
            cb(w, QMetaObject::WriteProperty, v);
        return;
    }
    const QMetaProperty p = mo->property(index);
    auto* src = source_of(w);
    // This comes before the writable check, so nil can reset a property that has RESET but no
    // WRITE. For a property that is not resettable, nil goes on as an ordinary value to convert.
    if (value.is_nil() && p.isResettable()) {
        if (!reset_prop(p, src))
            throw String("Property: Can't reset QObject property `%'.").arg(p.name());
        return;
    }
    if (!p.isWritable())
        throw String("Property: QObject property `%' is read only.").arg(p.name());
    // The value is converted to the property's own type first, so the write gets a QVariant of the
    // type it declares.
    const QVariant v = value.to_qvariant(p.userType());
    if (!write_prop(p, src, v))
        throw String("Property: Unable to set value of the `%' QObject property.").arg(p.name());
}

} // namespace

void Property::access(ObjectWrapper& w, ValueStack& ret)
{
    // A native property passes -1 whatever _index holds, which keeps _index from being used as a
    // Qt property number.
    do_access(_mo, _native ? -1 : _index, _object_call, w, ret);
}

// The read of access() with the value pushed without an anchored Value.
int Property::access_push(ObjectWrapper& w, State* st, lua_State* L, const Value*)
{
    // Here and for an unreadable property, -1 means nothing was pushed; access() has the callback
    // and the error text for these cases.
    if (_native)
        return -1;
    const QMetaProperty p = _mo->property(_index);
    QObject* src = w.get_source();
    if (!p.isReadable())
        return -1;
    const QVariant v = p.read(src);
    if (!v.isValid())
        throw String("Property: Unable to read a valid value from the `%' QObject property.").arg(p.name());
    slot::need(L, 1);
    // constData() points into v, so v must stay alive until the push is done.
    MetaValue::raw_push_object(st, L, v.userType(), v.constData());
    return 1;
}

void Property::assign(ObjectWrapper& w, const ValueBase& v)
{
    do_assign(_mo, _native ? -1 : _index, _object_call, w, v);
}

void Property::access(GadgetWrapper& w, ValueStack& ret)
{
    do_access(_mo, _native ? -1 : _index, _gadget_call, w, ret);
}

void Property::assign(GadgetWrapper& w, const ValueBase& v)
{
    do_assign(_mo, _native ? -1 : _index, _gadget_call, w, v);
}

String Property::get_type_name() const
{
    const String name = UserData::get_type_name();
    if (_native)
        return name;
    const char* t = _mo->property(_index).typeName();
    // Without a type name the plain name is returned; an int property gets "<int>" appended.
    if (!t || !*t)
        return name;
    return name + "<" + t + ">";
}

String Property::get_value_str(State* st) const
{
    if (_native)
        return "(null)";
    // If QTimer is registered as Timer, its interval shows as Timer::interval; with a null st or
    // no registered name it shows as QTimer::interval.
    return State::shown_name(st, _mo->className()) + "::" + _mo->property(_index).name();
}

} // namespace zvs
