/* Operations on one slot of a Lua stack, shared by the anchored handles
 * (which push their value, work on it and pop it) and ValueView (which
 * works on its slot in place). `who` is the class prefix of the messages. */
#ifndef ZVS_SLOT_P_H
#define ZVS_SLOT_P_H

#include "zvs_state.h"

namespace zvs {
namespace slot {

/* Makes room for n more values on L or throws the stack message. */
void need(lua_State* L, int n);
ValueBase::ValueType type(lua_State* L, int idx);
String type_name(lua_State* L, int idx);
String type_name_u(lua_State* L, int idx);
double to_number(lua_State* L, int idx, const ValueBase& self);
String to_string(lua_State* L, int idx, const ValueBase& self);
UserData::ptr to_userdata(lua_State* L, int idx, const ValueBase& self);
int len(State* st, lua_State* L, int idx, const ValueBase& self, const char* who);
bool is_empty(State* st, lua_State* L, int idx, const ValueBase& self, const char* who);
bool support(lua_State* L, int idx, ValueBase::Operation op);
bool is_dead(lua_State* L, int idx);
Value at(State* st, lua_State* L, int idx, const ValueBase& key, const char* who);
Ref<Iterator> new_iterator(State* st, lua_State* L, int idx, const char* who);
bool equal(lua_State* L, int a, int b);
bool less(lua_State* L, int a, int b);
bool equal_string(lua_State* L, int idx, const char* s, size_t n);
bool equal_number(lua_State* L, int idx, double d);
/* The error object on top as text (empty when it is neither a string nor
 * a number); pops it. */
String pop_error(lua_State* L);
/* The message handler of every pcall that runs script code: it writes a
 * traceback to the trace at debug level and passes the message on. */
int message_handler(lua_State* L);

/* Pops back to the height it noted, however the scope is left. */
class Restore {
public:
    Restore(lua_State* L, int top) : _L(L), _top(top) {}
    explicit Restore(lua_State* L) : _L(L), _top(lua_gettop(L)) {}
    ~Restore() { lua_settop(_L, _top); }
    int top() const { return _top; }

private:
    lua_State* _L;
    int _top;
};

} // namespace slot
} // namespace zvs

#endif
