/* zvs::ValueBase: the handle interface through which native code reaches Lua
 * values. Three kinds implement it: Value (anchored in the registry, owns
 * its slot), ValueRef (a table slot: table and key anchored) and ValueView
 * (a borrowed Lua stack slot, for the arguments of native calls).
 *
 * Every handle belongs to one State and works on that State's current Lua
 * thread. Handles survive their State: reads then give nil and operations
 * that need the Lua state throw "ValueBase: The associated State object has
 * been destroyed.". Every failure is a thrown zvs::String; every operation
 * leaves the Lua stack as it found it, also when it throws.
 *
 * Numbers: native code sees every Lua number as a double and writes every
 * number as a float, so scripts see 2.0 where they wrote 2 (compare with ==
 * or print through zv.print, which shows "2"). */
#ifndef ZVS_VALUEBASE_H
#define ZVS_VALUEBASE_H

#include <QPointer>
#include <QVariant>

#include <lua.hpp>

#include "zvs_refobj.h"
#include "zvs_string.h"

#if LUA_VERSION_NUM != 504
#error "The script host needs Lua 5.4"
#endif

class QDebug;
class QObject;

namespace zvs {

class Gadget;
class State;
class UserData;
class Iterator;
class Value;
class ValueRef;
class ValueView;
class ValueStack;

class ZVAPI_EXPORT ValueBase {
public:
    enum ValueType {
        TNone = LUA_TNONE,
        TNil = LUA_TNIL,
        TBool = LUA_TBOOLEAN,
        TNumber = LUA_TNUMBER,
        TString = LUA_TSTRING,
        TTable = LUA_TTABLE,
        TFunction = LUA_TFUNCTION,
        TUserData = LUA_TUSERDATA,
        TThread = LUA_TTHREAD
    };
    enum Operation {
        OpAdd = 1,
        OpSub = 2,
        OpMul = 4,
        OpDiv = 8,
        OpMod = 16,
        OpPow = 32,
        OpUnm = 64,
        OpConcat = 128,
        OpLen = 256,
        OpEq = 512,
        OpLt = 1024,
        OpLe = 2048,
        OpIndex = 4096,
        OpNewindex = 8192,
        OpCall = 16384,
        OpIterate = 32768,
        OpAll = 65535
    };
    /* The boolean of this interface, so that booleans never mix with numbers
     * in overloads. */
    enum Bool { False = 0, True = 1 };

    class List;
    class iterator_;
    class iterator;
    class const_iterator;

    explicit ValueBase(const State* st = nullptr);
    ValueBase(const ValueBase& o);
    ValueBase(ValueBase&& o) noexcept;
    ValueBase& operator=(const ValueBase& o);
    ValueBase& operator=(ValueBase&& o) noexcept;
    virtual ~ValueBase();

    /* Calls a Lua function, resumes a coroutine or calls an item. */
    virtual List call(ValueBase** args, int nargs) const;
    List call(const List& args) const;
    List operator()() const;
    List operator()(const Value& a1) const;
    List operator()(const Value& a1, const Value& a2) const;
    List operator()(const Value& a1, const Value& a2, const Value& a3) const;
    List operator()(const Value& a1, const Value& a2, const Value& a3, const Value& a4) const;
    List operator()(const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5) const;
    List operator()(const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5,
                    const Value& a6) const;

    virtual Ref<Iterator> new_iterator() const;
    virtual double to_number() const;
    virtual bool to_boolean() const;
    virtual String to_string() const;
    virtual String to_string_p(bool quote_string) const;
    virtual Ref<UserData> to_userdata() const;
    virtual Value at(const ValueBase& key) const;
    virtual bool is_empty() const;
    virtual bool is_dead() const;
    virtual ValueType type() const;
    virtual String type_name_u() const;
    virtual int len() const;
    virtual bool support(Operation op) const;
    virtual bool operator<(const ValueBase& o) const;
    virtual bool operator==(const ValueBase& o) const;
    virtual bool operator==(const String& s) const;
    virtual bool operator==(const char* s) const;
    virtual bool operator==(double d) const;
    bool operator==(int i) const { return operator==((double)i); }

    bool is_nil() const { return type() == TNil; }
    String type_name() const;
    static String type_name(ValueType t);
    State* get_state() const;

    /* to_number() truncated toward zero; NaN gives 0 and values out of
     * range saturate. */
    long long to_integer() const;
    operator int() const;
    operator double() const { return to_number(); }
    operator float() const { return (float)to_number(); }
    operator signed char() const;
    operator unsigned char() const;
    operator short() const;
    operator unsigned short() const;
    operator unsigned() const;
    operator long() const;
    operator unsigned long() const;
    operator String() const { return to_string(); }
    operator QString() const { return to_qstring(); }
    QString to_qstring() const { return to_string().to_qstring(); }
    QVariant to_qvariant() const;
    /* A QVariant of the given meta-type, converted by the converter table
     * (invalid for Void). */
    QVariant to_qvariant(int type) const;
    operator QVariant() const { return to_qvariant(); }
    /* The object of an object wrapper item (null once it is gone). */
    QObject* to_qobject() const;
    template <class T>
    T* to_qobject_cast() const;
    Gadget* to_gadget() const;
    template <class T>
    T* to_gadget_cast() const;

    /* Ties this value (a Lua function or a callable item) to a signal of
     * obj, given as a plain signature such as clicked(bool). False when the
     * signal is unknown or the value can not be connected. */
    bool connect(QObject* obj, const char* signal) const;
    bool disconnect(QObject* obj, const char* signal) const;
    QByteArray to_bytecode() const;
    operator Value() const;

    template <class T>
    Ref<T> to_userdata_cast() const;
    template <class L>
    L to_list() const;
    template <class T>
    QList<T> to_qlist() const;

    /* Field reads honour __index and items' index operation. */
    template <class K>
    Value operator[](const K& key) const;
    Value operator[](const char* key) const;
    /* A writable reference to the field (table and key anchored). */
    template <class K>
    ValueRef operator[](const K& key);
    ValueRef operator[](const char* key);

    /* Opens (count > 0) or closes (count < 0) a gap of |count| slots at pos
     * in the array part of a table; len < 0 takes the raw length. */
    void table_shift(int pos, int count, const ValueBase& init, int len = -1) const;

    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;
    const_iterator cbegin() const;
    const_iterator cend() const;

    /* Pushes the value onto L (nil once the State is gone). */
    virtual void push_value(lua_State* L) const = 0;
    /* An anchored copy. */
    virtual Value value() const = 0;
    /* Throws the conversion message for the given target type. */
    [[noreturn]] virtual void convert_error(ValueType target) const;

protected:

    static String to_string_p(State* st, int index, bool quote_string);
    static uint qHash(lua_State* L, int index);
    /* True while the State lives and has not started closing Lua. */
    bool alive() const;
    void check_state() const;
    lua_State* lst() const;
    static double id_counter_inc();

    QPointer<State> _st;

    friend class State;
    friend class Value;
    friend class ValueRef;
    friend class ValueView;
    friend class ValueStack;
    friend class UserData;
    friend class TableIterator;
    friend ZVAPI_EXPORT uint qHash(const ValueBase& v);
    friend ZVAPI_EXPORT QDebug operator<<(QDebug d, const ValueBase& v);
};

ZVAPI_EXPORT uint qHash(const ValueBase& v);
ZVAPI_EXPORT QDebug operator<<(QDebug d, const ValueBase& v);

} // namespace zvs

#endif
