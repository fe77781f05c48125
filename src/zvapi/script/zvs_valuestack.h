/* zvs::ValueView, a borrowed handle on one slot of the current Lua stack
 * (read in place, anchors nothing: valid for the native call that received
 * it), and zvs::ValueStack, a counted pusher that either leaves what it
 * pushed as results or pops it when it goes. */
#ifndef ZVS_VALUESTACK_H
#define ZVS_VALUESTACK_H

#include <new>

#include "zvs_userdata.h"

namespace zvs {

class ZVAPI_EXPORT ValueView : public ValueBase {
public:
    ValueView(const State* st, int index);
    ValueView(const ValueView& o) = default;
    ValueView(ValueView&& o) = default;
    ~ValueView() override;

    Ref<Iterator> new_iterator() const override;
    double to_number() const override;
    bool to_boolean() const override;
    String to_string() const override;
    String to_string_p(bool quote_string) const override;
    Ref<UserData> to_userdata() const override;
    Value at(const ValueBase& key) const override;
    bool is_empty() const override;
    bool is_dead() const override;
    ValueType type() const override;
    String type_name_u() const override;
    int len() const override;
    bool support(Operation op) const override;
    bool operator<(const ValueBase& o) const override;
    bool operator==(const ValueBase& o) const override;
    bool operator==(const String& s) const override;
    bool operator==(const char* s) const override;
    bool operator==(double d) const override;
    using ValueBase::operator==;
    int index() const { return _index; }

    Value value() const override;
    void push_value(lua_State* L) const override;
    [[noreturn]] void convert_error(ValueType target) const override;

private:
    int _index;
};

class ZVAPI_EXPORT ValueStack {
public:
    ValueStack(const State* st, bool saved);
    ~ValueStack();
    ValueStack(const ValueStack&) = delete;
    ValueStack& operator=(const ValueStack&) = delete;

    int size() const { return (int)_size; }
    void push();
    void push(const Ref<UserData>& ud);
    void push(UserData* ud);
    /* The item's shared block (see UserData::push_ud_shared). */
    void push_shared(UserData* ud);
    void push(const ValueBase& v);
    void push(const String& s);
    void push(const QString& s);
    void push(const char* s);
    void push(const QVariant& v);
    void push(char n) { push((double)n); }
    void push(short n) { push((double)n); }
    void push(int n) { push((double)n); }
    void push(float n) { push((double)n); }
    void push(double n);
    void pop(int n);

private:
    lua_State* room();

    QPointer<State> _st;
    uint32_t _saved : 1;
    uint32_t _size : 31;
};

/* A fixed-capacity array built in place: the argument views of an item
 * call live in the metamethod's own frame. */
template <class T, int N>
class PoolArray {
public:
    PoolArray() : _n(0) {}
    ~PoolArray() { clear(); }
    PoolArray(const PoolArray&) = delete;
    PoolArray& operator=(const PoolArray&) = delete;

    template <class... A>
    T* emplace(A&&... a)
    {
        if (_n >= N)
            return nullptr;
        T* p = new (&_mem[_n * sizeof(T)]) T(std::forward<A>(a)...);
        _n++;
        return p;
    }
    T& operator[](int i) { return *reinterpret_cast<T*>(&_mem[i * sizeof(T)]); }
    int size() const { return _n; }
    void clear()
    {
        while (_n > 0)
            (*this)[--_n].~T();
    }

private:
    alignas(T) unsigned char _mem[N * sizeof(T)];
    int _n;
};

} // namespace zvs

#endif
