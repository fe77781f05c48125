/* zvs::QHashProxyRo: shows a QMap keyed by zvs::String to scripts as a
 * read-only table: p[key], #p, -p (a plain table copy), membership and
 * iteration in key order; assignment and calls are refused. The map's
 * values are counted references to items, or plain item pointers owned
 * elsewhere. */
#ifndef ZVS_HASHPROXY_H
#define ZVS_HASHPROXY_H

#include <QMap>

#include "zvs_valuestack.h"

namespace zvs {

namespace proxy_detail {
// These two overloads turn either kind of map value into a plain item pointer, so the proxy's code
// is the same for both.
inline UserData* item(UserData* p)
{
    return p;
}
template <class X, class Y>
UserData* item(const Ref<X, Y>& r)
{
    return r.ptr();
}
} // namespace proxy_detail

template <class Container>
class QHashProxyRo : public UserData {
public:
    QHashProxyRo() : _hash(nullptr) {}
    // Only the address is kept: the container must outlive the proxy, or be taken away first with
    // set_container(nullptr).
    explicit QHashProxyRo(Container& c) : _hash(&c) {}
    // Not to be called while an iteration is under way: a running iterator keeps its position in
    // the old container, but more() would compare it with the end of the new one.
    void set_container(Container* c) { _hash = c; }

    class ProxyIterator : public Iterator {
    public:
        // The counted reference keeps the proxy alive as long as the iterator. With no container
        // _it is only default-constructed, and more() tests _hash first so that it is never
        // compared.
        ProxyIterator(State* ls, const Ref<QHashProxyRo>& proxy)
            : _ls(ls), _proxy(proxy), _it(proxy->_hash ? proxy->_hash->constBegin() : typename Container::const_iterator())
        {
        }
        bool more() const override { return _proxy->_hash && _it != _proxy->_hash->constEnd(); }
        void next() override { ++_it; }
        Value get_key() const override { return Value(_ls.data(), _it.key()); }
        Value get_value() const override { return Value(_ls.data(), proxy_detail::item(_it.value())); }
        // The reference is built from the proxy and the current key, not from the map's own node,
        // so it gives no direct way to write into the map.
        ValueRef get_value_ref() override
        {
            return ValueRef(Value(_ls.data(), static_cast<UserData*>(_proxy.ptr())), Value(_ls.data(), _it.key()));
        }

    private:
        QPointer<State> _ls;
        Ref<QHashProxyRo> _proxy;
        typename Container::const_iterator _it;
    };

    Value meta_operation(State* st, ValueBase::Operation op, const ValueBase& a, const ValueBase& b) override
    {
        // Without a container the length is 0, while negation gives a bare Value(st) and not the
        // empty table that to_table() would return.
        if (op == ValueBase::OpLen)
            return Value(st, _hash ? _hash->size() : 0);
        if (op == ValueBase::OpUnm)
            return _hash ? to_table(st) : Value(st);
        return UserData::meta_operation(st, op, a, b);
    }
    void meta_index(State* st, const ValueBase& key, ValueStack& ret) override
    {
        (void)st;
        if (!_hash) {
            ret.push();
            return;
        }
        // constFind() neither inserts a missing key nor detaches a shared map, as the non-const
        // operator[] would.
        auto it = _hash->constFind(key.to_string());
        if (it == _hash->constEnd())
            ret.push();
        else
            ret.push(proxy_detail::item(it.value()));
    }
    using UserData::meta_index;
    bool meta_contains(State*, const ValueBase& key) override { return _hash && _hash->contains(key.to_string()); }
    Ref<Iterator> new_iterator(State* st) override
    {
        // Indexing and length accept a null container, but iteration throws before an iterator is
        // made.
        if (!_hash)
            throw String("QHashProxyRo: Can not iterate on a null container.");
        return Ref<Iterator>::allocated(new ProxyIterator(st, Ref<QHashProxyRo>(*this)));
    }
    String get_type_name() const override { return type_name<Container>(); }
    bool support(ValueBase::Operation op) const override
    {
        return op == ValueBase::OpUnm || op == ValueBase::OpLen || op == ValueBase::OpIndex
            || op == ValueBase::OpIterate;
    }
    /* A plain Lua table with every entry. */
    Value to_table(State* st) const
    {
        // The table is new but its values refer to the same items as the map's. Entries added to
        // or removed from the map later do not show in it.
        Value t = Value::new_table(st);
        if (_hash)
            for (auto it = _hash->constBegin(); it != _hash->constEnd(); ++it)
                t[Value(st, it.key())] = Value(st, proxy_detail::item(it.value()));
        return t;
    }

protected:
    void completion_patch(String&, String& entry, int&) override { entry += "."; }
    Container* _hash;
};

} // namespace zvs

#endif
