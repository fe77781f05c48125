// The Qt side of value handles: values made from QObjects, gadgets and
// QVariants, the reverse conversions, and Lua functions tied to signals.
#include "zvs_metaobjecttable.h"
#include "zvs_metavalue.h"

#include <QVarLengthArray>

namespace zvs {

namespace {

// The method index of obj's signal (given in any spelling Qt normalises),
// -1 when obj has no signal of that signature.
int normalized_signal_index(const QObject* obj, const char* signal)
{
    // The text may be written loosely: "valueChanged( int )" becomes "valueChanged(int)", the form
    // the meta object stores. It is a bare signature, without the digit code that SIGNAL() puts in
    // front.
    const QByteArray sig = QMetaObject::normalizedSignature(signal);
    const int index = obj->metaObject()->indexOfMethod(sig.constData());
    // indexOfMethod also finds slots and invokable methods, so the kind is checked too: the
    // signature of a slot gives -1.
    if (index < 0 || obj->metaObject()->method(index).methodType() != QMetaMethod::Signal)
        return -1;
    return index;
}

} // namespace

// Delegates to the constructor that takes a UserData reference; without a State there is nowhere
// to look up a wrapper, so a null reference is passed on.
Value::Value(const State* st, QObject* obj)
    : Value(st, st ? UserData::ptr(ObjectWrapper::get_wrapper(const_cast<State*>(st), obj)) : UserData::ptr())
{
}

// get_wrapper takes the two flags in the opposite order to this constructor: reparent first, then
// delete_.
Value::Value(const State* st, QObject* obj, bool delete_, bool reparent)
    : Value(st, st ? UserData::ptr(ObjectWrapper::get_wrapper(const_cast<State*>(st), obj, reparent, delete_))
                   : UserData::ptr())
{
}

Value::Value(const State* st, Gadget* gad)
    : Value(st, st ? UserData::ptr(GadgetWrapper::get_wrapper(const_cast<State*>(st), gad)) : UserData::ptr())
{
}

Value::Value(const State* st, const QVariant& v)
    : Value(MetaValue::raw_get_object(const_cast<State*>(st), v.userType(), v.constData()))
{
}

Value& Value::operator=(QObject* obj)
{
    // The new value is built before the old one is replaced, so the handle keeps its old value if
    // building throws.
    return *this = Value(get_state(), obj);
}

Value& Value::operator=(Gadget* gad)
{
    return *this = Value(get_state(), gad);
}

Value& Value::operator=(const QVariant& v)
{
    return *this = Value(get_state(), v);
}

void ValueStack::push(const QVariant& v)
{
    push(MetaValue::raw_get_object(_st.data(), v.userType(), v.constData()));
}

QObject* ValueBase::to_qobject() const
{
    return to_userdata_cast<ObjectWrapper>()->get_source();
}

Gadget* ValueBase::to_gadget() const
{
    return to_userdata_cast<GadgetWrapper>()->get_source();
}

QVariant ValueBase::to_qvariant(int type) const
{
    // Void has no storage to fill, so it is answered before a MetaValue is made.
    if (type == QMetaType::Void)
        return QVariant();
    MetaValue mv(type);
    // Has to come before raw_set_object(), which writes the converted value through get_data().
    mv.init();
    MetaValue::raw_set_object(type, mv.get_data(), *this);
    return mv.to_qvariant();
}

bool ValueBase::connect(QObject* obj, const char* signal) const
{
    // Stands outside the try block: a dead State throws, while a null argument, an unknown signal
    // or a String thrown further down gives false.
    check_state();
    if (!obj || !signal)
        return false;
    try {
        ObjectWrapper::ptr w = ObjectWrapper::get_wrapper(get_state(), obj);
        const int index = normalized_signal_index(obj, signal);
        if (index < 0)
            return false;
        w->_lua_connect(index, value());
        return true;
    } catch (const String&) {
        return false;
    }
}

bool ValueBase::disconnect(QObject* obj, const char* signal) const
{
    check_state();
    if (!obj || !signal)
        return false;
    try {
        ObjectWrapper::ptr w = ObjectWrapper::get_wrapper(get_state(), obj);
        const int index = normalized_signal_index(obj, signal);
        if (index < 0)
            return false;
        return w->_lua_disconnect(index, value());
    } catch (const String&) {
        return false;
    }
}

} // namespace zvs
