/* zvs::Method: a method name of a Qt class (a slot or invokable, with all
 * overloads of that name declared by the same class) or a native method.
 * Scripts call it with the object first (obj:name(...)); the overload is
 * chosen by argument count, arguments go through the converter table and
 * the method is invoked through the meta-object. Calls put their arguments
 * and result in the caller's stack frame. */
#ifndef ZVS_METHOD_H
#define ZVS_METHOD_H

#include "zvs_metacache.h"

#define ZVS_METHOD_TYPES 11

namespace zvs {

class CallStorage;
class MetaValue;

class ZVAPI_EXPORT Method : public Member {
public:
    struct Index {
        int index;
        int local; /* index - the class's method offset */
        int count; /* parameters; more than ten can not be called */
        int types[ZVS_METHOD_TYPES];
        bool callable; /* a slot or invokable, not a signal */
        /* Result and parameters are all numbers or booleans (or no
         * result): a call can go without meta-type storage. */
        bool plain;
    };

    Method(const QMetaObject* mo, int index);
    Method(const QMetaObject* mo, method_callback call);
    /* Adds a further overload, tried before the ones added earlier. */
    void insertMethod(const QMetaObject* mo, int index);

    ValueBase::List meta_call(State* st, ValueBase** args, int n) override;
    int meta_call_push(State* st, ValueBase** args, int n, lua_State* L) override;
    int meta_call_stack(State* st, lua_State* L, int n) override;
    int access_push(ObjectWrapper& w, State* st, lua_State* L, const Value* block) override;
    String get_type_name() const override;
    String get_value_str(State* st) const override;
    bool support(ValueBase::Operation op) const override;

    /* The Qt type id for a parameter type name; unknown names (enums of a
     * class, for instance) are taken as int, unknown pointers as void*. */
    static int param_type(const QByteArray& name);
    static Index types_of(const QMetaMethod& m);

protected:
    void completion_patch(String& path, String& entry, int& cursor_offset) override;

private:
    /* Chooses the overload and invokes it; the result object, if the
     * method has one, is left in storage. */
    MetaValue* invoke(ValueBase** args, int n, CallStorage& storage);

    Index _primary;
    QList<Index> _indexes;
    bool _gadget; /* the class is a zvs::Gadget */
};

} // namespace zvs

#endif
