/* zvs::MetaObjectWrapper: the script-side handle of a class, through which
 * scripts read its members and enumerator keys, copy it into a table and
 * make instances. zvs::DynamicMetaObject is the meta-object of a class that
 * a script declares (a super class plus signals); it is installed into each
 * object the class's Lua creator makes. Declared classes and their creators
 * live until the process ends. */
#ifndef ZVS_METAOBJECTWRAPPER_H
#define ZVS_METAOBJECTWRAPPER_H

#include "zvs_objectwrapper.h"

namespace zvs {

class ZVAPI_EXPORT MetaObjectWrapper : public UserData {
public:
    typedef Ref<MetaObjectWrapper, MetaObjectWrapper> ptr;
    typedef void* (*object_creator)();

    /* creator: a compiled factory, or for a declared class the address of
     * the heap Value that holds its Lua creator (null: none). */
    MetaObjectWrapper(const QMetaObject* mo, object_creator creator);
    ~MetaObjectWrapper() override;

    const QMetaObject* get_source() const;
    bool custom() const;
    void* create(const ValueBase::List& lua_args) const;
    Value create_wrapper(State* ls, const ValueBase::List& lua_args) const;
    Value to_table(State* ls) const;
    static Value register_meta(State* ls, const Value& tbl);

    void meta_index(State* st, const ValueBase& key, ValueStack& ret) override;
    using UserData::meta_index;
    Ref<Iterator> new_iterator(State* st) override;
    String get_value_str(State* st) const override;
    bool support(ValueBase::Operation op) const override;

protected:
    void completion_patch(String& path, String& entry, int& cursor_offset) override;

private:
    const QMetaObject* _mo;
    object_creator _creator;
};

} // namespace zvs

#endif
