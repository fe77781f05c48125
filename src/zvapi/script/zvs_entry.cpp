// The base of native function objects: a call turns its arguments into
// Values and hands them to the subclass's body.
#include "zvs_entry.h"

namespace zvs {

Function::~Function() = default;

ValueBase::List Function::meta_call(State* st, ValueBase** args, int n)
{
    ValueBase::List list;
    list.reserve(n);
    for (int i = 0; i < n; i++)
        list.append(Value(st, *args[i]));
    return meta_call(st, list);
}

// A call from Lua: the arguments come straight off the stack, numbers and
// booleans without anchors, and the results go straight back onto it.
int Function::meta_call_stack(State* st, lua_State* L, int n)
{
    ValueBase::List results;
    {
        ValueBase::List list;
        list.reserve(n);
        for (int i = 0; i < n; i++)
            list.append(Value::argument(st, L, i + 2));
        results = meta_call(st, list);
    }
    const int top = lua_gettop(L);
    if (!lua_checkstack(L, results.size() + 1))
        throw String("State: Unable to extend the lua stack to handle % return values").arg(results.size());
    for (const Value& v : results)
        v.push_value(L);
    return lua_gettop(L) - top;
}

String Function::get_type_name() const
{
    return "Function";
}

String Function::get_value_str(State*) const
{
    return get_description();
}

bool Function::support(ValueBase::Operation op) const
{
    return op == ValueBase::OpCall;
}

String Function::get_description() const
{
    return String();
}

String Function::get_help() const
{
    return "No help available for this function";
}

void Function::register_(State* st, const String& name)
{
    st->set_global(name, Value(st, static_cast<UserData*>(this)));
}

void Function::completion_patch(String&, String& entry, int& cursor_offset)
{
    entry += "()";
    cursor_offset -= 1;
}

} // namespace zvs
