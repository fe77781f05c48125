/* zvs::Function: a function that scripts call like any Lua function but
 * whose body is native code. A subclass provides the body (the List form of
 * meta_call) and usually a one-line description and a help text.
 *
 * Function objects exist before any State uses them and outlive them:
 * States hold them only through item blocks in their tables. */
#ifndef ZVS_ENTRY_H
#define ZVS_ENTRY_H

#include "zvs_metavalue.h"
#include "zvs_state.h"

namespace zvs {

class Plugin;

template <class T>
struct ValueTo {
    static T get(const Value& v) { return static_cast<T>(v); }
};
template <>
struct ValueTo<QString> {
    static QString get(const Value& v) { return v.to_qstring(); }
};
template <>
struct ValueTo<String> {
    static String get(const Value& v) { return v.to_string(); }
};
template <>
struct ValueTo<ValueBase::Bool> {
    static ValueBase::Bool get(const Value& v) { return v.to_boolean() ? ValueBase::True : ValueBase::False; }
};
template <>
struct ValueTo<bool> {
    static bool get(const Value& v) { return v.to_boolean(); }
};
template <>
struct ValueTo<QList<QString>> {
    static QList<QString> get(const Value& v) { return v.to_qlist<QString>(); }
};
template <>
struct ValueTo<QStringList> {
    static QStringList get(const Value& v) { return QStringList(v.to_qlist<QString>()); }
};
template <>
struct ValueTo<Value> {
    static const Value& get(const Value& v) { return v; }
};

class ZVAPI_EXPORT Function : public UserData {
public:
    Function() = default;
    ~Function() override;

    ValueBase::List meta_call(State* st, ValueBase** args, int n) override;
    int meta_call_stack(State* st, lua_State* L, int n) override;
    String get_type_name() const override;
    String get_value_str(State* st) const override;
    bool support(ValueBase::Operation op) const override;

    virtual String get_description() const;
    virtual String get_help() const;

    /* Publishes this function under a global name (dotted paths create the
     * intermediate tables). */
    void register_(State* st, const String& name);
    /* Registers this function (made on the heap by a plug-in) as a member of
     * plugin, which then owns it and counts its references. */
    void register_(Plugin& plugin, const String& name);

    /* The argument i converted to T; a missing argument throws. */
    template <class T>
    static auto get_arg(const ValueBase::List& args, int i) -> decltype(ValueTo<T>::get(args[0]))
    {
        if (i < 0 || i >= args.size())
            throw String("Function: The argument % is missing, an argument of type `%' is expected.")
                .arg(i)
                .arg(UserData::type_name<T>());
        return ValueTo<T>::get(args[i]);
    }
    /* The same with a default for a missing argument (nil is present). */
    template <class T>
    static T get_arg(const ValueBase::List& args, int i, const T& def)
    {
        if (i < 0 || i >= args.size())
            return def;
        return ValueTo<T>::get(args[i]);
    }
    /* The argument as a live object of class T (or derived). */
    template <class T>
    static T* get_arg_qobject(const ValueBase::List& args, int i)
    {
        return get_arg<Value>(args, i).template to_qobject_cast<T>();
    }
    template <class T>
    static Ref<T> get_arg_ud(const ValueBase::List& args, int i)
    {
        return get_arg<Value>(args, i).template to_userdata_cast<T>();
    }

protected:
    virtual ValueBase::List meta_call(State* st, const ValueBase::List& args) = 0;
    void completion_patch(String& path, String& entry, int& cursor_offset) override;
};

/* Declares a function class with its own texts and body. */
#define ZVS_DECLARE_FUNCTION(cls)                                                                                      \
    class ZVAPI_EXPORT cls : public Function {                                                                         \
    public:                                                                                                            \
        cls() = default;                                                                                               \
        cls(State* st, const String& path) { register_(st, path); }                                                   \
        String get_description() const override;                                                                      \
        String get_help() const override;                                                                              \
                                                                                                                       \
    protected:                                                                                                         \
        ValueBase::List meta_call(State* st, const ValueBase::List& args) override;                                    \
    };


/* The zv library: the 28 function objects, made once per process and
 * registered into ls under their dotted paths. */
ZVAPI_EXPORT void zvs_register_base(State* ls);

ZVS_DECLARE_FUNCTION(__Function_registerMeta)
ZVS_DECLARE_FUNCTION(__Function_new)
ZVS_DECLARE_FUNCTION(__Function_toTable)
ZVS_DECLARE_FUNCTION(__Function_connectSlotsByName)
ZVS_DECLARE_FUNCTION(__Function_metaType)
ZVS_DECLARE_FUNCTION(__Function_ui_attach)
ZVS_DECLARE_FUNCTION(__Function_add_menu)
ZVS_DECLARE_FUNCTION(__Function_add_separator)
ZVS_DECLARE_FUNCTION(__Function_add_action)
ZVS_DECLARE_FUNCTION(__Function_menu_attach)
ZVS_DECLARE_FUNCTION(__Function_new_action_group)
ZVS_DECLARE_FUNCTION(__Function_new_action)
ZVS_DECLARE_FUNCTION(__Function_new_menu)
ZVS_DECLARE_FUNCTION(__Function_remove)
ZVS_DECLARE_FUNCTION(__Function_get_existing_directory)
ZVS_DECLARE_FUNCTION(__Function_get_open_filename)
ZVS_DECLARE_FUNCTION(__Function_get_open_filenames)
ZVS_DECLARE_FUNCTION(__Function_get_save_filename)
ZVS_DECLARE_FUNCTION(__Function_get_color)
ZVS_DECLARE_FUNCTION(__Function_get_double)
ZVS_DECLARE_FUNCTION(__Function_get_integer)
ZVS_DECLARE_FUNCTION(__Function_get_text)
ZVS_DECLARE_FUNCTION(__Function_get_item)
ZVS_DECLARE_FUNCTION(__Function_msg_about)
ZVS_DECLARE_FUNCTION(__Function_msg_critical)
ZVS_DECLARE_FUNCTION(__Function_msg_information)
ZVS_DECLARE_FUNCTION(__Function_msg_question)
ZVS_DECLARE_FUNCTION(__Function_msg_warning)

} // namespace zvs

#endif
