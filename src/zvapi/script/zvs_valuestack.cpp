// ValueView works on its Lua stack slot in place; ValueStack counts what it
// pushed so that it never pops more. Both are used inside one native call
// on the State's thread.
#include "zvs_slot_p.h"

namespace zvs {

// ---------------------------------------------------------------- ValueView

ValueView::ValueView(const State* st, int index) : ValueBase(st), _index(index)
{
    // A relative index would name another slot as soon as something is pushed, and the comparisons
    // below do push, so it is made absolute here: with three values on the stack, -1 is stored as
    // 3. Pseudo-indices (LUA_REGISTRYINDEX and below) do not move and stay as given.
    if (index < 0 && index > LUA_REGISTRYINDEX && alive())
        _index = lua_absindex(_st->get_lua_state(), index);
}

ValueView::~ValueView() = default;

void ValueView::push_value(lua_State* L) const
{
    if (!alive()) {
        lua_pushnil(L);
        return;
    }
    lua_State* own = _st->get_lua_state();
    if (L == own) {
        lua_pushvalue(L, _index);
    } else {
        // lua_xmove takes its values from the top of the source stack, so the slot is first copied
        // there, which needs one free slot on this thread. The move removes that copy again and
        // leaves the own stack as it was.
        slot::need(own, 1);
        lua_pushvalue(own, _index);
        lua_xmove(own, L, 1);
    }
}

Value ValueView::value() const
{
    return Value(_index, _st);
}

void ValueView::convert_error(ValueType target) const
{
    throw String("ValueView: Can not convert a `%' value to a `%' value.").arg(type_name()).arg(type_name(target));
}

ValueBase::ValueType ValueView::type() const
{
    if (!alive())
        return TNil;
    return slot::type(_st->get_lua_state(), _index);
}

String ValueView::type_name_u() const
{
    if (!alive())
        return "lua::nil";
    return slot::type_name_u(_st->get_lua_state(), _index);
}

Ref<Iterator> ValueView::new_iterator() const
{
    return slot::new_iterator(_st, lst(), _index, "ValueView");
}

double ValueView::to_number() const
{
    return slot::to_number(lst(), _index, *this);
}

bool ValueView::to_boolean() const
{
    return lua_toboolean(lst(), _index) != 0;
}

String ValueView::to_string() const
{
    return slot::to_string(lst(), _index, *this);
}

String ValueView::to_string_p(bool quote_string) const
{
    lst();
    return ValueBase::to_string_p(_st, _index, quote_string);
}

Ref<UserData> ValueView::to_userdata() const
{
    return slot::to_userdata(lst(), _index, *this);
}

Value ValueView::at(const ValueBase& key) const
{
    return slot::at(_st, lst(), _index, key, "ValueView");
}

bool ValueView::is_empty() const
{
    return slot::is_empty(_st, lst(), _index, *this, "ValueView");
}

bool ValueView::is_dead() const
{
    return slot::is_dead(lst(), _index);
}

int ValueView::len() const
{
    return slot::len(_st, lst(), _index, *this, "ValueView");
}

bool ValueView::support(Operation op) const
{
    return slot::support(lst(), _index, op);
}

bool ValueView::operator<(const ValueBase& o) const
{
    // Lua can not order values of two States, so the States' addresses decide. Two handles of the
    // same State that is no longer alive compare false both ways.
    if (!alive() || _st != o.get_state())
        return (uintptr_t)get_state() < (uintptr_t)o.get_state();
    lua_State* L = _st->get_lua_state();
    slot::Restore restore(L);
    slot::need(L, 1);
    o.push_value(L);
    return slot::less(L, _index, lua_gettop(L));
}

bool ValueView::operator==(const ValueBase& o) const
{
    if (!alive() || _st != o.get_state())
        return false;
    lua_State* L = _st->get_lua_state();
    slot::Restore restore(L);
    // Equality reports a failure, such as no room on the stack, as unequal, where operator< lets
    // it through. Restore stands outside the try, so the top is put back on this path as well.
    try {
        slot::need(L, 1);
        o.push_value(L);
        return slot::equal(L, _index, lua_gettop(L));
    } catch (...) {
        return false;
    }
}

bool ValueView::operator==(const String& s) const
{
    if (!alive())
        return false;
    return slot::equal_string(_st->get_lua_state(), _index, s.constData(), (size_t)s.size());
}

bool ValueView::operator==(const char* s) const
{
    if (!alive() || !s)
        return false;
    return slot::equal_string(_st->get_lua_state(), _index, s, strlen(s));
}

bool ValueView::operator==(double d) const
{
    if (!alive())
        return false;
    return slot::equal_number(_st->get_lua_state(), _index, d);
}

// ---------------------------------------------------------------- ValueStack

ValueStack::ValueStack(const State* st, bool saved) : _st(const_cast<State*>(st)), _saved(saved), _size(0) {}

ValueStack::~ValueStack()
{
    // Pops by count from the top, so anything else pushed on this stack meanwhile must be gone by
    // now. After three pushes and pop(1), two slots go.
    if (_saved || !_size || !_st || _st->is_closed())
        return;
    lua_pop(_st->get_lua_state(), (int)_size);
}

lua_State* ValueStack::room()
{
    if (!_st || _st->is_closed())
        throw String("ValueBase: The associated State object has been destroyed.");
    lua_State* L = _st->get_lua_state();
    slot::need(L, 1);
    return L;
}

void ValueStack::push()
{
    // room() throws before anything is pushed or counted, and the count rises after the push, so a
    // throw leaves _size equal to what is on the stack.
    lua_pushnil(room());
    _size++;
}

void ValueStack::push(const Ref<UserData>& ud)
{
    push(ud.ptr());
}

void ValueStack::push(UserData* ud)
{
    lua_State* L = room();
    // A null item still takes one slot, as nil, so the results after it keep their positions.
    if (ud)
        ud->push_ud(L);
    else
        lua_pushnil(L);
    _size++;
}

void ValueStack::push_shared(UserData* ud)
{
    lua_State* L = room();
    if (ud)
        ud->push_ud_shared(L);
    else
        lua_pushnil(L);
    _size++;
}

void ValueStack::push(const ValueBase& v)
{
    v.push_value(room());
    _size++;
}

void ValueStack::push(const String& s)
{
    lua_pushlstring(room(), s.constData(), (size_t)s.size());
    _size++;
}

void ValueStack::push(const QString& s)
{
    push(String(s));
}

void ValueStack::push(const char* s)
{
    lua_pushstring(room(), s);
    _size++;
}

void ValueStack::push(double n)
{
    lua_pushnumber(room(), n);
    _size++;
}

void ValueStack::pop(int n)
{
    // With two items counted, pop(3) throws and leaves the stack alone: the slots below the first
    // counted push are not this object's.
    if (n < 0 || (uint32_t)n > _size)
        throw String("ValueStack: Can not pop stack items(% < %).").arg((int)_size).arg(n);
    if (!_st || _st->is_closed())
        throw String("ValueBase: The associated State object has been destroyed.");
    // A negative index sets the top relative to the present one: n = 2 gives -3 and drops two
    // slots, n = 0 gives -1 and drops none.
    lua_settop(_st->get_lua_state(), -(n + 1));
    _size -= n;
}

} // namespace zvs
