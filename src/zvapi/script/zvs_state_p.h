/* The native entry protocol shared by every lua_CFunction of the host.
 *
 * Debian's Lua is C and raises errors with longjmp, which skips C++
 * destructors. So every entry runs its body inside a C++ try block, lets
 * every native local die, keeps only the message (pushed on the Lua stack)
 * and raises the Lua error after the block is left. */
#ifndef ZVS_STATE_P_H
#define ZVS_STATE_P_H

#include <new>
#include <stdexcept>

#include "zvs_slot_p.h"

namespace zvs {

/* Makes L the State's current thread for a scope. */
class CurrentThread {
public:
    CurrentThread(State* s, lua_State* L) : _s(s), _saved(s->get_lua_state()) { set(L); }
    ~CurrentThread() { set(_saved); }
    CurrentThread(const CurrentThread&) = delete;
    CurrentThread& operator=(const CurrentThread&) = delete;

private:
    void set(lua_State* L) { _s->_lst = L; }
    State* _s;
    lua_State* _saved;
};

template <class Body>
int State::native_entry(lua_State* L, Body&& body)
{
    State* s = get_this(L);
    if (!s)
        return luaL_error(L, "State: Not a script host state.");
    // Lua stops calls nested through natives (a handler that emits the
    // signal it handles, say) after about 200 levels; a level through ours
    // takes several KiB, more than a small thread stack holds, so nesting
    // also ends while some of the stack is left.
    if (!stack_room())
        return luaL_error(L, "C stack overflow");
    int n = -1;
    try {
        CurrentThread current(s, L);
        n = body(s);
    } catch (const String& e) {
        s->emit_error(e);
        lua_settop(L, 0);
        lua_pushlstring(L, e.constData(), (size_t)e.size());
    } catch (const std::bad_alloc&) {
        lua_settop(L, 0);
        lua_pushliteral(L, "not enough memory");
    } catch (const std::exception& e) {
        lua_settop(L, 0);
        lua_pushstring(L, e.what());
    } catch (...) {
        lua_settop(L, 0);
        lua_pushliteral(L, "State: Unknown native exception.");
    }
    if (n >= 0)
        return n;
    return lua_error(L);
}

} // namespace zvs

#endif
