/* zvs::Property: a declared Qt property of a QObject or gadget class, or a
 * native property callback. Reading the name on a wrapper reads the
 * property; assigning writes it, and nil resets a resettable one. */
#ifndef ZVS_PROPERTY_H
#define ZVS_PROPERTY_H

#include "zvs_metacache.h"

namespace zvs {

class ZVAPI_EXPORT Property : public Member {
public:
    using Member::Member;

    void assign(ObjectWrapper& w, const ValueBase& v) override;
    void access(ObjectWrapper& w, ValueStack& ret) override;
    int access_push(ObjectWrapper& w, State* st, lua_State* L, const Value* block) override;
    void assign(GadgetWrapper& w, const ValueBase& v) override;
    void access(GadgetWrapper& w, ValueStack& ret) override;
    using Member::access;

    String get_type_name() const override;
    String get_value_str(State* st) const override;
};

} // namespace zvs

#endif
