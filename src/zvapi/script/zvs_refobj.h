/* Intrusive reference counting shared by native code and Lua.
 *
 * RefobjBase keeps one machine word: bit 0 says the object is heap-owned and
 * deleted at count 0, bit 1 says another object counts for it (the word then
 * holds that object's address), and bits 2 and up hold the count. Ref is the
 * counted pointer. Counts change atomically; everything else belongs to the
 * State's thread. */
#ifndef ZVS_REFOBJ_H
#define ZVS_REFOBJ_H

#include <stdint.h>

#include <type_traits>
#include <utility>

#include "zv_type.h"

namespace zvs {

class ZVAPI_EXPORT RefobjBase {
public:
    static const uintptr_t REF_DELETE = 1;
    static const uintptr_t REF_DELEGATE = 2;
    static const uintptr_t REF_ONE = 4;
    static const uintptr_t REF_MASK = ~(uintptr_t)3;

    RefobjBase() : _state(0) {}
    RefobjBase(const RefobjBase&) : _state(0) {}
    RefobjBase& operator=(const RefobjBase&) { return *this; }
    virtual ~RefobjBase();

    /* Makes o's root count for this object: every reference taken on this
     * object keeps the root alive. Only before any reference was taken. */
    void ref_delegate(RefobjBase* o);
    bool ref_is_delegate() const { return (_state & REF_DELEGATE) != 0; }
    int ref_count() const;

    void _inc() const;
    void _drop() const;

protected:
    /* Marks the object heap-owned: deleted when the last reference goes. */
    void ref_allocated();
    /* Called when a release leaves exactly one reference (heap objects). */
    virtual void ref_single() {}

private:
    const RefobjBase* root() const;
    mutable uintptr_t _state;

    template <class X, class Xnoconst>
    friend class Ref;
};

/* Copy rules for counted classes: a copy starts without references, and an
 * object with live references is neither overwritten nor destroyed. */
template <class T>
class Refobj : public RefobjBase {
public:
    Refobj() = default;
    Refobj(const Refobj& o) : RefobjBase(o) {}
    Refobj& operator=(const Refobj& o)
    {
        assert_unreferenced("Can not overwrite object with live references");
        RefobjBase::operator=(o);
        return *this;
    }
    ~Refobj() override { assert_unreferenced("Can not destruct object with live references"); }

private:
    void assert_unreferenced(const char* what) const
    {
        if (!ref_is_delegate() && ref_count() != 0)
            zvs_contract_failed(what, __FILE__, __LINE__);
    }
    static void zvs_contract_failed(const char* what, const char* file, int line);
};

ZVAPI_EXPORT void refobj_contract_failed(const char* what, const char* file, int line);

template <class T>
void Refobj<T>::zvs_contract_failed(const char* what, const char* file, int line)
{
    refobj_contract_failed(what, file, line);
}

template <class X, class Xnoconst = typename std::remove_const<X>::type>
class Ref {
public:
    Ref() : _obj(nullptr) {}
    Ref(X& o) : _obj(&o) { _obj->_inc(); }
    Ref(const Ref& o) : _obj(o._obj)
    {
        if (_obj)
            _obj->_inc();
    }
    template <class Y, class Ynoconst>
    Ref(const Ref<Y, Ynoconst>& o) : _obj(o.ptr())
    {
        if (_obj)
            _obj->_inc();
    }
    Ref(Ref&& o) noexcept : _obj(o._obj) { o._obj = nullptr; }
    template <class Y, class Ynoconst>
    Ref(Ref<Y, Ynoconst>&& o) noexcept : _obj(o.release())
    {
    }
    ~Ref()
    {
        if (_obj)
            _obj->_drop();
    }

    Ref& operator=(const Ref& o)
    {
        assign(o._obj);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept
    {
        if (this != &o) {
            X* old = _obj;
            _obj = o._obj;
            o._obj = nullptr;
            if (old)
                old->_drop();
        }
        return *this;
    }
    Ref& operator=(X& o)
    {
        assign(&o);
        return *this;
    }

    bool valid() const { return _obj != nullptr; }
    X* ptr() const { return _obj; }
    X* operator->() const { return _obj; }
    X& operator*() const { return *_obj; }
    int count() const { return _obj ? _obj->ref_count() : 0; }
    bool operator==(const Ref& o) const { return _obj == o._obj; }
    bool operator!=(const Ref& o) const { return _obj != o._obj; }
    void invalidate()
    {
        X* old = _obj;
        _obj = nullptr;
        if (old)
            old->_drop();
    }

    template <class T>
    Ref<T> dynamiccast() const
    {
        return Ref<T>::from_pointer(dynamic_cast<T*>(_obj));
    }

    /* Adopts a freshly allocated heap object: it is deleted with its last
     * reference. */
    static Ref allocated(X* o)
    {
        const_cast<Xnoconst*>(o)->ref_allocated();
        return Ref(o);
    }
    static Ref from_pointer(X* o) { return Ref(o); }

    /* Gives up the pointer without releasing it (for moves between Ref
     * types). */
    X* release()
    {
        X* o = _obj;
        _obj = nullptr;
        return o;
    }

protected:
    explicit Ref(X* o) : _obj(o)
    {
        if (_obj)
            _obj->_inc();
    }

private:
    void assign(X* o)
    {
        if (o)
            o->_inc();
        X* old = _obj;
        _obj = o;
        if (old)
            old->_drop();
    }
    X* _obj;
};

} // namespace zvs

#endif
