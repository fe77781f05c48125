// The base of native function objects: a call copies its argument views
// into anchored Values and hands them to the subclass's body.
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
