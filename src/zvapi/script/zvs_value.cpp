// Anchored handles: a Value owns registry[_id]; a ValueRef owns the anchors
// of a table and a key. Anchors are written with raw registry access, which
// raises no Lua error; every release first checks that the State still
// lives and has not started closing Lua.
#include "zvs_slot_p.h"

#include "zv_trace.h"

namespace zvs {

// ---------------------------------------------------------------- Value

// A nil Value draws its anchor number only when something is stored.
Value::Value() : ValueBase(nullptr), _id(0) {}

Value::Value(const State* st) : ValueBase(st), _id(0) {}

// The copy gets an anchor of its own, even where o merely keeps a number or boolean inside the
// handle.
Value::Value(const Value& o) : ValueBase(o), _id(0)
{
    // A nil Value that never anchored anything copies for free.
    if (o._id || o._kept)
        assign([&o](lua_State* L) { o.push_value(L); });
}

Value::Value(Value&& o) noexcept : ValueBase(std::move(o)), _id(o._id), _kept(o._kept), _k(o._k)
{
    // The anchor changes owner without touching Lua. Clearing the State, the number and the kept
    // kind leaves o a nil handle whose destructor releases nothing.
    o._st = nullptr;
    o._id = 0;
    o._kept = KeptNone;
}

Value::Value(const State* st, const ValueBase& o) : ValueBase(st), _id(0)
{
    ZV_ASSERT(_st == o._st);
    // A ValueRef is read here and now; later changes to its table entry do not reach this handle.
    assign([&o](lua_State* L) { o.push_value(L); });
}

Value::Value(int index, const State* st) : ValueBase(st), _id(0)
{
    capture(index);
}

void Value::capture(int index)
{
    if (!alive())
        return;
    // The index counts on the stack of the State's current thread. It is made absolute so that it
    // names the same value whenever assign() gets to the push: with five values, -1 becomes 5.
    const int idx = lua_absindex(_st->get_lua_state(), index);
    assign([idx](lua_State* L) { lua_pushvalue(L, idx); });
}

Value Value::argument(const State* st, lua_State* L, int index)
{
    Value v(st);
    v.set_argument(st, L, index);
    return v;
}

// Numbers and booleans stay inside the handle, without a registry write; nil and a missing
// argument leave it empty; other types are anchored. That last path reads the State's current
// thread, so L must be that thread, as it is inside native_entry().
void Value::set_argument(const State* st, lua_State* L, int index)
{
    clear();
    if (_st.data() != st)
        _st = const_cast<State*>(st);
    switch (lua_type(L, index)) {
    case LUA_TNUMBER:
        // Lua tells 3 from 3.0, so the subtype is remembered and push_kept() pushes the same one
        // again.
        if (lua_isinteger(L, index)) {
            _kept = KeptInteger;
            _k.i = lua_tointeger(L, index);
        } else {
            _kept = KeptFloat;
            _k.f = lua_tonumber(L, index);
        }
        return;
    case LUA_TBOOLEAN:
        _kept = KeptBool;
        _k.b = lua_toboolean(L, index);
        return;
    case LUA_TNIL:
    case LUA_TNONE:
        return;
    default:
        capture(index);
    }
}

void Value::clear()
{
    release();
    // Without a live State the number is simply not used again.
    _id = 0;
}

void Value::push_kept(lua_State* L) const
{
    switch (_kept) {
    case KeptFloat:
        lua_pushnumber(L, _k.f);
        break;
    case KeptInteger:
        lua_pushinteger(L, _k.i);
        break;
    case KeptBool:
        lua_pushboolean(L, _k.b);
        break;
    default:
        lua_pushnil(L);
    }
}

Value::Value(const State* st, lua_CFunction f) : ValueBase(st), _id(0)
{
    assign([f](lua_State* L) { lua_pushcclosure(L, f, 0); });
}

Value::Value(const State* st, void* p) : ValueBase(st), _id(0)
{
    assign([p](lua_State* L) { lua_pushlightuserdata(L, p); });
}

Value::Value(const State* st, Bool b) : ValueBase(st), _id(0)
{
    assign([b](lua_State* L) { lua_pushboolean(L, b != False); });
}

Value::Value(const State* st, float n) : Value(st, (double)n) {}
// Integers go through double as well and reach Lua as floats: Value(st, 3) is 3.0 there, unlike an
// integer argument taken by set_argument().
Value::Value(const State* st, int n) : Value(st, (double)n) {}
Value::Value(const State* st, unsigned n) : Value(st, (double)n) {}
Value::Value(const State* st, long n) : Value(st, (double)n) {}
Value::Value(const State* st, unsigned long n) : Value(st, (double)n) {}

Value::Value(const State* st, double n) : ValueBase(st), _id(0)
{
    assign([n](lua_State* L) { lua_pushnumber(L, n); });
}

Value::Value(const State* st, const String& s) : ValueBase(st), _id(0)
{
    // The explicit length carries zero bytes across; the const char* form ends at the first one.
    assign([&s](lua_State* L) { lua_pushlstring(L, s.constData(), (size_t)s.size()); });
}

Value::Value(const State* st, const QString& s) : Value(st, String(s)) {}

Value::Value(const State* st, const char* s) : ValueBase(st), _id(0)
{
    assign([s](lua_State* L) { lua_pushstring(L, s); });
}

Value::Value(const State* st, const Ref<UserData>& ud) : Value(st, ud.ptr()) {}

Value::Value(const State* st, UserData* ud) : ValueBase(st), _id(0)
{
    assign([ud](lua_State* L) {
        if (ud)
            ud->push_ud(L);
        else
            lua_pushnil(L);
    });
}

Value::~Value()
{
    release();
}

void Value::release()
{
    _kept = KeptNone;
    if (!_id || !alive())
        return;
    lua_State* L = _st->get_lua_state();
    // A destructor never throws: without room the slot is left to the
    // State's end.
    if (!lua_checkstack(L, 1))
        return;
    // The slot is emptied before its number goes back, because the next taker may store nothing
    // under it and must then read nil.
    lua_pushnil(L);
    lua_rawseti(L, LUA_REGISTRYINDEX, (lua_Integer)_id);
    _st->give_anchor(_id);
    _id = 0;
}

template <class Push>
void Value::assign(Push push)
{
    if (!alive())
        return;
    lua_State* L = _st->get_lua_state();
    const int top = lua_gettop(L);
    slot::need(L, 2);
    if (!_id)
        _id = _st->take_anchor();
    try {
        push(L);
    } catch (...) {
        // The stack returns to its old height, and a value anchored earlier stays as it was, since
        // the registry is written only after push has succeeded.
        lua_settop(L, top);
        throw;
    }
    lua_rawseti(L, LUA_REGISTRYINDEX, (lua_Integer)_id);
    // Pushed before it is dropped: the value may be this handle's own.
    _kept = KeptNone;
}

// Pops the top of L into this handle's anchor. It does not test for a live State, so the caller
// must have done that and must leave the value on top.
void Value::anchor_top(lua_State* L)
{
    _kept = KeptNone;
    if (!_id)
        _id = _st->take_anchor();
    lua_rawseti(L, LUA_REGISTRYINDEX, (lua_Integer)_id);
}

Value& Value::operator=(const Value& o)
{
    // Goes through the ValueBase form so that each handle ends up with its own anchor; two handles
    // sharing one number would both release it.
    if (this != &o)
        operator=(static_cast<const ValueBase&>(o));
    return *this;
}

Value& Value::operator=(const ValueBase& o)
{
    if (this == &o)
        return *this;
    if (_st != o._st) {
        // An anchor number belongs to the registry of one State, so it is released there before
        // the handle turns to o's State.
        release();
        _id = 0;
        _st = o._st;
    }
    assign([&o](lua_State* L) { o.push_value(L); });
    return *this;
}

Value& Value::operator=(Value&& o) noexcept
{
    if (this != &o) {
        // The own anchor is released first, under the old State; then o's is taken over without a
        // push. Without the self test, release() would drop the very value being moved.
        release();
        _st = std::move(o._st);
        _id = o._id;
        _kept = o._kept;
        _k = o._k;
        o._st = nullptr;
        o._id = 0;
        o._kept = KeptNone;
    }
    return *this;
}

Value& Value::operator=(lua_CFunction f)
{
    assign([f](lua_State* L) { lua_pushcclosure(L, f, 0); });
    return *this;
}

Value& Value::operator=(void* p)
{
    assign([p](lua_State* L) { lua_pushlightuserdata(L, p); });
    return *this;
}

Value& Value::operator=(Bool b)
{
    assign([b](lua_State* L) { lua_pushboolean(L, b != False); });
    return *this;
}

Value& Value::operator=(double n)
{
    assign([n](lua_State* L) { lua_pushnumber(L, n); });
    return *this;
}

Value& Value::operator=(const String& s)
{
    assign([&s](lua_State* L) { lua_pushlstring(L, s.constData(), (size_t)s.size()); });
    return *this;
}

Value& Value::operator=(const char* s)
{
    assign([s](lua_State* L) { lua_pushstring(L, s); });
    return *this;
}

Value& Value::operator=(const Ref<UserData>& ud)
{
    return operator=(ud.ptr());
}

Value& Value::operator=(UserData* ud)
{
    assign([ud](lua_State* L) {
        if (ud)
            ud->push_ud(L);
        else
            lua_pushnil(L);
    });
    return *this;
}

void Value::push_value(lua_State* L) const
{
    // Exactly one value is pushed in each case, nil when the State is gone. L may be any thread of
    // the State, since they share one registry; the caller provides the free slot.
    if (_id && alive())
        lua_rawgeti(L, LUA_REGISTRYINDEX, (lua_Integer)_id);
    else if (_kept && alive())
        push_kept(L);
    else
        lua_pushnil(L);
}

double Value::to_number() const
{
    if (!_kept || !alive())
        return ValueBase::to_number();
    switch (_kept) {
    case KeptFloat:
        return _k.f;
    case KeptInteger:
        return (double)_k.i;
    default:
        return _k.b ? 1 : 0;
    }
}

bool Value::to_boolean() const
{
    if (!_kept || !alive())
        return ValueBase::to_boolean();
    // As in Lua, false is the only kept value that is not true: a kept 0 gives true.
    return _kept != KeptBool || _k.b;
}

Value Value::value() const
{
    return Value(*this);
}

Value Value::new_global_env(const State* st)
{
    Value v(st);
    v.assign([](lua_State* L) { lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS); });
    return v;
}

Value Value::new_table(const State* st)
{
    Value v(st);
    v.assign([](lua_State* L) { lua_newtable(L); });
    return v;
}

Value Value::new_thread(const State* st, const Value& main)
{
    Value v(st);
    v.init_thread(main);
    return v;
}

void Value::init_thread(const Value& main)
{
    check_state();
    lua_State* L = _st->get_lua_state();
    slot::Restore restore(L);
    slot::need(L, 3);
    lua_State* co = lua_newthread(L);
    main.push_value(L);
    if (lua_type(L, -1) != LUA_TFUNCTION)
        throw String("Value: A `lua::function' value is expected as coroutine entry point.");
    // The stack holds the new thread and, above it, the function. The move puts the function on
    // co, where the first resume will find it as the body, and leaves the thread on top for
    // anchor_top().
    lua_xmove(L, co, 1);
    anchor_top(L);
}

int Value::empty_fcn(lua_State*)
{
    return 0;
}

// ---------------------------------------------------------------- ValueRef

namespace {

// Anchors a copy of v under a fresh number of v's State.
double anchor_copy(const Value& v)
{
    State* st = v.get_state();
    // With no registry to write to, a plain counter number fills the field; release() later skips
    // it because the State is not alive.
    if (!st || st->is_closed())
        return Value::id_counter_inc();
    const double id = st->take_anchor();
    {
        lua_State* L = st->get_lua_state();
        slot::need(L, 1);
        v.push_value(L);
        lua_rawseti(L, LUA_REGISTRYINDEX, (lua_Integer)id);
    }
    return id;
}

// Takes over the slot of a Value that is about to die.
double adopt(Value& v)
{
    return Value::adopt_slot(v);
}

} // namespace

double Value::adopt_slot(Value& v)
{
    State* st = v.get_state();
    if (v._kept && v.alive()) {
        // A kept value gets the anchor it never had.
        const double id = st->take_anchor();
        lua_State* L = st->get_lua_state();
        slot::need(L, 1);
        v.push_kept(L);
        lua_rawseti(L, LUA_REGISTRYINDEX, (lua_Integer)id);
        v._kept = KeptNone;
        v._st = nullptr;
        return id;
    }
    v._kept = KeptNone;
    // Cutting v off from its State makes its destructor skip the release, so the anchor passes to
    // the caller and is not given back twice.
    v._st = nullptr;
    if (v._id)
        return v._id;
    return st && !st->is_closed() ? st->take_anchor() : id_counter_inc();
}

ValueRef::ValueRef(const Value& table, const Value& key)
    : ValueBase(table.get_state()), _table_id(anchor_copy(table)), _key_id(anchor_copy(key))
{
    ZV_ASSERT(table.get_state() == key.get_state());
}

ValueRef::ValueRef(Value&& table, const Value& key)
    : ValueBase(table.get_state()), _table_id(0), _key_id(anchor_copy(key))
{
    ZV_ASSERT(table.get_state() == key.get_state());
    // Must come after the base initializer and the assert, which both read the table's State:
    // adopt() clears it.
    _table_id = adopt(table);
}

ValueRef::ValueRef(Value&& table, Value&& key) : ValueBase(table.get_state()), _table_id(0), _key_id(0)
{
    ZV_ASSERT(table.get_state() == key.get_state());
    _table_id = adopt(table);
    _key_id = adopt(key);
}

ValueRef::ValueRef(const ValueRef& o) : ValueBase(o), _table_id(0), _key_id(0)
{
    if (!alive()) {
        _table_id = id_counter_inc();
        _key_id = id_counter_inc();
        return;
    }
    // The copy draws numbers of its own, since each ValueRef gives both back when it dies. One
    // stack slot is enough, as each value read is stored and popped before the next.
    _table_id = _st->take_anchor();
    _key_id = _st->take_anchor();
    lua_State* L = _st->get_lua_state();
    slot::need(L, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, (lua_Integer)o._table_id);
    lua_rawseti(L, LUA_REGISTRYINDEX, (lua_Integer)_table_id);
    lua_rawgeti(L, LUA_REGISTRYINDEX, (lua_Integer)o._key_id);
    lua_rawseti(L, LUA_REGISTRYINDEX, (lua_Integer)_key_id);
}

ValueRef::~ValueRef()
{
    release();
}

void ValueRef::release()
{
    if (!alive())
        return;
    lua_State* L = _st->get_lua_state();
    if (!lua_checkstack(L, 1))
        return;
    lua_pushnil(L);
    lua_rawseti(L, LUA_REGISTRYINDEX, (lua_Integer)_table_id);
    lua_pushnil(L);
    lua_rawseti(L, LUA_REGISTRYINDEX, (lua_Integer)_key_id);
    _st->give_anchor(_table_id);
    _st->give_anchor(_key_id);
}

void ValueRef::push_value(lua_State* L) const
{
    if (!alive()) {
        lua_pushnil(L);
        return;
    }
    const int top = lua_gettop(L);
    slot::need(L, 3);
    lua_rawgeti(L, LUA_REGISTRYINDEX, (lua_Integer)_table_id);
    lua_rawgeti(L, LUA_REGISTRYINDEX, (lua_Integer)_key_id);
    try {
        // The entry is looked up at each push, so a ValueRef follows later changes. With top 5 the
        // table is at 6 and the key at 7; the result takes the key's place, and removing 6 leaves
        // it alone at 6.
        State::lua_pgettable(L, top + 1);
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
    lua_remove(L, top + 1);
}

Value ValueRef::value() const
{
    lua_State* L = lst();
    slot::Restore restore(L);
    push_value(L);
    return Value(-1, _st);
}

const Value ValueRef::operator=(const Value& v) const
{
    // Assignment writes into the script's table and leaves the handle on the same entry, which is
    // why it can be const.
    table_set(v);
    return v;
}

void ValueRef::table_set(const Value& v) const
{
    lua_State* L = lst();
    slot::Restore restore(L);
    slot::need(L, 4);
    lua_rawgeti(L, LUA_REGISTRYINDEX, (lua_Integer)_table_id);
    const int t = lua_gettop(L);
    switch (lua_type(L, t)) {
    case LUA_TTABLE:
        lua_rawgeti(L, LUA_REGISTRYINDEX, (lua_Integer)_key_id);
        // A nil key is ignored without a message; Lua itself would raise an error for storing
        // under it.
        if (lua_isnil(L, -1))
            return;
        v.push_value(L);
        State::lua_psettable(L, t);
        return;
    case LUA_TUSERDATA:
        if (UserData::is_item_block(L, t)) {
            // The counted reference keeps the item alive once its block leaves the stack, even if
            // meta_newindex causes the last block to go.
            UserData::ptr ud = UserData::get_ud(L, t);
            lua_settop(L, t - 1);
            if (!ud.valid())
                throw String("ValueRef: Can not index a null `UserData' value.");
            lua_rawgeti(L, LUA_REGISTRYINDEX, (lua_Integer)_key_id);
            Value key(-1, _st);
            lua_pop(L, 1);
            ud->meta_newindex(_st, key, v);
            return;
        }
        break;
    default:
        break;
    }
    // Plain user data ends here too. For a number in the table's place the message reads "Can not
    // index lua::number value."
    throw String("Can not index lua::% value.").arg(lua_typename(L, lua_type(L, t)));
}

} // namespace zvs
