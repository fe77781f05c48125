/* Conversion of single values between Lua and Qt meta-types.
 *
 * One table maps each Qt meta-type id to at most one converter. Converters
 * register themselves when constructed and leave when destroyed; the
 * library brings sixteen (numbers, bool, void, QObject* and zvs::Gadget*)
 * and code outside it may add more, for instance a QString converter. A type
 * without converter can not cross: towards Qt it is an error, towards Lua
 * it reads as nil.
 *
 * zvs::MetaValue holds one object of a meta-type, owned on the heap or
 * constructed in storage that the caller supplies. */
#ifndef ZVS_METAVALUE_H
#define ZVS_METAVALUE_H

#include <QMetaType>
#include <QVariant>

#include "zvs_object.h"
#include "zvs_value.h"

#define ZVS_METAVALUE_TABLE_MAX 2048

namespace zvs {

template <class T>
class MetaType;
typedef MetaType<void> metatype_void_t;

/* The table itself. Ids outside 1..ZVS_METAVALUE_TABLE_MAX-1 are never
 * stored: insert throws, contains and get report nothing. */
ZVAPI_EXPORT void metatypes_insert(int type, metatype_void_t* handler);
ZVAPI_EXPORT void metatypes_remove(int type);
ZVAPI_EXPORT bool metatypes_contains(int type);
ZVAPI_EXPORT metatype_void_t* metatypes_get(int type);

/* The type-erased view the table stores. */
template <>
class ZVAPI_EXPORT MetaType<void> {
public:
    virtual ~MetaType();
    int get_type() const { return _type; }
    virtual Value raw_qt2lua(State* st, const void* data) = 0;
    virtual bool raw_lua2qt(void* data, const ValueBase& v) = 0;
    /* Pushes the Lua form of data onto L (room for one value is made by the
     * caller). Converters of plain values push directly; the default goes
     * through raw_qt2lua. */
    virtual void raw_qt2lua_push(State* st, lua_State* L, const void* data);
    /* Converts the value at idx of L into data when it can do so without
     * a handle, as raw_lua2qt would; false (data untouched) otherwise. */
    virtual bool raw_lua2qt_stack(void* data, lua_State* L, int idx);

protected:
    MetaType() : _type(0) {}
    /* Takes slot _type or throws the duplicate or range message. */
    void register_id(bool by_name);
    int _type;

private:
    MetaType(const MetaType&) = delete;
    MetaType& operator=(const MetaType&) = delete;
};

template <class T>
class MetaType : public MetaType<void> {
public:
    explicit MetaType(int type)
    {
        _type = type;
        register_id(false);
    }
    /* By type name; a name Qt does not know yet is registered for T. */
    explicit MetaType(const char* name)
    {
        _type = QMetaType::type(name);
        if (_type == 0)
            _type = qRegisterMetaType<T>(name);
        register_id(true);
    }

    virtual Value qt2lua(State* st, const T* data) = 0;
    virtual bool lua2qt(T* data, const ValueBase& v) = 0;

    Value raw_qt2lua(State* st, const void* data) override { return qt2lua(st, static_cast<const T*>(data)); }
    bool raw_lua2qt(void* data, const ValueBase& v) override { return lua2qt(static_cast<T*>(data), v); }
};

/* Pointers to a QObject class X (registered as "X*"). */
template <class X>
class MetaTypeObjectStar : public MetaType<X*> {
public:
    MetaTypeObjectStar() : MetaType<X*>((QByteArray(X::staticMetaObject.className()) + "*").constData()) {}
    Value qt2lua(State* st, X* const* data) override { return Value(st, static_cast<QObject*>(*data)); }
    bool lua2qt(X** data, const ValueBase& v) override
    {
        *data = v.to_qobject_cast<X>();
        return true;
    }
};

/* Pointers to a gadget class X derived from zvs::Gadget. */
template <class X>
class MetaTypeGadgetStar : public MetaType<X*> {
public:
    MetaTypeGadgetStar() : MetaType<X*>((QByteArray(X::staticMetaObject.className()) + "*").constData()) {}
    Value qt2lua(State* st, X* const* data) override { return Value(st, static_cast<Gadget*>(*data)); }
    bool lua2qt(X** data, const ValueBase& v) override
    {
        *data = v.to_gadget_cast<X>();
        return true;
    }
};

class ZVAPI_EXPORT MetaValue : public QMetaType {
public:
    enum DataMode { None = 0, Default = 1, User = 2 };

    explicit MetaValue(int type);
    /* A default object of the type with v converted into it. */
    MetaValue(int type, const ValueBase& v);
    ~MetaValue();
    MetaValue(const MetaValue&) = delete;
    MetaValue& operator=(const MetaValue&) = delete;

    /* The Qt type id of a type name as written in a signature; a registered
     * script class with one '*' gives QObject* or zvs::Gadget*. */
    static int type(State* st, const String& name);
    /* The registered script class that such a name with one '*' points to,
     * or null. */
    static const QMetaObject* pointer_class(State* st, const String& name);
    static Value raw_get_object(State* st, int type, const void* data);
    /* The same pushed onto L (one value, nil without converter). */
    static void raw_push_object(State* st, lua_State* L, int type, const void* data);
    static void raw_set_object(int type, void* data, const ValueBase& v);
    /* The id zvs::Gadget* got from Qt. */
    static int gadget_type();

    void init();
    void deinit();
    /* Constructs a default object in storage (sizeOf() bytes, aligned). */
    void set_data(void* storage);
    void* get_data() const { return _data; }
    int get_type() const { return _id; }
    DataMode get_mode() const { return _mode; }
    ::QVariant to_qvariant() const;
    Value to_value(State* st) const;

private:
    int _id;
    DataMode _mode;
    void* _data;
};

/* Casts used by the pointer converters. */
template <class T>
T* ValueBase::to_qobject_cast() const
{
    QObject* o = to_qobject();
    T* t = qobject_cast<T*>(o);
    if (!t)
        throw String("ValueBase: Can not cast this Object to the `%' class.").arg(T::staticMetaObject.className());
    return t;
}

template <class T>
T* ValueBase::to_gadget_cast() const
{
    Gadget* g = to_gadget();
    T* t = g && g->metaObject()->inherits(&T::staticMetaObject) ? dynamic_cast<T*>(g) : nullptr;
    if (!t)
        throw String("ValueBase: Can not cast this Gadget to the `%' class.").arg(T::staticMetaObject.className());
    return t;
}

} // namespace zvs

#endif
