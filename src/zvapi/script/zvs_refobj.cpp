// Intrusive reference counting. Counts change with atomic adds; the delete
// or single-reference decision is taken on the value this release produced,
// so two releases never both see zero.
#include "zvs_refobj.h"

#include "zv_trace.h"

namespace zvs {

void refobj_contract_failed(const char* what, const char* file, int line)
{
    zv_assert_bomb(what, file, line);
}

RefobjBase::~RefobjBase() = default;

const RefobjBase* RefobjBase::root() const
{
    const RefobjBase* o = this;
    while (__atomic_load_n(&o->_state, __ATOMIC_RELAXED) & REF_DELEGATE)
        o = reinterpret_cast<const RefobjBase*>(o->_state & REF_MASK);
    return o;
}

void RefobjBase::_inc() const
{
    __atomic_add_fetch(&root()->_state, REF_ONE, __ATOMIC_RELAXED);
}

void RefobjBase::_drop() const
{
    const RefobjBase* r = root();
    const uintptr_t st = __atomic_sub_fetch(&r->_state, REF_ONE, __ATOMIC_ACQ_REL);
    if (!(st & REF_DELETE))
        return;
    const uintptr_t count = st >> 2;
    if (count == 0)
        delete const_cast<RefobjBase*>(r);
    else if (count == 1)
        const_cast<RefobjBase*>(r)->ref_single();
}

int RefobjBase::ref_count() const
{
    return (int)(__atomic_load_n(&root()->_state, __ATOMIC_RELAXED) >> 2);
}

void RefobjBase::ref_allocated()
{
    ZV_ASSERT(!(_state & REF_DELEGATE));
    _state |= REF_DELETE;
}

void RefobjBase::ref_delegate(RefobjBase* o)
{
    const RefobjBase* r = o->root();
    ZV_ASSERT(!_state && !((uintptr_t)r & 3));
    _state = (uintptr_t)r | REF_DELEGATE;
}

} // namespace zvs
