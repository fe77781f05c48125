// Items: the default operations of zvs::UserData (refuse with a message),
// item blocks on the Lua stack, the argument checker of native calls, the
// coroutine yield request, and the table iterator. Runs on the State's
// thread.
#include "zvs_slot_p.h"

#include <cxxabi.h>
#include <stdarg.h>
#include <stdlib.h>

#include "zv_trace.h"

namespace zvs {

// __cxa_demangle hands back a malloc'd buffer, or null with a non-zero status when it fails; the
// raw name then serves. free() accepts null.
String demangled_name(const std::type_info& t)
{
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    String r(d && status == 0 ? d : t.name());
    free(d);
    return r;
}

UserData::~UserData() = default;

namespace {

// The item of an operand, or null for anything that is not an item block.
const UserData* item_of(const ValueBase& v)
{
    // Reading an operand can throw; one that cannot be read counts as no item, so an equality test
    // answers false instead of failing.
    try {
        if (v.type() != ValueBase::TUserData)
            return nullptr;
        return v.to_userdata().ptr();
    } catch (...) {
        return nullptr;
    }
}

} // namespace

Value UserData::meta_operation(State* st, ValueBase::Operation op, const ValueBase& a, const ValueBase& b)
{
    if (op == ValueBase::OpEq) {
        // Equality is identity of the native object, even when it shows in two blocks. Two
        // operands that are no items both give null, which the test of ia keeps from counting as
        // equal.
        const UserData* ia = item_of(a);
        return Value(st, (ia && ia == item_of(b)) ? ValueBase::True : ValueBase::False);
    }
    throw String("UserData: The operation `%' is not handled by the `%' class.").arg((int)op).arg(get_type_name());
}

void UserData::meta_index(State*, const ValueBase&, ValueStack&)
{
    throw String("UserData: The table index operation is not handled by the `%' class.").arg(get_type_name());
}

Value UserData::meta_index(State* st, const ValueBase& key)
{
    ValueStack results(st, false);
    meta_index(st, key, results);
    if (!results.size())
        return Value(st);
    // Of several results the last one pushed is taken, and it is anchored before results goes out
    // of scope.
    return Value(-1, st);
}

void UserData::meta_newindex(State*, const ValueBase&, const ValueBase&)
{
    throw String("UserData: The table newindex operation not is handled by the `%' class.").arg(get_type_name());
}

bool UserData::meta_contains(State* st, const ValueBase& key)
{
    try {
        // The qualified name fixes this class's Value-returning form even where a subclass
        // overrides it, but that form still calls the virtual three-argument meta_index. A String
        // thrown there means the key is absent; other exceptions pass through.
        return !UserData::meta_index(st, key).is_nil();
    } catch (const String&) {
        return false;
    }
}

ValueBase::List UserData::meta_call(State*, ValueBase**, int)
{
    throw String("UserData: The call operation is not handled by the `%' class.").arg(get_type_name());
}

int UserData::meta_call_push(State*, ValueBase**, int, lua_State*)
{
    return -1;
}

int UserData::meta_index_push(State*, lua_State*, int)
{
    return -1;
}

int UserData::meta_call_stack(State*, lua_State*, int)
{
    return -1;
}

QObject* UserData::wrapped_object() const
{
    return nullptr;
}

Ref<Iterator> UserData::new_iterator(State*)
{
    throw String("UserData: Table iteration is not handled by the `%' class").arg(get_type_name());
}

String UserData::get_type_name() const
{
    return demangled_name(typeid(*this));
}

String UserData::get_value_str(State*) const
{
    return String(QString::asprintf("%p", (const void*)this));
}

bool UserData::support(ValueBase::Operation) const
{
    return false;
}

void UserData::completion_patch(String&, String&, int&) {}

void UserData::push_ud(lua_State* L)
{
    slot::need(L, 2);
    // Nothing is counted until the block exists, so a failed allocation leaves no stray reference.
    // The metatable is set last, so __gc meets only a constructed ptr.
    void* mem = lua_newuserdatauv(L, sizeof(ptr), 1);
    new (mem) ptr(*this);
    lua_rawgetp(L, LUA_REGISTRYINDEX, &State::_key_item_metatable);
    lua_setmetatable(L, -2);
}

void UserData::push_ud_shared(lua_State* L)
{
    slot::need(L, 4);
    lua_rawgetp(L, LUA_REGISTRYINDEX, &State::_key_shared_blocks);
    if (lua_rawgetp(L, -1, this) == LUA_TUSERDATA) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    push_ud(L);
    // The stack is now cache, block. The copy goes to cache[this] and is popped by the store,
    // which leaves the block itself for the caller.
    lua_pushvalue(L, -1);
    lua_rawsetp(L, -3, this);
    lua_remove(L, -2);
}

bool UserData::is_item_block(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA)
        return false;
    const State* s = State::get_this(L);
    if (!s)
        return false;
    slot::need(L, 1);
    if (!lua_getmetatable(L, index))
        return false;
    // Compared by identity: the State keeps its metatable's address.
    const bool r = lua_topointer(L, -1) == s->item_metatable();
    lua_pop(L, 1);
    return r;
}

UserData* UserData::item_at(const State* st, lua_State* L, int index)
{
    // One free slot is enough; native entries start with Lua's minimum.
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return nullptr;
    const bool item = lua_topointer(L, -1) == st->item_metatable();
    lua_pop(L, 1);
    return item ? static_cast<ptr*>(lua_touserdata(L, index))->ptr() : nullptr;
}

template <bool pop>
UserData::ptr UserData::get_ud_(lua_State* L, int index)
{
    ptr r;
    // The reference is taken before the pop, so the item outlives its block. The pop drops the top
    // value whatever index says, so pop is meant for index -1.
    if (is_item_block(L, index))
        r = *static_cast<ptr*>(lua_touserdata(L, index));
    if (pop)
        lua_pop(L, 1);
    return r;
}

template ZVAPI_EXPORT UserData::ptr UserData::get_ud_<false>(lua_State* L, int index);
template ZVAPI_EXPORT UserData::ptr UserData::get_ud_<true>(lua_State* L, int index);

void UserData::meta_call_check_args(const ValueBase::List& args, int min, int max, ...)
{
    const int n = args.size();
    const bool limited = max >= 0;
    const int amax = max < 0 ? -max : max;
    if (n < min) {
        if (min == 1)
            throw String("UserData: Missing call argument, at least 1 argument is expected.");
        throw String("UserData: Missing call arguments, at least % arguments are expected.").arg(min);
    }
    if (limited && amax != 0 && n > amax) {
        if (amax == 1)
            throw String("UserData: Too many call arguments, a single argument is allowed.");
        throw String("UserData: Too many call arguments, at most % arguments are allowed.").arg(amax);
    }
    va_list ap;
    va_start(ap, max);
    int t = -1;
    for (int i = 0; i < n; i++) {
        // One type is read per position up to the larger of min and |max|; later arguments reuse
        // the last t. With min 1, max -2 and four arguments, i = 0 and 1 read a type each, and i =
        // 2 and 3 are checked against the second.
        if (i < min || i < amax)
            t = va_arg(ap, int);
        if (t != -1 && args[i].type() != t) {
            va_end(ap);
            throw String("UserData: Bad value type for call argument %, `lua::%' expected instead of `%'.")
                .arg(i + 1)
                .arg(lua_typename(nullptr, t))
                .arg(args[i].type_name());
        }
    }
    va_end(ap);
}

Value UserData::yield(State* st) const
{
    lua_State* L = st->_lst;
    if (L == st->_mst)
        return Value(st);
    st->_yield_on_return = true;
    slot::need(L, 1);
    const int r = lua_pushthread(L);
    ZV_ASSERT(r != 1);
    // The handle anchors the thread in the registry, so the coroutine stays alive for a later
    // resume even if no script variable holds it.
    Value co(-1, st);
    lua_pop(L, 1);
    return co;
}

// ---------------------------------------------------------------- TableIterator

TableIterator::TableIterator(State* st, int index) : _st(st), _key(st), _value(st), _more(true)
{
    lua_State* L = st->get_lua_state();
    // Made absolute before the pushes below shift relative indices: with three values on the
    // stack, -1 becomes 3 and still names the table.
    const int idx = lua_absindex(L, index);
    slot::need(L, 2);
    lua_pushlightuserdata(L, this);
    lua_pushvalue(L, idx);
    ZV_ASSERT(lua_type(L, -1) == Value::TTable);
    lua_rawset(L, LUA_REGISTRYINDEX);
    try {
        fetch();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the registry entry is removed
        // here; otherwise the table would stay reachable under a dead address.
        lua_pushlightuserdata(L, this);
        lua_pushnil(L);
        lua_rawset(L, LUA_REGISTRYINDEX);
        throw;
    }
}

TableIterator::~TableIterator()
{
    if (!alive())
        return;
    lua_State* L = _st->get_lua_state();
    if (!lua_checkstack(L, 2))
        return;
    lua_pushlightuserdata(L, this);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

bool TableIterator::alive() const
{
    return _st && !_st->is_closed();
}

bool TableIterator::more() const
{
    return alive() && _more;
}

void TableIterator::next()
{
    fetch();
}

void TableIterator::fetch()
{
    if (!alive())
        return;
    ZV_ASSERT(_more);
    lua_State* L = _st->get_lua_state();
    slot::Restore restore(L);
    slot::need(L, 4);
    lua_rawgetp(L, LUA_REGISTRYINDEX, this);
    // The previous key drives the step. At first it is nil, which starts the walk at the first
    // entry. The table is then at -2.
    _key.push_value(L);
    if (State::lua_pnext(L, -2)) {
        // The key is at -2 and the value at -1. Both get anchors before Restore drops them, and
        // the moves release the previous pair.
        _key = Value(-2, _st);
        _value = Value(-1, _st);
    } else {
        _more = false;
    }
}

ValueRef TableIterator::get_value_ref()
{
    if (!alive())
        throw String("TableIterator: State object has been destoyed.");
    lua_State* L = _st->get_lua_state();
    slot::Restore restore(L);
    slot::need(L, 1);
    lua_rawgetp(L, LUA_REGISTRYINDEX, this);
    Value table(-1, _st);
    // The local table handle passes its anchor on, while the key is copied because the next step
    // still needs _key.
    return ValueRef(std::move(table), _key);
}

} // namespace zvs
