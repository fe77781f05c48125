/* zvs::Enum: an enumeration of a class; indexing it by key gives the key's
 * value (-1 for a missing key), iterating it gives its keys in order.
 * zvs::MetaObjectIterator walks every member of a class and its bases by
 * script name, class by class from the class up to the root. */
#ifndef ZVS_ENUM_H
#define ZVS_ENUM_H

#include <QMetaEnum>

#include "zvs_metacache.h"

namespace zvs {

class ZVAPI_EXPORT Enum : public Member {
public:
    using Member::Member;

    void meta_index(State* st, const ValueBase& key, ValueStack& ret) override;
    using Member::meta_index;
    int access_push(ObjectWrapper& w, State* st, lua_State* L, const Value* block) override;
    Ref<Iterator> new_iterator(State* st) override;
    String get_value_str(State* st) const override;
    bool support(ValueBase::Operation op) const override;

protected:
    void completion_patch(String& path, String& entry, int& cursor_offset) override;
};

class ZVAPI_EXPORT EnumIterator : public Iterator {
public:
    EnumIterator(State* st, const QMetaEnum& me);
    bool more() const override;
    void next() override;
    Value get_key() const override;
    Value get_value() const override;
    /* An enumeration has no writable slot: throws. */
    ValueRef get_value_ref() override;

private:
    QPointer<State> _ls;
    QMetaEnum _me;
    int _index;
};

class ZVAPI_EXPORT MetaObjectIterator : public Iterator {
public:
    MetaObjectIterator(State* st, const QMetaObject* mo);
    bool more() const override;
    void next() override;
    Value get_key() const override;
    Value get_value() const override;
    /* Members have no writable slot: throws. */
    ValueRef get_value_ref() override;

protected:
    QPointer<State> _ls;

private:
    void skip();
    const MetaCache* _mc;
    member_cache_t::const_iterator _it;
};

} // namespace zvs

#endif
