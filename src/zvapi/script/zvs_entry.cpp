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

namespace {

// The arguments of one call from Lua, held in a list of the State's spare
// ones: once a call with as many arguments has run, a call allocates
// nothing for them and its handles keep their link to the State. A running
// call owns its list, so nested calls (a body that runs Lua that calls
// again) each take their own.
class StackArguments {
public:
    StackArguments(std::vector<ValueBase::List>& spare, const State* st, lua_State* L, int n) : _spare(spare)
    {
        if (!_spare.empty()) {
            _list = std::move(_spare.back());
            _spare.pop_back();
        }
        while (_list.size() > n)
            _list.removeLast();
        const int reused = _list.size();
        for (int i = 0; i < reused; i++)
            _list[i].set_argument(st, L, i + 2);
        for (int i = reused; i < n; i++)
            _list.append(Value::argument(st, L, i + 2));
    }
    ~StackArguments()
    {
        // A list the body copied (kept, or handed back as its results)
        // stays with that copy.
        if (!_list.isDetached() || _spare.size() >= max_spare)
            return;
        // Anchors of strings, tables and the like go now, as they would
        // with the list.
        for (Value& v : _list)
            v.clear();
        try {
            _spare.push_back(std::move(_list));
        } catch (...) {
        }
    }
    StackArguments(const StackArguments&) = delete;
    StackArguments& operator=(const StackArguments&) = delete;

    const ValueBase::List& list() const { return _list; }

private:
    static constexpr size_t max_spare = 8;
    std::vector<ValueBase::List>& _spare;
    ValueBase::List _list;
};

} // namespace

// A call from Lua: the arguments come straight off the stack, numbers and
// booleans without anchors, and the results go straight back onto it.
int Function::meta_call_stack(State* st, lua_State* L, int n)
{
    ValueBase::List results;
    {
        const StackArguments args(st->_spare_args, st, L, n);
        results = meta_call(st, args.list());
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
