/* zvs::Value (an anchored value: the registry holds it under a number of
 * its own until the handle goes), zvs::ValueRef (a table slot whose table
 * and key are anchored), ValueBase::List and the iteration handles.
 *
 * Anchor numbers are drawn from one process-wide atomic counter that starts
 * at 4 (Lua keeps its own entries at 1 to 3) and never reuses a number; the
 * host never calls luaL_ref on the registry, whose integer keys these
 * anchors use. */
#ifndef ZVS_VALUE_H
#define ZVS_VALUE_H

#include <QList>
#include <QStringList>

#include "zvs_valuebase.h"

namespace zvs {

class ZVAPI_EXPORT Value : public ValueBase {
public:
    Value();
    explicit Value(const State* st);
    Value(const Value& o);
    Value(Value&& o) noexcept;
    Value(const State* st, const ValueBase& o);
    Value(const State* st, lua_CFunction f);
    Value(const State* st, void* p);
    Value(const State* st, Bool b);
    Value(const State* st, float n);
    Value(const State* st, double n);
    Value(const State* st, int n);
    Value(const State* st, unsigned n);
    Value(const State* st, long n);
    Value(const State* st, unsigned long n);
    Value(const State* st, const String& s);
    Value(const State* st, const QString& s);
    Value(const State* st, const char* s);
    Value(const State* st, const Ref<UserData>& ud);
    Value(const State* st, UserData* ud);
    /* The object's wrapper in this State (made when there is none). */
    Value(const State* st, QObject* obj);
    /* The same, and sets the wrapper's ownership flags. */
    Value(const State* st, QObject* obj, bool delete_, bool reparent);
    Value(const State* st, Gadget* gad);
    /* The content converted by its type's converter; nil without one. */
    Value(const State* st, const QVariant& v);
    ~Value() override;

    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    Value& operator=(const ValueBase& o);
    Value& operator=(lua_CFunction f);
    Value& operator=(void* p);
    Value& operator=(Bool b);
    Value& operator=(float n) { return operator=((double)n); }
    Value& operator=(double n);
    Value& operator=(int n) { return operator=((double)n); }
    Value& operator=(unsigned n) { return operator=((double)n); }
    Value& operator=(long n) { return operator=((double)n); }
    Value& operator=(unsigned long n) { return operator=((double)n); }
    Value& operator=(const String& s);
    Value& operator=(const QString& s) { return operator=(String(s)); }
    Value& operator=(const char* s);
    Value& operator=(const Ref<UserData>& ud);
    Value& operator=(UserData* ud);
    Value& operator=(QObject* obj);
    Value& operator=(Gadget* gad);
    Value& operator=(const QVariant& v);

    static Value new_global_env(const State* st);
    static Value new_table(const State* st);
    /* A new coroutine whose body is the Lua function main. */
    static Value new_thread(const State* st, const Value& main);
    void init_thread(const Value& main);
    /* A native function that returns nothing. */
    static int empty_fcn(lua_State* L);
    static double id_counter_inc() { return ValueBase::id_counter_inc(); }
    /* Leaves v without a State and hands out its anchor number (a ValueRef
     * takes over the slot of a Value that goes). */
    static double adopt_slot(Value& v);

    void push_value(lua_State* L) const override;
    Value value() const override;
    /* A kept number or boolean (see argument()) is read from the handle. */
    double to_number() const override;
    bool to_boolean() const override;
    /* Captures the value at index of the State's current thread. */
    Value(int index, const State* st);
    /* The same for the arguments of a native call: a number or a boolean
     * is kept in the handle itself, without an anchor, since such a
     * handle rarely outlives the call; copies of it are anchored as
     * usual. */
    static Value argument(const State* st, lua_State* L, int index);
    /* argument() into this handle, which keeps its link to st when it
     * already has one (a reused argument slot). */
    void set_argument(const State* st, lua_State* L, int index);
    /* Makes the handle nil, giving back its anchor; it stays with its
     * State. */
    void clear();

private:
    /* Anchors the value at index of the State's current thread. */
    void capture(int index);
    /* Anchors the value on top of the current thread (pops it). */
    void anchor_top(lua_State* L);
    template <class Push>
    void assign(Push push);
    void release();

    /* Pushes the value kept in the handle (see argument()). */
    void push_kept(lua_State* L) const;

    double _id;
    // A number or boolean kept without an anchor (_id is then 0).
    enum Kept : unsigned char { KeptNone, KeptFloat, KeptInteger, KeptBool };
    Kept _kept = KeptNone;
    union {
        lua_Number f;
        lua_Integer i;
        int b;
    } _k = {};

    friend class ValueBase;
    friend class ValueRef;
    friend class ValueView;
    friend class ValueStack;
    friend class State;
    friend class UserData;
    friend class TableIterator;
};

class ZVAPI_EXPORT ValueRef : public ValueBase {
public:
    ValueRef(const Value& table, const Value& key);
    ValueRef(Value&& table, const Value& key);
    ValueRef(Value&& table, Value&& key);
    ValueRef(const ValueRef& o);
    ~ValueRef() override;

    const Value operator=(const Value& v) const;
    template <class T>
    const Value operator=(const T& v) const
    {
        return operator=(Value(get_state(), v));
    }
    const Value operator=(const ValueRef& v) const { return operator=(v.value()); }

    Value value() const override;
    void push_value(lua_State* L) const override;

private:
    void table_set(const Value& v) const;
    void release();

    double _table_id;
    double _key_id;
};

class ZVAPI_EXPORT ValueBase::List : public QList<Value> {
public:
    List() = default;
    List(const QList<Value>& l) : QList<Value>(l) {}
    List(const Value& a1) { append(a1); }
    List(Value&& a1) { append(std::move(a1)); }
    using QList<Value>::append;
    /* Moves v into the list: the list keeps v's anchor instead of making
     * a copy with a new one. */
    void append(Value&& v)
    {
        QList<Value>::append(Value());
        QList<Value>::last() = std::move(v);
    }
    List(const Value& a1, const Value& a2) { *this << a1 << a2; }
    List(const Value& a1, const Value& a2, const Value& a3) { *this << a1 << a2 << a3; }
    List(const Value& a1, const Value& a2, const Value& a3, const Value& a4) { *this << a1 << a2 << a3 << a4; }
    List(const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5)
    {
        *this << a1 << a2 << a3 << a4 << a5;
    }
    List(const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6)
    {
        *this << a1 << a2 << a3 << a4 << a5 << a6;
    }
};

/* Iteration handles: copies share one Iterator, so advancing one advances
 * its copies. A null Iterator is the end. */
class ZVAPI_EXPORT ValueBase::iterator_ {
public:
    iterator_();
    explicit iterator_(const Ref<Iterator>& i);
    iterator_(const iterator_& o);
    iterator_& operator=(const iterator_& o);
    ~iterator_();

    iterator_& operator++();
    iterator_ operator++(int);
    bool operator==(const iterator_& o) const;
    bool operator!=(const iterator_& o) const { return !operator==(o); }
    Value key() const;

protected:
    Ref<Iterator> _i;
};

class ZVAPI_EXPORT ValueBase::iterator : public ValueBase::iterator_ {
public:
    using iterator_::iterator_;
    ValueRef value() const;
    ValueRef operator*() const;
    iterator& operator++()
    {
        iterator_::operator++();
        return *this;
    }
    iterator operator++(int)
    {
        iterator r(*this);
        iterator_::operator++();
        return r;
    }
};

class ZVAPI_EXPORT ValueBase::const_iterator : public ValueBase::iterator_ {
public:
    using iterator_::iterator_;
    const_iterator(const iterator& o) : iterator_(o) {}
    Value value() const;
    Value operator*() const;
    const_iterator& operator++()
    {
        iterator_::operator++();
        return *this;
    }
    const_iterator operator++(int)
    {
        const_iterator r(*this);
        iterator_::operator++();
        return r;
    }
};

template <class K>
Value ValueBase::operator[](const K& key) const
{
    return at(Value(get_state(), key));
}

template <class K>
ValueRef ValueBase::operator[](const K& key)
{
    return ValueRef(value(), Value(get_state(), key));
}

template <>
inline Value ValueBase::operator[]<Value>(const Value& key) const
{
    return at(key);
}

template <>
inline ValueRef ValueBase::operator[]<Value>(const Value& key)
{
    return ValueRef(value(), key);
}

inline Value ValueBase::operator[](const char* key) const
{
    return at(Value(get_state(), key));
}

inline ValueRef ValueBase::operator[](const char* key)
{
    return ValueRef(value(), Value(get_state(), key));
}

template <class L>
L ValueBase::to_list() const
{
    L out;
    for (int i = 1;; i++) {
        Value v = at(Value(get_state(), i));
        if (v.is_nil())
            break;
        out.append(static_cast<typename L::value_type>(v));
    }
    return out;
}

template <class T>
QList<T> ValueBase::to_qlist() const
{
    return to_list<QList<T>>();
}

} // namespace zvs

#endif
