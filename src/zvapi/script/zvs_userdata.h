/* Items: the native objects that scripts can see. An item is a counted
 * object (Refobj) derived from zvs::UserData; each Lua block that shows it
 * holds one counted reference, released by the block's __gc. The item
 * metamethods (State) forward every Lua operation on a block to the item's
 * virtual operations below, whose defaults refuse with a message.
 *
 * A block is an item block only when its metatable is the State's item
 * metatable; any other full user data (a file handle of the io library, for
 * instance) is a plain operand and reads as a null item. */
#ifndef ZVS_USERDATA_H
#define ZVS_USERDATA_H

#include <typeinfo>

#include "zvs_value.h"

namespace zvs {

class ValueStack;

/* The demangled name of a type, namespace included. */
ZVAPI_EXPORT String demangled_name(const std::type_info& t);

class ZVAPI_EXPORT UserData : public Refobj<UserData> {
public:
    typedef Ref<UserData> ptr;

    UserData() = default;
    UserData(const UserData& o) = default;
    ~UserData() override;

    virtual Value meta_operation(State* st, ValueBase::Operation op, const ValueBase& a, const ValueBase& b);
    virtual void meta_index(State* st, const ValueBase& key, ValueStack& results);
    virtual Value meta_index(State* st, const ValueBase& key);
    virtual void meta_newindex(State* st, const ValueBase& key, const ValueBase& value);
    virtual bool meta_contains(State* st, const ValueBase& key);
    virtual ValueBase::List meta_call(State* st, ValueBase** args, int n);
    /* The call with its results pushed straight onto L; returns how many,
     * or -1 when the item has no such path and meta_call is to be used. */
    virtual int meta_call_push(State* st, ValueBase** args, int n, lua_State* L);
    /* Quick forms of the index and call operations, working on L's stack
     * directly (the key at index key; the call's n arguments from index 2
     * on) and pushing their results. They return how many values they
     * pushed, or -1, leaving the stack as it was, when the general path is
     * to be taken; they must not act before they know they can finish. */
    virtual int meta_index_push(State* st, lua_State* L, int key);
    virtual int meta_call_stack(State* st, lua_State* L, int n);
    /* The live QObject of an object wrapper (null for other items and once
     * the object is gone): a cheap test for the quick paths. */
    virtual QObject* wrapped_object() const;
    virtual Ref<Iterator> new_iterator(State* st);
    virtual String get_type_name() const;
    virtual String get_value_str(State* st) const;
    virtual bool support(ValueBase::Operation op) const;
    virtual bool operator==(const UserData& o) const { return this == &o; }
    virtual bool operator<(const UserData& o) const { return (uintptr_t)this < (uintptr_t)&o; }

    /* Pushes a new item block for this object onto L (one reference). */
    void push_ud(lua_State* L);
    /* The same, but one block per item while it is alive: for items that
     * scripts look up often and never change (class members). */
    void push_ud_shared(lua_State* L);
    /* A new reference to the item of the block at index; null for anything
     * that is not an item block. With pop, the value is popped afterwards. */
    template <bool pop>
    static ptr get_ud_(lua_State* L, int index);
    static ptr get_ud(lua_State* L, int index) { return get_ud_<false>(L, index); }
    static ptr pop_ud(lua_State* L) { return get_ud_<true>(L, -1); }
    /* True when the value at index is a block made by push_ud. */
    static bool is_item_block(lua_State* L, int index);
    /* The item of the block at index of st's L without taking a reference
     * (the block on the stack keeps it alive); null for anything else.
     * Needs one free stack slot, as every native entry has. */
    static UserData* item_at(const State* st, lua_State* L, int index);

    /* Checks the arguments of a native call: at least min, at most |max|
     * (max 0 or negative: no upper limit), then one ValueType per position
     * (-1: any); the last type listed applies to the later positions. */
    static void meta_call_check_args(const ValueBase::List& args, int min, int max, ...);

    template <class T>
    static String type_name()
    {
        return demangled_name(typeid(T));
    }

protected:
    /* Asks the calling coroutine to yield with this call's results; returns
     * the coroutine, which native code resumes later with call(). On the
     * main thread nothing happens and nil is returned. */
    Value yield(State* st) const;
    /* Lets an item change the text completion inserts and the cursor. */
    virtual void completion_patch(String& path, String& entry, int& cursor_offset);

    friend class State;
};

class ZVAPI_EXPORT Iterator : public UserData {
public:
    virtual bool more() const = 0;
    virtual void next() = 0;
    virtual Value get_key() const = 0;
    virtual Value get_value() const = 0;
    virtual ValueRef get_value_ref() = 0;
};

/* Walks one Lua table. The table stays in the registry under this object's
 * address while the iterator lives; each step anchors only the current key
 * and value. */
class ZVAPI_EXPORT TableIterator : public Iterator {
public:
    TableIterator(State* st, int index);
    ~TableIterator() override;

    bool more() const override;
    void next() override;
    Value get_key() const override { return _key; }
    Value get_value() const override { return _value; }
    ValueRef get_value_ref() override;

private:
    void fetch();
    bool alive() const;

    QPointer<State> _st;
    Value _key;
    Value _value;
    bool _more;
};

template <class T>
Ref<T> userdata_cast(const UserData::ptr& p)
{
    if (!p.valid())
        throw String("ValueBase: The value contains a null `UserData' reference.");
    Ref<T> r = p.template dynamiccast<T>();
    if (!r.valid())
        throw String("ValueBase: Can not convert from `%' type to `%'.").arg(p->get_type_name()).arg(UserData::type_name<T>());
    return r;
}

template <class T>
Ref<T> ValueBase::to_userdata_cast() const
{
    return userdata_cast<T>(to_userdata());
}

} // namespace zvs

#endif
