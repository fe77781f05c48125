// The handle interface: the slot operations shared with ValueView, and the
// anchored handles' forms of them (push the value, work on the slot, pop).
// Runs on the State's thread. Only Lua API calls that cannot raise a Lua
// error (apart from running out of memory) are made here outside the
// State's protected wrappers.
#include "zvs_slot_p.h"

#include <errno.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>

#include <QDebug>
#include <QHash>
#include <QVarLengthArray>

#include <atomic>
#include <limits>

#include "zv_trace.h"
#include "zvs_number_p.h"

namespace zvs {

namespace {

// strtod in the C locale: a host application may have switched the
// process locale, and script numbers always use a point.
double c_strtod(const char* s, char** end)
{
    // Made at the first call and kept for the life of the process; C++ runs this initialisation
    // once even when several threads arrive together.
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return strtod_l(s, end, c_locale);
}

// Pushes a handle's value on the State's current thread for the scope.
class Pushed {
public:
    // When need() or push_value() throws, _restore has already been built, so its destructor still
    // runs and the stack does not keep a half-finished push.
    Pushed(const ValueBase& v, lua_State* st) : _restore(st), L(st)
    {
        // One slot is for the value and one for a second operand: operator== and operator< push
        // theirs without asking for room again.
        slot::need(L, 2);
        v.push_value(L);
        // An absolute index, so it stays right while further values are pushed above it.
        idx = lua_gettop(L);
    }
    slot::Restore _restore;
    lua_State* L;
    int idx;
};

// Holds the last number given out, so the first call of id_counter_inc() returns 3 + 1 = 4.
std::atomic<long long> id_counter{3};

} // namespace

// ---------------------------------------------------------------- slots

namespace slot {

void need(lua_State* L, int n)
{
    // lua_checkstack reports failure by its return value instead of raising a Lua error, which
    // lets the failure leave here as a C++ exception.
    if (!lua_checkstack(L, n))
        throw String("State: Unable to extend the lua stack to handle % return values").arg(n);
}

ValueBase::ValueType type(lua_State* L, int idx)
{
    return (ValueBase::ValueType)lua_type(L, idx);
}

String type_name(lua_State* L, int idx)
{
    return ValueBase::type_name(type(L, idx));
}

// Prefers the name an object gives for itself; a null object and every other kind of value fall
// back to the plain Lua type name.
String type_name_u(lua_State* L, int idx)
{
    if (lua_type(L, idx) == LUA_TUSERDATA) {
        UserData::ptr ud = UserData::get_ud(L, idx);
        if (ud.valid())
            return ud->get_type_name();
    }
    return type_name(L, idx);
}

// Converts by the library's own rules instead of Lua's: a boolean counts as 1 or 0 and an empty
// string as 0. self serves only to raise the conversion error.
double to_number(lua_State* L, int idx, const ValueBase& self)
{
    switch (lua_type(L, idx)) {
    case LUA_TNUMBER:
        return lua_tonumber(L, idx);
    case LUA_TBOOLEAN:
        return lua_toboolean(L, idx) ? 1 : 0;
    case LUA_TSTRING: {
        size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);
        if (n == 0)
            return 0;
        char* end = nullptr;
        const double d = c_strtod(s, &end);
        // The whole string must be used up: "12.5" gives 12.5, but "12px" stops at the p and ends
        // in the error below. A zero byte inside the string stops strtod early and fails the same
        // way.
        if (end == s + n)
            return d;
        break;
    }
    default:
        break;
    }
    // convert_error() always throws, so the return after it is never reached.
    self.convert_error(ValueBase::TNumber);
    return 0;
}

String to_string(lua_State* L, int idx, const ValueBase& self)
{
    size_t n = 0;
    // lua_tolstring turns a number into a string in the slot itself. For a handle pushed by Pushed
    // that slot is a copy, so the anchored value remains a number. The length is taken along
    // because Lua strings may hold zero bytes.
    const char* s = lua_tolstring(L, idx, &n);
    if (!s)
        self.convert_error(ValueBase::TString);
    return String(s, (int)n);
}

UserData::ptr to_userdata(lua_State* L, int idx, const ValueBase& self)
{
    const int t = lua_type(L, idx);
    // nil stands for a null object and is no error; a userdata block that is not an item block is
    // one.
    if (t == LUA_TNIL)
        return UserData::ptr();
    if (t == LUA_TUSERDATA && UserData::is_item_block(L, idx))
        return UserData::get_ud(L, idx);
    self.convert_error(ValueBase::TUserData);
    return UserData::ptr();
}

int len(State* st, lua_State* L, int idx, const ValueBase& self, const char* who)
{
    switch (lua_type(L, idx)) {
    case LUA_TSTRING:
    case LUA_TTABLE:
        // The raw length: bytes for a string, the border for a table, with no __len metamethod
        // run.
        return (int)lua_rawlen(L, idx);
    case LUA_TUSERDATA:
        if (UserData::is_item_block(L, idx)) {
            UserData::ptr ud = UserData::get_ud(L, idx);
            if (ud.valid())
                return (int)ud->meta_operation(st, ValueBase::OpLen, self, self).to_integer();
        }
        break;
    default:
        break;
    }
    throw String("%: Can not evaluate length of a `lua::%' value.").arg(who).arg(lua_typename(L, lua_type(L, idx)));
}

bool is_empty(State* st, lua_State* L, int idx, const ValueBase& self, const char* who)
{
    switch (lua_type(L, idx)) {
    // Asks for the first pair instead of the length, because a table such as {x = 1} has length 0
    // and is still not empty. Restore drops whatever the lookup leaves on the stack.
    case LUA_TTABLE: {
        Restore r(L);
        need(L, 2);
        lua_pushnil(L);
        return State::lua_pnext(L, idx) == 0;
    }
    case LUA_TUSERDATA:
        if (UserData::is_item_block(L, idx)) {
            UserData::ptr ud = UserData::get_ud(L, idx);
            if (ud.valid())
                return ud->meta_operation(st, ValueBase::OpLen, self, self).to_integer() == 0;
        }
        break;
    default:
        break;
    }
    throw String("%: Can not test emptiness of a `lua::%' value.").arg(who).arg(lua_typename(L, lua_type(L, idx)));
}

// Tells which operations a value takes by its type alone, without looking at metatables; only
// userdata is asked itself. nil, light userdata and threads support none, not even OpEq.
bool support(lua_State* L, int idx, ValueBase::Operation op)
{
    switch (lua_type(L, idx)) {
    case LUA_TBOOLEAN:
        return op == ValueBase::OpEq;
    case LUA_TNUMBER:
        return op == ValueBase::OpAdd || op == ValueBase::OpSub || op == ValueBase::OpMul || op == ValueBase::OpDiv
            || op == ValueBase::OpMod || op == ValueBase::OpPow || op == ValueBase::OpUnm || op == ValueBase::OpEq
            || op == ValueBase::OpLt || op == ValueBase::OpLe;
    case LUA_TSTRING:
        return op == ValueBase::OpConcat || op == ValueBase::OpLen || op == ValueBase::OpEq || op == ValueBase::OpLt
            || op == ValueBase::OpLe;
    case LUA_TTABLE:
        return op == ValueBase::OpLen || op == ValueBase::OpEq || op == ValueBase::OpIndex
            || op == ValueBase::OpNewindex || op == ValueBase::OpIterate;
    case LUA_TFUNCTION:
        return op == ValueBase::OpEq || op == ValueBase::OpCall;
    case LUA_TUSERDATA: {
        UserData::ptr ud = UserData::get_ud(L, idx);
        if (!ud.valid())
            return false;
        try {
            // An object that throws while being asked counts as not supporting the operation.
            return ud->support(op);
        } catch (const String&) {
            return false;
        }
    }
    default:
        return false;
    }
}

bool is_dead(lua_State* L, int idx)
{
    if (lua_type(L, idx) != LUA_TTHREAD)
        return false;
    lua_State* co = lua_tothread(L, idx);
    const int status = lua_status(co);
    // LUA_OK covers two cases: a coroutine not yet started still has its body on its stack, and a
    // finished one has an empty stack once call() has moved its results away. An error status is
    // dead, a yielded coroutine is not.
    return (status != LUA_OK || lua_gettop(co) == 0) && status != LUA_YIELD;
}

// L has to be the State's current thread, since the result is captured from there and not from L
// by name.
Value at(State* st, lua_State* L, int idx, const ValueBase& key, const char* who)
{
    switch (lua_type(L, idx)) {
    case LUA_TTABLE: {
        Restore r(L);
        need(L, 3);
        key.push_value(L);
        // Goes through the State's protected wrapper because an __index metamethod may run here
        // and raise an error.
        State::lua_pgettable(L, idx);
        return Value(-1, st);
    }
    case LUA_TUSERDATA:
        if (UserData::is_item_block(L, idx)) {
            UserData::ptr ud = UserData::get_ud(L, idx);
            if (!ud.valid())
                throw String("%: Can not index a null `UserData' value.").arg(who);
            return ud->meta_index(st, key);
        }
        break;
    default:
        break;
    }
    throw String("%: Can not index a `lua::%' value.").arg(who).arg(lua_typename(L, lua_type(L, idx)));
}

Ref<Iterator> new_iterator(State* st, lua_State* L, int idx, const char* who)
{
    switch (lua_type(L, idx)) {
    case LUA_TTABLE:
        return Ref<Iterator>::allocated(new TableIterator(st, idx));
    case LUA_TUSERDATA:
        if (UserData::is_item_block(L, idx)) {
            UserData::ptr ud = UserData::get_ud(L, idx);
            if (!ud.valid())
                throw String("%: Can not iterate on a null `UserData' value.").arg(who);
            return ud->new_iterator(st);
        }
        break;
    default:
        break;
    }
    throw String("%: Can not iterate on a `lua::%' value.").arg(who).arg(lua_typename(L, lua_type(L, idx)));
}

bool equal(lua_State* L, int a, int b)
{
    const int t = lua_type(L, a);
    if (t != lua_type(L, b))
        return false;
    // Two userdata blocks can refer to one object, so the objects are compared and not the blocks.
    if (t == LUA_TUSERDATA && UserData::is_item_block(L, a) && UserData::is_item_block(L, b))
        return UserData::get_ud(L, a).ptr() == UserData::get_ud(L, b).ptr();
    return lua_rawequal(L, a, b) != 0;
}

// Gives values of mixed types an order without raising errors, so that handles can serve as keys
// of sorted containers.
bool less(lua_State* L, int a, int b)
{
    const int ta = lua_type(L, a), tb = lua_type(L, b);
    // Different types are ordered by Lua's type codes: a number (3) comes before a string (4), so
    // 50 is less than "7".
    if (ta != tb)
        return ta < tb;
    switch (ta) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
        // Two numbers or two strings: Lua compares them without metamethods.
        return lua_compare(L, a, b, LUA_OPLT) != 0;
    case LUA_TBOOLEAN:
        // Lua defines no order for booleans: false comes first.
        return !lua_toboolean(L, a) && lua_toboolean(L, b);
    case LUA_TUSERDATA:
        // Orders by object address, matching equal(): two blocks of one object are neither less
        // nor greater.
        if (UserData::is_item_block(L, a) && UserData::is_item_block(L, b))
            return (uintptr_t)UserData::get_ud(L, a).ptr() < (uintptr_t)UserData::get_ud(L, b).ptr();
        return (uintptr_t)lua_topointer(L, a) < (uintptr_t)lua_topointer(L, b);
    case LUA_TLIGHTUSERDATA:
    case LUA_TTABLE:
    case LUA_TFUNCTION:
    case LUA_TTHREAD:
        return (uintptr_t)lua_topointer(L, a) < (uintptr_t)lua_topointer(L, b);
    default:
        return false;
    }
}

bool equal_string(lua_State* L, int idx, const char* s, size_t n)
{
    // lua_isstring also accepts numbers, which are then compared by their text: the integer 12
    // equals "12", whereas the float 12.0 reads "12.0" and does not.
    if (!lua_isstring(L, idx))
        return false;
    size_t m = 0;
    const char* v = lua_tolstring(L, idx, &m);
    return m == n && memcmp(v, s, n) == 0;
}

bool equal_number(lua_State* L, int idx, double d)
{
    // Accepts strings that Lua can read as a number, so "0x10" equals 16. An empty string does not
    // equal 0 here, although to_number() turns it into 0.
    if (!lua_isnumber(L, idx))
        return false;
    return lua_tonumber(L, idx) == d;
}

// Takes the error value off the stack as text. An error value that is neither string nor number,
// such as a table, gives an empty String.
String pop_error(lua_State* L)
{
    String m;
    const int t = lua_type(L, -1);
    if (t == LUA_TSTRING || t == LUA_TNUMBER) {
        size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        // Copied before the pop below, since Lua may free the characters once the value has left
        // the stack.
        m = String(s, (int)n);
    }
    lua_pop(L, 1);
    return m;
}

// Runs as the message handler of lua_pcall, before the failed calls are unwound; afterwards there
// would be no call stack left to trace.
int message_handler(lua_State* L)
{
    zv_trace* tra = zv_trace_default();
    if (tra->trace_level >= ZV_TRACE_LEVEL_DEBUG) {
        const char* msg = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
        luaL_traceback(L, L, msg, 1);
        zv_trace_print3(tra, ZV_TRACE_LEVEL_DEBUG, "zvs::State", "%s", lua_tostring(L, -1));
    }
    // Drops the traceback and hands back the original error value, so the trace level does not
    // change what the caller catches.
    lua_settop(L, 1);
    return 1;
}

} // namespace slot

// ---------------------------------------------------------------- ValueBase

ValueBase::ValueBase(const State* st) : _st(const_cast<State*>(st)) {}
ValueBase::ValueBase(const ValueBase& o) : _st(o._st) {}
ValueBase::ValueBase(ValueBase&& o) noexcept : _st(std::move(o._st)) {}
ValueBase& ValueBase::operator=(const ValueBase& o)
{
    _st = o._st;
    return *this;
}
ValueBase& ValueBase::operator=(ValueBase&& o) noexcept
{
    _st = std::move(o._st);
    return *this;
}
ValueBase::~ValueBase() = default;

double ValueBase::id_counter_inc()
{
    // fetch_add returns the count before the addition, hence the + 1. The step is atomic, so two
    // threads cannot draw the same number. A double holds such numbers exactly up to 2^53.
    return (double)(id_counter.fetch_add(1) + 1);
}

// A State that still exists but has been closed counts as gone, just like a missing one.
bool ValueBase::alive() const
{
    State* st = _st.data();
    return st && !st->_closed;
}

void ValueBase::check_state() const
{
    if (!alive())
        throw String("ValueBase: The associated State object has been destroyed.");
}

// The entry check of the calls that need a live State: it throws before anything touches the
// stack.
lua_State* ValueBase::lst() const
{
    check_state();
    return _st->get_lua_state();
}

State* ValueBase::get_state() const
{
    // Returned without a check: it can be null or a closed State, so callers that go on to use Lua
    // need check_state() or alive() first.
    return _st.data();
}

String ValueBase::type_name(ValueType t)
{
    if (t == TNone)
        return "lua::no value";
    // lua_typename reads a fixed table of names and does not use its state argument, so names can
    // be given even when the State is gone.
    return String("lua::") + lua_typename(nullptr, t);
}

String ValueBase::type_name() const
{
    return type_name(type());
}

ValueBase::ValueType ValueBase::type() const
{
    // A dead handle passes for nil instead of throwing, which lets convert_error() and the debug
    // output describe it. The conversions below throw in that case.
    if (!alive())
        return TNil;
    Pushed p(*this, _st->get_lua_state());
    return slot::type(p.L, p.idx);
}

String ValueBase::type_name_u() const
{
    if (!alive())
        return "lua::nil";
    Pushed p(*this, _st->get_lua_state());
    return slot::type_name_u(p.L, p.idx);
}

double ValueBase::to_number() const
{
    Pushed p(*this, lst());
    // *this goes along so that a failed conversion can name the handle's type in its message.
    return slot::to_number(p.L, p.idx, *this);
}

bool ValueBase::to_boolean() const
{
    Pushed p(*this, lst());
    return lua_toboolean(p.L, p.idx) != 0;
}

String ValueBase::to_string() const
{
    Pushed p(*this, lst());
    return slot::to_string(p.L, p.idx, *this);
}

String ValueBase::to_string_p(bool quote_string) const
{
    Pushed p(*this, lst());
    return to_string_p(_st, p.idx, quote_string);
}

Ref<UserData> ValueBase::to_userdata() const
{
    Pushed p(*this, lst());
    return slot::to_userdata(p.L, p.idx, *this);
}

Value ValueBase::at(const ValueBase& key) const
{
    Pushed p(*this, lst());
    return slot::at(_st, p.L, p.idx, key, "ValueBase");
}

bool ValueBase::is_empty() const
{
    Pushed p(*this, lst());
    return slot::is_empty(_st, p.L, p.idx, *this, "ValueBase");
}

bool ValueBase::is_dead() const
{
    Pushed p(*this, lst());
    return slot::is_dead(p.L, p.idx);
}

int ValueBase::len() const
{
    Pushed p(*this, lst());
    return slot::len(_st, p.L, p.idx, *this, "ValueBase");
}

bool ValueBase::support(Operation op) const
{
    Pushed p(*this, lst());
    return slot::support(p.L, p.idx, op);
}

Ref<Iterator> ValueBase::new_iterator() const
{
    Pushed p(*this, lst());
    return slot::new_iterator(_st, p.L, p.idx, "ValueBase");
}

bool ValueBase::operator==(const ValueBase& o) const
{
    // Handles of different States are never equal, and a handle whose State is gone equals
    // nothing, not even itself.
    if (!alive() || _st != o._st)
        return false;
    try {
        Pushed p(*this, _st->get_lua_state());
        // Lands directly above the first operand, hence p.idx + 1 in the comparison.
        o.push_value(p.L);
        return slot::equal(p.L, p.idx, p.idx + 1);
    } catch (...) {
        return false;
    }
}

bool ValueBase::operator<(const ValueBase& o) const
{
    // Without a common live State there are no values to compare, so the State addresses decide;
    // two handles of the same dead State are then neither less nor greater.
    if (!alive() || _st != o._st)
        return (uintptr_t)_st.data() < (uintptr_t)o._st.data();
    Pushed p(*this, _st->get_lua_state());
    o.push_value(p.L);
    return slot::less(p.L, p.idx, p.idx + 1);
}

bool ValueBase::operator==(const String& s) const
{
    if (!alive())
        return false;
    Pushed p(*this, _st->get_lua_state());
    return slot::equal_string(p.L, p.idx, s.constData(), (size_t)s.size());
}

bool ValueBase::operator==(const char* s) const
{
    // A null pointer matches nothing, not even nil; strlen below could not take it.
    if (!alive() || !s)
        return false;
    Pushed p(*this, _st->get_lua_state());
    return slot::equal_string(p.L, p.idx, s, strlen(s));
}

bool ValueBase::operator==(double d) const
{
    if (!alive())
        return false;
    Pushed p(*this, _st->get_lua_state());
    return slot::equal_number(p.L, p.idx, d);
}

// Never returns; callers rely on this and do not guard the code after it.
void ValueBase::convert_error(ValueType target) const
{
    throw String("ValueBase: Can not convert a `%' value to a `%' value.").arg(type_name()).arg(type_name(target));
}

long long ValueBase::to_integer() const
{
    // Like the conversion operators below, this goes through the virtual to_number(), so a Value
    // that keeps its number in the handle answers without the stack, and a value that is no number
    // throws before any narrowing.
    return saturate<long long>(to_number());
}
ValueBase::operator int() const
{
    return saturate<int>(to_number());
}
ValueBase::operator signed char() const
{
    return saturate<signed char>(to_number());
}
ValueBase::operator unsigned char() const
{
    return saturate<unsigned char>(to_number());
}
ValueBase::operator short() const
{
    return saturate<short>(to_number());
}
ValueBase::operator unsigned short() const
{
    return saturate<unsigned short>(to_number());
}
ValueBase::operator unsigned() const
{
    return saturate<unsigned>(to_number());
}
ValueBase::operator long() const
{
    return saturate<long>(to_number());
}
ValueBase::operator unsigned long() const
{
    return saturate<unsigned long>(to_number());
}

ValueBase::operator Value() const
{
    return value();
}

QVariant ValueBase::to_qvariant() const
{
    switch (type()) {
    case TNone:
    case TNil:
        return QVariant();
    case TBool:
        // A boolean becomes an int variant of 1 or 0, not a bool variant.
        return QVariant((int)to_boolean());
    case TNumber:
        return QVariant(to_number());
    case TString:
        // Kept as bytes instead of a QString, since a Lua string carries no encoding and may be
        // binary.
        return QVariant(QByteArray(to_string()));
    default:
        throw String("ValueBase: Can not convert a `%' lua value to a QVariant.").arg(type_name());
    }
}

namespace {

int bytecode_writer(lua_State*, const void* p, size_t sz, void* ud)
{
    // Called from inside lua_dump (C): no exception may cross it.
    try {
        static_cast<QByteArray*>(ud)->append(static_cast<const char*>(p), (int)sz);
        return 0;
    } catch (...) {
        // A result other than 0 makes lua_dump stop and return it as its status, which
        // to_bytecode() turns into an exception.
        return 1;
    }
}

} // namespace

QByteArray ValueBase::to_bytecode() const
{
    Pushed p(*this, lst());
    if (lua_type(p.L, p.idx) != LUA_TFUNCTION)
        convert_error(TFunction);
    QByteArray out;
    // lua_dump works on the value on top of the stack, which is the function Pushed has just put
    // there. The last argument 0 keeps the debug information. A native function cannot be dumped
    // and ends in the error below.
    const int status = lua_dump(p.L, bytecode_writer, &out, 0);
    if (status != 0)
        throw String("ValueBase: Unable to dump function bytecode (status=%)").arg(status);
    return out;
}

// Opens (count > 0) or closes (count < 0) a gap at pos, using raw access so that no metamethod
// runs. A count of 0 changes nothing.
void ValueBase::table_shift(int pos, int count, const ValueBase& init, int len) const
{
    Pushed p(*this, lst());
    lua_State* L = p.L;
    const int t = p.idx;
    if (lua_type(L, t) != LUA_TTABLE)
        throw String("ValueBase: Can only shift values inside a `lua::table' value.");
    // A negative len asks for the table's own raw length; any other value is taken as given.
    if (len < 0)
        len = (int)lua_rawlen(L, t);
    slot::need(L, 3);
    if (count >= 1) {
        // Stays on top of the stack through both loops, as each raw get is matched by a raw set.
        init.push_value(L);
        // Runs from the end down so that no element is overwritten before it has moved. With len
        // 3, pos 2 and count 2, element 3 goes to 5 and then 2 to 4, leaving 2 and 3 to be filled.
        for (long long i = len; i >= pos; i--) {
            lua_rawgeti(L, t, i);
            lua_rawseti(L, t, i + count);
        }
        // Starts at len + 1 when pos lies beyond the end, so that no holes arise: len 3, pos 6 and
        // count 1 fill 4, 5 and 6 with init.
        for (long long i = pos < len + 1 ? pos : len + 1; i <= (long long)pos + count - 1; i++) {
            lua_pushvalue(L, -1);
            lua_rawseti(L, t, i);
        }
        lua_pop(L, 1);
    } else if (count <= -1) {
        // Closing more slots than there are from pos to the end closes
        // just those.
        if ((long long)-count > (long long)len - pos + 1)
            count = -(len - pos + 1);
        // Reached when pos lies past the end: len 3 and pos 5 make count -(3 - 5 + 1) = 1, and
        // there is nothing to close.
        if (count >= 0)
            return;
        // Runs upwards, the reverse of opening a gap, so that each source is read before it is
        // overwritten: len 5, pos 2 and count -2 move 4 to 2 and then 5 to 3.
        for (long long i = pos; i <= (long long)len - count; i++) {
            lua_rawgeti(L, t, i - count);
            lua_rawseti(L, t, i);
            if (i >= (long long)len + count) {
                lua_pushnil(L);
                lua_rawseti(L, t, i - count);
            }
        }
    }
}

String ValueBase::to_string_p(State* st, int index, bool quote_string)
{
    lua_State* L = st->_lst;
    switch (lua_type(L, index)) {
    case LUA_TNONE:
        return "(none)";
    case LUA_TNIL:
        return "(nil)";
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TNUMBER: {
        QByteArray b;
        // Six significant digits, meant for reading and not for reading back: 1234567 shows as
        // 1.23457e+06.
        b.setNum(lua_tonumber(L, index), 'g', 6);
        return b;
    }
    case LUA_TSTRING: {
        size_t n = 0;
        const char* s = lua_tolstring(L, index, &n);
        if (!quote_string)
            return String(s, (int)n);
        String q("\"");
        // The text goes in as it is; quotes inside it are not escaped.
        q.append(s, (int)n);
        q.append('"');
        return q;
    }
    case LUA_TUSERDATA:
        if (UserData::is_item_block(L, index)) {
            UserData::ptr ud = UserData::get_ud(L, index);
            if (!ud.valid())
                return String(QString::asprintf("%p", (void*)nullptr));
            try {
                // When the object cannot describe itself, the exception is dropped and the type
                // and address form at the end is used.
                return ud->get_value_str(st);
            } catch (const String&) {
            }
        }
        break;
    default:
        break;
    }
    return String("(%:%)")
        .arg(lua_typename(L, lua_type(L, index)))
        .arg(QByteArray::number((qulonglong)(uintptr_t)lua_topointer(L, index), 16));
}

uint ValueBase::qHash(lua_State* L, int index)
{
    switch (lua_type(L, index)) {
    case LUA_TNUMBER: {
        // Integers are read as doubles too, so 1 and 1.0, which equal() treats as the same, get
        // the same hash.
        const double d = lua_tonumber(L, index);
        uint64_t bits;
        memcpy(&bits, &d, sizeof bits);
        return (uint)(bits & 0xffffffffu);
    }
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? 1 : 0;
    case LUA_TSTRING: {
        size_t n = 0;
        const char* s = lua_tolstring(L, index, &n);
        // Hashes Lua's own bytes without copying them, which holds because the string stays on the
        // stack until the hash is done.
        return ::qHash(QByteArray::fromRawData(s, (int)n), 0);
    }
    case LUA_TUSERDATA:
        // Hashes the object and not its block, as equal() compares objects; otherwise two equal
        // handles could have different hashes.
        if (UserData::is_item_block(L, index))
            return (uint)(uintptr_t)UserData::get_ud(L, index).ptr();
        break;
    default:
        break;
    }
    return (uint)(uintptr_t)lua_topointer(L, index);
}

uint qHash(const ValueBase& v)
{
    // Dead handles share the hash 0. A failed push gives 0 as well, so container lookups do not
    // throw from here.
    if (!v.alive())
        return 0;
    try {
        Pushed p(v, v._st->get_lua_state());
        return ValueBase::qHash(p.L, p.idx);
    } catch (...) {
        return 0;
    }
}

QDebug operator<<(QDebug d, const ValueBase& v)
{
    String text;
    try {
        text = v.to_string_p(true);
    } catch (const String& e) {
        // The error text takes the place of the value, so a dead handle still prints, with
        // lua::nil as its type and the destroyed State message after it.
        text = e;
    }
    d.nospace() << "(" << v.type_name_u().constData() << ", " << text.constData() << ")";
    return d.space();
}

// ---------------------------------------------------------------- calls

ValueBase::List ValueBase::call(const List& args) const
{
    // Holds pointers to the list's own elements, so no argument is copied; args outlives the call,
    // which keeps them valid. Up to eight fit without a heap allocation.
    QVarLengthArray<ValueBase*, 8> ptrs;
    for (const Value& v : args)
        ptrs.append(const_cast<Value*>(&v));
    return call(ptrs.data(), ptrs.size());
}

ValueBase::List ValueBase::operator()() const
{
    // This form and those below collect their arguments in a List, whose elements are copies with
    // anchors of their own for the length of the call.
    return call(List());
}
ValueBase::List ValueBase::operator()(const Value& a1) const
{
    return call(List(a1));
}
ValueBase::List ValueBase::operator()(const Value& a1, const Value& a2) const
{
    return call(List(a1, a2));
}
ValueBase::List ValueBase::operator()(const Value& a1, const Value& a2, const Value& a3) const
{
    return call(List(a1, a2, a3));
}
ValueBase::List ValueBase::operator()(const Value& a1, const Value& a2, const Value& a3, const Value& a4) const
{
    return call(List(a1, a2, a3, a4));
}
ValueBase::List ValueBase::operator()(const Value& a1, const Value& a2, const Value& a3, const Value& a4,
                                      const Value& a5) const
{
    return call(List(a1, a2, a3, a4, a5));
}
ValueBase::List ValueBase::operator()(const Value& a1, const Value& a2, const Value& a3, const Value& a4,
                                      const Value& a5, const Value& a6) const
{
    return call(List(a1, a2, a3, a4, a5, a6));
}

// Calls an object, a Lua or native function, or resumes a coroutine, and returns all its results
// as anchored values. A script error leaves as a String exception, with the State's stack put back
// by restore.
ValueBase::List ValueBase::call(ValueBase** args, int nargs) const
{
    check_state();
    State* st = _st;
    lua_State* L = st->_lst;
    slot::Restore restore(L);
    slot::need(L, 2);
    push_value(L);
    const int t0 = lua_gettop(L);
    switch (lua_type(L, t0)) {
    case LUA_TUSERDATA:
        if (UserData::is_item_block(L, t0)) {
            UserData::ptr ud = UserData::get_ud(L, t0);
            // ud holds the object from here on, so the block's slot is given back before the
            // object's own code runs.
            lua_settop(L, t0 - 1);
            if (!ud.valid())
                throw String("ValueBase: Can not call a null `UserData' value.");
            return ud->meta_call(st, args, nargs);
        }
        break;
    case LUA_TFUNCTION: {
        if (nargs < 0 || !lua_checkstack(L, nargs + 2))
            throw String("ValueBase: Unable to extend the lua stack to handle % arguments.").arg(nargs);
        lua_pushcfunction(L, slot::message_handler);
        // Puts the handler below the function. With t0 = 5 and two arguments the handler is at 5,
        // the function at 6 and the arguments at 7 and 8; three results then replace them at 6 to
        // 8, hence the loop from t0 + 1.
        lua_insert(L, t0);
        for (int i = 0; i < nargs; i++)
            args[i]->push_value(L);
        if (lua_pcall(L, nargs, LUA_MULTRET, t0) != LUA_OK)
            throw slot::pop_error(L);
        const int top = lua_gettop(L);
        // LUA_MULTRET may have filled the reserved room with results, and capturing each of them
        // needs a slot to work in.
        slot::need(L, 1);
        List results;
        results.reserve(top - t0);
        for (int i = t0 + 1; i <= top; i++)
            results.append(Value(i, st));
        return results;
    }
    case LUA_TTHREAD: {
        // The thread stays pushed while it runs, so that nothing collects
        // it under the resume.
        lua_State* co = lua_tothread(L, t0);
        // Arguments go on the coroutine's own stack, so the room is needed there and not on L.
        if (nargs < 0 || !lua_checkstack(co, nargs))
            throw String("ValueBase: Unable to extend the coroutine stack to handle % arguments").arg(nargs);
        const int status = lua_status(co);
        // Tested before any argument is pushed: on a finished coroutine the arguments would make
        // the empty stack look like one with a body.
        if ((status == LUA_OK && lua_gettop(co) == 0) || (status != LUA_OK && status != LUA_YIELD))
            throw String("ValueBase: Can not resume a dead coroutine.");
        const int b = lua_gettop(co);
        try {
            for (int i = 0; i < nargs; i++)
                args[i]->push_value(co);
        } catch (...) {
            // Removes the arguments already pushed, so that a later resume does not take them for
            // its own.
            lua_settop(co, b);
            throw;
        }
        lua_State* prev = st->_lst;
        // While the coroutine runs, handles used by native functions inside it must work on its
        // stack, not on the resumer's.
        st->_lst = co;
        int nres = 0;
        const int rs = lua_resume(co, L, nargs, &nres);
        // Put back before the status is looked at, so that none of the throws below can leave the
        // State on the coroutine's thread.
        st->_lst = prev;
        if (rs != LUA_OK && rs != LUA_YIELD) {
            String m = slot::pop_error(co);
            if (lua_gettop(co) > b)
                lua_settop(co, b);
            throw m;
        }
        if (!lua_checkstack(L, nres + 1)) {
            // The results are dropped so that they do not stay behind on the coroutine's stack.
            lua_pop(co, nres);
            throw String("State: Unable to extend the lua stack to handle % return values").arg(nres);
        }
        // Takes the results off co, which leaves a finished coroutine with an empty stack: the
        // sign by which is_dead() and the check above know it. With top = 9 and nres = 2 they are
        // then read at 8 and 9.
        lua_xmove(co, L, nres);
        const int top = lua_gettop(L);
        List results;
        results.reserve(nres);
        for (int i = top - nres + 1; i <= top; i++)
            results.append(Value(i, st));
        return results;
    }
    default:
        break;
    }
    throw String("ValueBase: Can not call a `lua::%' value.").arg(lua_typename(L, lua_type(L, t0)));
}

// ---------------------------------------------------------------- iteration

ValueBase::iterator ValueBase::begin()
{
    // new_iterator() throws for a value that cannot be iterated, so begin() on nil throws instead
    // of being equal to end().
    return iterator(new_iterator());
}
ValueBase::iterator ValueBase::end()
{
    return iterator();
}
ValueBase::const_iterator ValueBase::begin() const
{
    return const_iterator(new_iterator());
}
ValueBase::const_iterator ValueBase::end() const
{
    return const_iterator();
}
ValueBase::const_iterator ValueBase::cbegin() const
{
    // Inside a const member this picks the const begin(), so the result hands out values and not
    // table references.
    return begin();
}
ValueBase::const_iterator ValueBase::cend() const
{
    return end();
}

ValueBase::iterator_::iterator_() = default;
ValueBase::iterator_::iterator_(const Ref<Iterator>& i) : _i(i) {}
ValueBase::iterator_::iterator_(const iterator_& o) = default;
ValueBase::iterator_& ValueBase::iterator_::operator=(const iterator_& o) = default;
ValueBase::iterator_::~iterator_() = default;

ValueBase::iterator_& ValueBase::iterator_::operator++()
{
    // Advancing the end handle does nothing.
    if (_i.valid())
        _i->next();
    return *this;
}

ValueBase::iterator_ ValueBase::iterator_::operator++(int)
{
    iterator_ r(*this);
    operator++();
    return r;
}

bool ValueBase::iterator_::operator==(const iterator_& o) const
{
    // A handle equals the end once its Iterator has no more entries, which is how a loop against
    // end() stops. Two handles that both have an Iterator are never equal, so positions cannot be
    // compared.
    if (!o._i.valid())
        return !_i.valid() || !_i->more();
    if (!_i.valid())
        return !o._i->more();
    return false;
}

Value ValueBase::iterator_::key() const
{
    // Needs a handle with an Iterator: the end has no key, and there is no check for it here.
    return _i->get_key();
}

ValueRef ValueBase::iterator::value() const
{
    // Gives a reference to the table slot, so assigning to it during a loop writes to the table;
    // const_iterator gives a plain value instead.
    return _i->get_value_ref();
}
ValueRef ValueBase::iterator::operator*() const
{
    return _i->get_value_ref();
}
Value ValueBase::const_iterator::value() const
{
    return _i->get_value();
}
Value ValueBase::const_iterator::operator*() const
{
    return _i->get_value();
}

} // namespace zvs
