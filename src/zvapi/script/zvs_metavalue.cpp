// The converter table, the sixteen built-in converters and zvs::MetaValue.
// The table is written only while converters are constructed or destroyed
// (library load and unload, or a plug-in's static objects) and read on the
// scripts' thread.
#include "zvs_metavalue.h"

#include <QLoggingCategory>

#include <limits>

#include "zvs_metaobjecttable.h"
#include "zvs_number_p.h"

namespace zvs {

namespace {

// The macro defines a function with the category as a local static, so logging already works while
// static objects are being constructed.
Q_LOGGING_CATEGORY(lcMetaTypes, "zvs.metatypes", QtInfoMsg)

metatype_void_t* metatypes[ZVS_METAVALUE_TABLE_MAX];

// Zero is Qt's id for an unknown type and is refused together with negative ids. The upper bound
// is exclusive, as it is the array's size.
bool in_table(int type)
{
    return type > 0 && type < ZVS_METAVALUE_TABLE_MAX;
}

// Casting a double that the target type can not hold is undefined in C++, so each range gets its
// own path. The bounds are 2^64 and 2^63: 1e19 lies between them and is cast directly, while
// smaller values go through the signed type. There a negative number wraps, so -1 becomes
// 18446744073709551615.
quint64 to_u64(double d)
{
    // NaN is the one value that differs from itself. It has to be caught first because it would
    // fail both comparisons below.
    if (d != d)
        return 0;
    if (d >= 18446744073709551616.0)
        return std::numeric_limits<quint64>::max();
    if (d >= 9223372036854775808.0)
        return (quint64)d;
    return (quint64)saturate<qint64>(d);
}

// Writes a debug line per table slot that something took before the
// library's own converters (only shown with zvs.metatypes.debug=true).
struct MetaTypesInit {
    // The table is zeroed before any constructor runs, so a slot that is already filled here was
    // taken by a static object constructed earlier.
    MetaTypesInit()
    {
        qCDebug(lcMetaTypes) << "MetaTypesInit";
        for (int i = 0; i < ZVS_METAVALUE_TABLE_MAX; i++)
            if (metatypes[i])
                qCDebug(lcMetaTypes) << "type" << i << "not null!!";
    }
};

} // namespace

// Overwrites the slot without looking at what it holds. The check for an existing converter is in
// register_id, which should be preferred for new converters.
void metatypes_insert(int type, metatype_void_t* handler)
{
    if (!in_table(type))
        throw String("MetaType: The type handle `%' is outside the conversion table.").arg(type);
    metatypes[type] = handler;
}

// Empties the slot whoever owns it and ignores ids outside the table, whereas the converter's
// destructor clears the slot just when it is its own.
void metatypes_remove(int type)
{
    if (in_table(type))
        metatypes[type] = nullptr;
}

bool metatypes_contains(int type)
{
    return in_table(type) && metatypes[type] != nullptr;
}

// Returns null both for an empty slot and for an id outside the table, so callers can pass an
// unchecked id and need to test just the result.
metatype_void_t* metatypes_get(int type)
{
    return in_table(type) ? metatypes[type] : nullptr;
}

MetaType<void>::~MetaType()
{
    // A converter whose registration was refused never owned the slot.
    if (in_table(_type) && metatypes[_type] == this)
        metatypes[_type] = nullptr;
}

// Both checks come before the insert, so the first converter for a type keeps its slot and a later
// one throws. by_name changes nothing but the wording of the error.
void MetaType<void>::register_id(bool by_name)
{
    if (!in_table(_type))
        throw String("MetaType: The type handle `%' is outside the conversion table.").arg(_type);
    if (metatypes_contains(_type)) {
        if (by_name)
            throw String("MetaType: A lua conversion handler is already registered for the `%' type.").arg(_type);
        throw String("MetaType: A lua conversion handler is already registered for type handle `%'.").arg(_type);
    }
    metatypes_insert(_type, this);
}

// ---------------------------------------------------------------- built-in converters

namespace {

template <class T, int Id>
class NumberConvert : public MetaType<T> {
public:
    NumberConvert() : MetaType<T>(Id) {}
    // Lua gets the number as a double, so 64-bit integers beyond 2^53 lose their low digits:
    // 9007199254740993 arrives as 9007199254740992.
    Value qt2lua(State* st, const T* data) override { return Value(st, (double)*data); }
    // Pushes straight onto the Lua stack without building a Value. It has to yield the same number
    // as qt2lua, since callers may take either path.
    void raw_qt2lua_push(State*, lua_State* L, const void* data) override
    {
        lua_pushnumber(L, (double)*static_cast<const T*>(data));
    }
};

// expr is written in terms of the local d, so that name must stay the same in both functions. The
// stack version checks for a real number first because lua_tonumber would also accept a string
// such as "5". It returns false before writing, so data is unchanged on refusal.
#define ZVS_NUMBER_CONVERTER(cls, T, id, expr)                                                                         \
    class cls : public NumberConvert<T, id> {                                                                          \
    public:                                                                                                            \
        bool lua2qt(T* data, const ValueBase& v) override                                                              \
        {                                                                                                              \
            const double d = v.to_number();                                                                            \
            *data = (T)(expr);                                                                                         \
            return true;                                                                                               \
        }                                                                                                              \
        bool raw_lua2qt_stack(void* data, lua_State* L, int idx) override                                              \
        {                                                                                                              \
            if (lua_type(L, idx) != LUA_TNUMBER)                                                                       \
                return false;                                                                                          \
            const double d = lua_tonumber(L, idx);                                                                     \
            *static_cast<T*>(data) = (T)(expr);                                                                        \
            return true;                                                                                               \
        }                                                                                                              \
    };

class void_convert_t : public MetaType<void*> {
public:
    // Fills the slot of QMetaType::Void, so the type counts as known. Reading it gives nil, and
    // there is nothing to convert back.
    void_convert_t() : MetaType<void*>(QMetaType::Void) {}
    Value qt2lua(State* st, void* const*) override { return Value(st); }
    bool lua2qt(void**, const ValueBase&) override { return false; }
};

class bool_convert_t : public MetaType<bool> {
public:
    bool_convert_t() : MetaType<bool>(QMetaType::Bool) {}
    Value qt2lua(State* st, const bool* data) override { return Value(st, *data ? ValueBase::True : ValueBase::False); }
    void raw_qt2lua_push(State*, lua_State* L, const void* data) override
    {
        lua_pushboolean(L, *static_cast<const bool*>(data));
    }
    bool lua2qt(bool* data, const ValueBase& v) override
    {
        *data = v.to_boolean();
        return true;
    }
    // Follows Lua's own rule, by which nil and false are false and everything else is true,
    // including 0 and the empty string. Unlike the number converters it refuses no type.
    bool raw_lua2qt_stack(void* data, lua_State* L, int idx) override
    {
        *static_cast<bool*>(data) = lua_toboolean(L, idx) != 0;
        return true;
    }
};

// In this list the narrow unsigned types first go through a wider signed type and then keep the
// low bits, so -1 becomes 4294967295 as uint and 255 as uchar, and 300 becomes 44 as uchar.
// Casting the double directly to the unsigned type would be undefined for negative input.
ZVS_NUMBER_CONVERTER(int_convert_t, int, QMetaType::Int, saturate<qint32>(d))
ZVS_NUMBER_CONVERTER(uint_convert_t, uint, QMetaType::UInt, (quint32)saturate<qint64>(d))
// long is as wide as a pointer here, so it converts like the 64-bit types.
ZVS_NUMBER_CONVERTER(long_convert_t, long, QMetaType::Long, saturate<long>(d))
ZVS_NUMBER_CONVERTER(ulong_convert_t, ulong, QMetaType::ULong, (ulong)to_u64(d))
ZVS_NUMBER_CONVERTER(qlonglong_convert_t, qlonglong, QMetaType::LongLong, saturate<qint64>(d))
ZVS_NUMBER_CONVERTER(qulonglong_convert_t, qulonglong, QMetaType::ULongLong, to_u64(d))
ZVS_NUMBER_CONVERTER(short_convert_t, short, QMetaType::Short, saturate<qint16>(d))
ZVS_NUMBER_CONVERTER(ushort_convert_t, ushort, QMetaType::UShort, (quint16)saturate<qint32>(d))
ZVS_NUMBER_CONVERTER(uchar_convert_t, uchar, QMetaType::UChar, (quint8)saturate<qint16>(d))
ZVS_NUMBER_CONVERTER(float_convert_t, float, QMetaType::Float, (float)d)
ZVS_NUMBER_CONVERTER(double_convert_t, double, QMetaType::Double, d)

// char is read back as the signed value whatever the platform's char is.
class char_convert_t : public MetaType<char> {
public:
    char_convert_t() : MetaType<char>(QMetaType::Char) {}
    // The byte 200 reads back as -56, even on platforms where char is unsigned.
    Value qt2lua(State* st, const char* data) override { return Value(st, (double)(signed char)*data); }
    bool lua2qt(char* data, const ValueBase& v) override
    {
        *data = (char)(quint8)saturate<qint16>(v.to_number());
        return true;
    }
    bool raw_lua2qt_stack(void* data, lua_State* L, int idx) override
    {
        if (lua_type(L, idx) != LUA_TNUMBER)
            return false;
        *static_cast<char*>(data) = (char)(quint8)saturate<qint16>(lua_tonumber(L, idx));
        return true;
    }
};

typedef MetaTypeObjectStar<QObject> QObject_convert_t;

// The gadget base is abstract and has no static meta-object of its own
// class name at compile time of the template's default; name it directly.
class Gadget_convert_t : public MetaType<Gadget*> {
public:
    // Registered by name, so the type id is not a constant known at compile time. gadget_type()
    // therefore asks the converter object for it.
    Gadget_convert_t() : MetaType<Gadget*>("zvs::Gadget*") {}
    Value qt2lua(State* st, Gadget* const* data) override { return Value(st, *data); }
    bool lua2qt(Gadget** data, const ValueBase& v) override
    {
        *data = v.to_gadget();
        // A value that holds no gadget is an error here and is not passed on as a null pointer. By
        // then *data has already been set to null.
        if (!*data)
            throw String("ValueBase: Can not cast this Gadget to the `%' class.").arg(Gadget::staticMetaObject.className());
        return true;
    }
};

// Construction order is declaration order within this file.
MetaTypesInit metatypes_init_target;
// The converters have to stay below metatypes_init_target, or its debug output would report them
// as foreign entries. They are destroyed in reverse order at unload, and each then gives up its
// slot.
void_convert_t void_convert_target;
bool_convert_t bool_convert_target;
int_convert_t int_convert_target;
uint_convert_t uint_convert_target;
long_convert_t long_convert_target;
ulong_convert_t ulong_convert_target;
qlonglong_convert_t qlonglong_convert_target;
qulonglong_convert_t qulonglong_convert_target;
short_convert_t short_convert_target;
ushort_convert_t ushort_convert_target;
char_convert_t char_convert_target;
uchar_convert_t uchar_convert_target;
float_convert_t float_convert_target;
double_convert_t double_convert_target;
QObject_convert_t QObject_convert_target;
Gadget_convert_t Gadget_convert_target;

} // namespace

// ---------------------------------------------------------------- MetaValue

MetaValue::MetaValue(int type) : QMetaType(type), _id(type), _mode(None), _data(nullptr) {}

// Creates the storage and converts v into it. For QMetaType::Void there is no storage, so v is
// ignored and no conversion is tried.
MetaValue::MetaValue(int type, const ValueBase& v) : QMetaType(type), _id(type), _mode(None), _data(nullptr)
{
    init();
    try {
        if (_data)
            raw_set_object(_id, _data, v);
        else if (_id != QMetaType::Void)
            raw_set_object(_id, nullptr, v);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the storage made
        // by init() has to be released here before the exception goes on.
        deinit();
        throw;
    }
}

MetaValue::~MetaValue()
{
    deinit();
}

// Reads a static object of this file, so it must not be called from static constructors that may
// run earlier than this file's.
int MetaValue::gadget_type()
{
    return Gadget_convert_target.get_type();
}

// Gives up the old value first, so calling it again neither leaks nor keeps earlier content. If Qt
// can not create the type, the mode goes back to None before the throw, which leaves the object
// empty but usable.
void MetaValue::init()
{
    deinit();
    _mode = Default;
    if (_id == QMetaType::Void)
        return;
    _data = QMetaType::create(_id);
    if (!_data) {
        _mode = None;
        throw String("MetaValue: Failed to construct an object of type `%' using the QMetaType API.")
            .arg(QMetaType::typeName(_id));
    }
}

// The mode decides who owns the memory. Default storage came from QMetaType::create, so destroy
// runs the destructor and frees it, while User storage belongs to the caller and destruct leaves
// the memory in place. Clearing both fields makes a second call harmless.
void MetaValue::deinit()
{
    if (_mode == Default && _data)
        QMetaType::destroy(_id, _data);
    else if (_mode == User && _data)
        QMetaType::destruct(_id, _data);
    _mode = None;
    _data = nullptr;
}

// Default-constructs the value inside memory supplied by the caller. That memory must be large
// enough and aligned for the type, and must stay valid until the next deinit(), which runs the
// destructor in it.
void MetaValue::set_data(void* storage)
{
    deinit();
    _data = QMetaType::construct(_id, storage, nullptr);
    if (!_data)
        throw String("MetaValue: Failed to construct an object of type `%' using the QMetaType API.")
            .arg(QMetaType::typeName(_id));
    // Set after construct has succeeded, so a failure leaves the mode at None and deinit() does
    // not destroy a value that was not built.
    _mode = User;
}

::QVariant MetaValue::to_qvariant() const
{
    if (_id == QMetaType::Void || !_data)
        return ::QVariant();
    return ::QVariant(_id, _data);
}

// A value without storage, such as one of type Void or one not initialized yet, is given to the
// script as nil.
Value MetaValue::to_value(State* st) const
{
    if (!_data)
        return Value(st);
    return raw_get_object(st, _id, _data);
}

const QMetaObject* MetaValue::pointer_class(State* st, const String& name)
{
    // One star only: a Foo** holds the address of a pointer, and taken as
    // the object it would hand its receivers a pointer that is no object.
    const ::QByteArray trimmed = ::QByteArray(name).trimmed();
    // The name may have spaces around it and before the star: "Foo::Bar *" is cut down to
    // "Foo::Bar" below. A name without a star is rejected here, so plain value types are left to
    // Qt's own lookup.
    if (!st || !trimmed.endsWith('*') || trimmed.count('*') != 1)
        return nullptr;
    MetaObjectTable* t = st->metaobject_table();
    if (!t)
        return nullptr;
    const String cls = String(trimmed.left(trimmed.size() - 1).trimmed());
    const metaobject_names_t* names = t->names();
    // Two lookups are needed because the table is keyed by script name: "Foo::Bar" first gives
    // "Foo__Bar", and that key gives the wrapper.
    auto it = names->constFind(cls);
    if (it == names->constEnd())
        return nullptr;
    // value() returns an empty reference when the key is missing, so valid() has to be tested
    // before the wrapper is used.
    const MetaObjectWrapper::ptr w = t->table()->value(it.value());
    return w.valid() ? w->get_source() : nullptr;
}

// Pointers to classes registered in this State come first, because Qt itself may not know such a
// name. "QPushButton*", once registered, becomes QObjectStar, so one converter serves all QObject
// classes, and pointers to other registered classes are handled as gadgets. Names such as "int" go
// to Qt, which returns 0 for those it does not know.
int MetaValue::type(State* st, const String& name)
{
    if (const QMetaObject* mo = pointer_class(st, name))
        return mo->inherits(&QObject::staticMetaObject) ? (int)QMetaType::QObjectStar : gadget_type();
    return QMetaType::type(name.constData());
}

// Fallback for converters without a direct push: it builds a Value first and pushes that, which
// costs more but gives the same result.
void MetaType<void>::raw_qt2lua_push(State* st, lua_State* L, const void* data)
{
    raw_qt2lua(st, data).push_value(L);
}

// Converters that do not override this refuse the direct path. False means that nothing was
// written, so the caller has to convert another way.
bool MetaType<void>::raw_lua2qt_stack(void*, lua_State*, int)
{
    return false;
}

// Pushes nil for an unknown type or null data, so the stack still gains a value and the caller's
// stack positions stay right.
void MetaValue::raw_push_object(State* st, lua_State* L, int type, const void* data)
{
    metatype_void_t* h = metatypes_get(type);
    if (h && data)
        h->raw_qt2lua_push(st, L, data);
    else
        lua_pushnil(L);
}

Value MetaValue::raw_get_object(State* st, int type, const void* data)
{
    metatype_void_t* h = metatypes_get(type);
    if (h && data)
        return h->raw_qt2lua(st, data);
    return Value(st);
}

// Unlike the reading functions, which fall back to nil, this throws when it can not convert, since
// a silent failure would leave the target with its old content.
void MetaValue::raw_set_object(int type, void* data, const ValueBase& v)
{
    if (type <= 0)
        throw String("MetaType: Unsupported conversion from lua type `%' to Qt type `%'.")
            .arg(v.type_name_u())
            .arg(QMetaType::typeName(type));
    metatype_void_t* h = metatypes_get(type);
    if (!h)
        throw String("MetaType: Unable to convert from lua type `%' to the non-registered Qt type handle `%'.")
            .arg(v.type_name_u())
            .arg(type);
    // Tested after the converter lookup, so a type without a converter is reported as such and not
    // as a failed construction.
    if (!data)
        throw String("MetaValue: Failed to construct an object of type `%' using the QMetaType API.")
            .arg(QMetaType::typeName(type));
    h->raw_lua2qt(data, v);
}

} // namespace zvs
