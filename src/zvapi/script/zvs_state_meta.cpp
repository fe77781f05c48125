// The item metamethods: the sixteen entries of the item metatable. Each one
// finds the State, picks the item and forwards to the item's virtual
// operation. Operands and call arguments are views of the Lua stack.
#include "zvs_state_p.h"

namespace zvs {

template <ValueBase::Operation op>
int State::lua_meta_item_operation(lua_State* L)
{
    return native_entry(L, [L](State* s) -> int {
        const int top = lua_gettop(L);
        const bool unary = op == ValueBase::OpUnm || op == ValueBase::OpLen;
        const ValueView a(s, 1);
        const ValueView b(s, unary ? 1 : 2);
        // The item is the first operand when that is an item block, else
        // the second (1 + item); other user data are plain operands.
        UserData::ptr item = UserData::get_ud(L, 1);
        if (!item.valid() && !unary)
            item = UserData::get_ud(L, 2);
        if (!item.valid())
            throw String("UserData: Can not operate on a null `UserData' value.");
        const Value r = item->meta_operation(s, op, a, b);
        slot::need(L, 1);
        r.push_value(L);
        return lua_gettop(L) - top;
    });
}

template int State::lua_meta_item_operation<ValueBase::OpAdd>(lua_State*);
template int State::lua_meta_item_operation<ValueBase::OpSub>(lua_State*);
template int State::lua_meta_item_operation<ValueBase::OpMul>(lua_State*);
template int State::lua_meta_item_operation<ValueBase::OpDiv>(lua_State*);
template int State::lua_meta_item_operation<ValueBase::OpMod>(lua_State*);
template int State::lua_meta_item_operation<ValueBase::OpPow>(lua_State*);
template int State::lua_meta_item_operation<ValueBase::OpUnm>(lua_State*);
template int State::lua_meta_item_operation<ValueBase::OpConcat>(lua_State*);
template int State::lua_meta_item_operation<ValueBase::OpLen>(lua_State*);
template int State::lua_meta_item_operation<ValueBase::OpEq>(lua_State*);
template int State::lua_meta_item_operation<ValueBase::OpLt>(lua_State*);
template int State::lua_meta_item_operation<ValueBase::OpLe>(lua_State*);

int State::lua_meta_item_index(lua_State* L)
{
    return native_entry(L, [L](State* s) -> int {
        if (UserData* quick_item = UserData::item_at(s, L, 1)) {
            const int quick = quick_item->meta_index_push(s, L, 2);
            if (quick >= 0)
                return quick;
        }
        const int top = lua_gettop(L);
        UserData::ptr item = UserData::get_ud(L, 1);
        if (!item.valid())
            throw String("UserData: Can not index a null `UserData' value.");
        const ValueView key(s, 2);
        ValueStack results(s, true);
        item->meta_index(s, key, results);
        return lua_gettop(L) - top;
    });
}

int State::lua_meta_item_newindex(lua_State* L)
{
    return native_entry(L, [L](State* s) -> int {
        const int top = lua_gettop(L);
        UserData::ptr item = UserData::get_ud(L, 1);
        if (!item.valid())
            throw String("UserData: Can not index a null `UserData' value.");
        const ValueView key(s, 2);
        const ValueView value(s, 3);
        item->meta_newindex(s, key, value);
        return lua_gettop(L) - top;
    });
}

int State::lua_meta_item_call(lua_State* L)
{
    bool yield = false;
    const int k = native_entry(L, [L, &yield](State* s) -> int {
        const int t0 = lua_gettop(L);
        int n = t0 - 1;
        if (n > 10)
            n = 10;
        UserData* quick_item = UserData::item_at(s, L, 1);
        ValueBase::List results;
        int pushed = -1;
        {
            // The yield request is scoped to this one call.
            const bool saved = s->_yield_on_return;
            s->_yield_on_return = false;
            try {
                if (quick_item)
                    pushed = quick_item->meta_call_stack(s, L, n);
                if (pushed < 0) {
                    UserData::ptr item = UserData::get_ud(L, 1);
                    if (!item.valid())
                        throw String("UserData: Can not call a null `UserData' value.");
                    PoolArray<ValueView, 10> views;
                    ValueBase* args[10];
                    for (int i = 0; i < n; i++)
                        args[i] = views.emplace(s, i + 2);
                    pushed = item->meta_call_push(s, args, n, L);
                    if (pushed < 0)
                        results = item->meta_call(s, args, n);
                }
            } catch (...) {
                s->_yield_on_return = saved;
                throw;
            }
            yield = s->_yield_on_return;
            s->_yield_on_return = saved;
        }
        if (pushed >= 0)
            return pushed;
        if (!lua_checkstack(L, results.size() + 1))
            throw String("State: Unable to extend the lua stack to handle % return values").arg(results.size());
        for (const Value& v : results)
            v.push_value(L);
        return lua_gettop(L) - t0;
    });
    // Every native local is gone here: the yield may leave this frame the
    // way a Lua error does.
    if (yield)
        return lua_yieldk(L, k, 0, nullptr);
    return k;
}

int State::lua_meta_item_gc(lua_State* L)
{
    State* s = get_this(L);
    if (!s)
        return 0;
    lua_State* saved = s->_lst;
    s->_lst = L;
    try {
        // The block is cleared as well as released: Lua 5.4 can hand a
        // finalized block back to a script (resurrection by another
        // finalizer), which then sees a null item instead of freed memory.
        if (UserData::is_item_block(L, 1))
            static_cast<UserData::ptr*>(lua_touserdata(L, 1))->invalidate();
    } catch (...) {
    }
    s->_lst = saved;
    return 0;
}

} // namespace zvs
