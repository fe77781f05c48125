// The library loader, the opener of the zv library and the base functions
// it holds (print, list, each and its iterator, help, plugin, type). Each
// follows the native entry protocol: a failure becomes the `error` signal
// and a Lua error.
#include "zvs_entry.h"
#include "zvs_metaobjecttable.h"
#include "zvs_plugin.h"
#include "zvs_state_p.h"

namespace zvs {

// Looks in Lua's preload table for an opener stored under "__" plus the name ("zv" is looked up as
// "__zv"), calls it with the plain name, stores its first result in the global of that name and
// returns that global. Further results are dropped.
int State::lua_cmd_requre(lua_State* L)
{
    // Raises its Lua error here, before native_entry and its C++ locals exist, since a Lua error
    // may leave the frame without running destructors. It also turns a number into a string in
    // place, so the lua_tolstring below can't give null.
    luaL_checkstring(L, 1);
    return native_entry(L, [L](State* s) -> int {
        size_t n = 0;
        const char* p = lua_tolstring(L, 1, &n);
        const String name(p, (int)n);
        Value opener(s);
        {
            // The scope drops the preload table and the looked-up value from the stack before the
            // opener runs; opener carries the value out.
            slot::Restore restore(L);
            slot::need(L, 3);
            lua_getfield(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
            const QByteArray key = QByteArray("__") + name;
            lua_pushlstring(L, key.constData(), (size_t)key.size());
            lua_pgettable(L, -2);
            opener = Value(-1, s);
        }
        const ValueBase::List results = opener.call(ValueBase::List(Value(s, name)));
        // An opener that gives nothing leaves the global nil.
        (*s)[name] = results.isEmpty() ? Value(s) : results.first();
        const Value global = s->at(Value(s, name));
        slot::need(L, 1);
        global.push_value(L);
        return 1;
    });
}

// Returns the finished zv table because lua_cmd_requre assigns an opener's first result to the
// global: returning nothing would replace zv with nil.
int State::lua_cmd_openzvlib(lua_State* L)
{
    return native_entry(L, [L](State* s) -> int {
        static const struct {
            const char* name;
            lua_CFunction f;
        } entries[] = {
            {"zv.print", lua_cmd_print}, {"zv.list", lua_cmd_list},     {"zv.each", lua_cmd_each},
            {"zv.help", lua_cmd_help},   {"zv.plugin", lua_cmd_plugin}, {"zv.type", lua_cmd_type},
        };
        for (const auto& e : entries)
            s->set_global(e.name, Value(s, e.f));
        s->set_global("zv.meta", Value(s, static_cast<UserData*>(s->metaobject_table())));
        zvs_register_base(s);
        const Value zv = s->get_global("zv");
        slot::need(L, 1);
        zv.push_value(L);
        return 1;
    });
}

int State::lua_cmd_print(lua_State* L)
{
    // Each argument goes out as a text of its own with its own newline, so two arguments give two
    // lines and a call without arguments prints nothing.
    return native_entry(L, [L](State* s) -> int {
        const int n = lua_gettop(L);
        for (int i = 1; i <= n; i++)
            s->output_str(ValueBase::to_string_p(s, i, true) + "\n");
        return 0;
    });
}

int State::lua_cmd_list(lua_State* L)
{
    return native_entry(L, [L](State* s) -> int {
        const ValueView arg(s, 1);
        // The argument count decides, not the value: an explicit nil counts as an argument and is
        // not replaced by the globals.
        const Value globals = lua_gettop(L) >= 1 ? Value(s) : Value::new_global_env(s);
        const ValueBase& listed = lua_gettop(L) >= 1 ? static_cast<const ValueBase&>(arg) : globals;
        for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
            const Value key = it.key();
            const Value value = it.value();
            String line;
            // A value that can't be named or printed costs only its own line, which shows the
            // error instead; the listing goes on.
            try {
                line = String("\x1b[18m") + value.type_name_u() + "\x1b[2m " + key.to_string_p(false) + " = "
                    + value.to_string_p(true) + "\n";
            } catch (const String& e) {
                line = String("\x1b[18m[Error]\x1b[2m ") + key.to_string_p(false) + " = " + e + "\n";
            }
            s->output_str(line);
        }
        return 0;
    });
}

// Returns the three values of Lua's generic for: step function, iterator item as loop state, and
// nil as first control value. The position lives in the item, so lua_cmd_iterator ignores the
// control value Lua passes it.
int State::lua_cmd_each(lua_State* L)
{
    return native_entry(L, [L](State* s) -> int {
        Ref<Iterator> it = lua_gettop(L) >= 1 ? ValueView(s, 1).new_iterator()
                                              : Value::new_global_env(s).new_iterator();
        slot::need(L, 3);
        lua_pushcfunction(L, lua_cmd_iterator);
        it->push_ud(L);
        lua_pushnil(L);
        return 3;
    });
}

int State::lua_cmd_iterator(lua_State* L)
{
    return native_entry(L, [L](State* s) -> int {
        Ref<Iterator> it = userdata_cast<Iterator>(ValueView(s, 1).to_userdata());
        slot::need(L, 2);
        if (!it->more()) {
            // A nil first result is what ends a generic for loop.
            lua_pushnil(L);
            return 1;
        }
        it->get_key().push_value(L);
        it->get_value().push_value(L);
        // Advances only after key and value are pushed; moving earlier would skip the first entry.
        it->next();
        return 2;
    });
}

int State::lua_cmd_help(lua_State* L)
{
    return native_entry(L, [L](State* s) -> int {
        if (lua_gettop(L) < 1) {
            s->output_str("Usage: help(Function object)\n");
            return 0;
        }
        // The cast gives null both for arguments that hold no item and for items of another class,
        // so both reach the message below. The temporary reference ends with this statement; f
        // then relies on the argument still on the Lua stack.
        Function* f = dynamic_cast<Function*>(UserData::get_ud(L, 1).ptr());
        if (f)
            s->output_str(f->get_help() + "\n");
        else
            s->output_str("Help is only available for Function objects\n");
        return 0;
    });
}

int State::lua_cmd_plugin(lua_State* L)
{
    return native_entry(L, [L](State* s) -> int {
        // A missing argument has type LUA_TNONE and gets the usage text too. Numbers pass because
        // lua_tolstring converts them: 5 becomes "5".
        const int t = lua_type(L, 1);
        if (t != LUA_TSTRING && t != LUA_TNUMBER) {
            s->output_str("Usage: plugin(\"library_filename_without_ext\")\n");
            return 0;
        }
        size_t n = 0;
        const char* p = lua_tolstring(L, 1, &n);
        const String path = Plugin::find_plugin(String(p, (int)n));
        Ref<Plugin> plugin = Ref<Plugin>::allocated(new Plugin(path));
        slot::need(L, 1);
        plugin->push_ud(L);
        return 1;
    });
}

int State::lua_cmd_type(lua_State* L)
{
    return native_entry(L, [L](State* s) -> int {
        // Tells a call without arguments, which prints the usage, from one with an explicit nil,
        // which gets a type name.
        if (lua_gettop(L) < 1) {
            s->output_str("Usage: type(value)\n");
            return 0;
        }
        const String name = ValueView(s, 1).type_name_u();
        slot::need(L, 1);
        lua_pushlstring(L, name.constData(), (size_t)name.size());
        return 1;
    });
}

} // namespace zvs
