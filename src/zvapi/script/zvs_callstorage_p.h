/* Argument and result storage of one native call into Qt (method calls,
 * signal emission, construction): up to eleven MetaValues whose objects
 * live in the caller's stack frame; a type larger than what is left goes to
 * the heap through its MetaValue. */
#ifndef ZVS_CALLSTORAGE_P_H
#define ZVS_CALLSTORAGE_P_H

#include "zvs_metavalue.h"

namespace zvs {

#define ZVS_CALL_SLOTS 11

class CallStorage {
public:
    CallStorage() : _used(0) {}
    CallStorage(const CallStorage&) = delete;
    CallStorage& operator=(const CallStorage&) = delete;

    /* A MetaValue of the type holding a default object (none for Void). */
    MetaValue* prepare(int type)
    {
        MetaValue* mv = _pool.emplace(type);
        if (type == QMetaType::Void)
            return mv;
        void* mem = take(QMetaType::sizeOf(type));
        if (mem)
            mv->set_data(mem);
        else
            mv->init();
        return mv;
    }

private:
    void* take(int size)
    {
        const int need = (size + 15) & ~15;
        if (size <= 0 || _used + need > (int)sizeof(_buf))
            return nullptr;
        void* p = _buf + _used;
        _used += need;
        return p;
    }

    // Declared before the pool so that the objects die before their bytes.
    alignas(16) unsigned char _buf[1024];
    int _used;
    PoolArray<MetaValue, ZVS_CALL_SLOTS> _pool;
};

} // namespace zvs

#endif
