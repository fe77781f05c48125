// Enumerations of classes and the iterators over enum keys and over the
// members of a class chain.
#include "zvs_enum.h"

#include "zvs_slot_p.h"
#include "zvs_state.h"

namespace zvs {

// A key whose own value is -1 gives the same result as a missing key, so a script can't tell the
// two apart.
void Enum::meta_index(State*, const ValueBase& key, ValueStack& ret)
{
    bool ok = false;
    const int v = _mo->enumerator(_index).keyToValue(key.to_string().constData(), &ok);
    ret.push(ok ? v : -1);
}

// Reading an enumeration member gives the member itself. Pushing it here and returning 1 spares
// the caller the fallback to access() that a result of -1 asks for.
int Enum::access_push(ObjectWrapper&, State*, lua_State* L, const Value* block)
{
    return push_self(L, block);
}

Ref<Iterator> Enum::new_iterator(State* st)
{
    return Ref<Iterator>::allocated(new EnumIterator(st, _mo->enumerator(_index)));
}

String Enum::get_value_str(State* st) const
{
    const char* name = _mo->enumerator(_index).name();
    // An invalid QMetaEnum has a null name, which must not reach the concatenation below.
    if (!name || !*name)
        return "(null)";
    return State::shown_name(st, _mo->className()) + "::" + name;
}

bool Enum::support(ValueBase::Operation op) const
{
    return op == ValueBase::OpIndex || op == ValueBase::OpIterate;
}

void Enum::completion_patch(String&, String& entry, int&)
{
    entry += ".";
}

EnumIterator::EnumIterator(State* st, const QMetaEnum& me) : _ls(st), _me(me), _index(0) {}

bool EnumIterator::more() const
{
    return _index < _me.keyCount();
}

void EnumIterator::next()
{
    _index++;
}

Value EnumIterator::get_key() const
{
    return Value(_ls.data(), _me.key(_index));
}

Value EnumIterator::get_value() const
{
    return Value(_ls.data(), _me.value(_index));
}

ValueRef EnumIterator::get_value_ref()
{
    throw String("EnumIterator: The keys of an enumeration can not be assigned.");
}

MetaObjectIterator::MetaObjectIterator(State* st, const QMetaObject* mo) : _ls(st), _mc(&MetaCache::get_meta(mo))
{
    // The class may have no members of its own, so skip() runs before the first more() to reach
    // the nearest base that has some.
    _it = _mc->get_member_table().constBegin();
    skip();
}

// Leaves _it on a member, or at the end of the root class's table, which is what more() tests. It
// loops because several classes in a row may be empty, and _mc and _it move together because an
// iterator may only be compared with the end of its own table.
void MetaObjectIterator::skip()
{
    while (_it == _mc->get_member_table().constEnd() && _mc->get_meta_object()->superClass()) {
        _mc = &MetaCache::get_meta(_mc->get_meta_object()->superClass());
        _it = _mc->get_member_table().constBegin();
    }
}

bool MetaObjectIterator::more() const
{
    return _it != _mc->get_member_table().constEnd();
}

void MetaObjectIterator::next()
{
    ++_it;
    skip();
}

// A method name can come up more than once, since a class and its base may both have it; the
// nearest class comes first, as in get_member().
Value MetaObjectIterator::get_key() const
{
    return Value(_ls.data(), _it.key());
}

Value MetaObjectIterator::get_value() const
{
    return Value(_ls.data(), _it.value());
}

ValueRef MetaObjectIterator::get_value_ref()
{
    throw String("MetaObjectIterator: The members of a class can not be assigned.");
}

} // namespace zvs
