// Class handles: member and enumerator reads on a class, instantiation of
// compiled and script-declared classes, and the declaration of classes from
// scripts with their dynamic meta-objects.
#include "zvs_metaobjectwrapper.h"

#include <QDebug>
#include <QMutex>
#include <private/qmetaobjectbuilder_p.h>
#include <private/qobject_p.h>

#include "zv_trace.h"
#include "zvs_callstorage_p.h"
#include "zvs_metaobjecttable.h"
#include "zvs_state.h"

namespace zvs {

namespace {

// The meta-object of a declared class. It is shared by every instance and
// outlives them all; meta calls on an instance go to the object's own
// qt_metacall, whose members are numbered like the declared super class.
struct DynamicMetaObject : public QAbstractDynamicMetaObject {
    // Takes over mo, the single malloc block that QMetaObjectBuilder::toMetaObject returns, which
    // is why the destructor uses free and not delete.
    explicit DynamicMetaObject(QMetaObject* mo) : _mo(mo)
    {
        if (!_mo)
            zv_assert_bomb("_mo", __FILE__, __LINE__);
        // The copied d still points at the string and method data inside the _mo block, so _mo
        // must live as long as this object.
        d = _mo->d;
        // This is the mark that isDynamicMetaObject looks for. It is set on this copy, while the
        // block behind _mo stays unmarked.
        d.extradata = this;
    }
    ~DynamicMetaObject() override
    {
        qDebug("%s!!!!", "~DynamicMetaObject");
        free(_mo);
    }
    // Qt's base implementation deletes the meta-object along with its object. That would break the
    // other instances sharing this one, so the override must stay empty.
    void objectDestroyed(QObject*) override {}
    int metaCall(QObject* obj, QMetaObject::Call c, int id, void** a) override { return obj->qt_metacall(c, id, a); }
    int metaCall(QMetaObject::Call c, int id, void** a) override
    {
        if (d.static_metacall)
            d.static_metacall(nullptr, c, id, a);
        return -1;
    }
    // Compiled classes leave extradata null, which is how custom() tells them from declared ones.
    // The static_cast to DynamicMetaObject in create_wrapper relies on this test.
    static bool isDynamicMetaObject(const QMetaObject* mo) { return mo && mo->d.extradata != nullptr; }

    QMetaObject* _mo;
};

// Declared classes and their creators live for the rest of the process;
// keeping them in one list leaves them reachable.
struct Declared {
    QList<DynamicMetaObject*> metas;
    QList<Value*> creators;
};

// The list is allocated on the heap and not deleted, so no static destructor frees the
// meta-objects while objects still point at them during shutdown.
Declared& declared()
{
    static Declared* d = new Declared;
    return *d;
}

// The first element of lua_args is the class itself, so {cls, 3, 4} looks for a constructor with
// two parameters. The first one with a matching count is taken without comparing types, and an
// argument that does not convert then throws instead of trying the next. Returns null when no
// count matches.
void* instance_of(const QMetaObject* mo, const ValueBase::List& lua_args)
{
    const int nargs = lua_args.size() - 1;
    for (int i = 0; i < mo->constructorCount(); i++) {
        const QMetaMethod c = mo->constructor(i);
        if (c.parameterCount() != nargs)
            continue;
        // argv[0] is taken by the result, so ZVS_CALL_SLOTS arguments would already write past the
        // array.
        if (nargs >= ZVS_CALL_SLOTS)
            throw String("MetaObjectWrapper: The constructor `%' has more than ten parameters and can not be called.")
                .arg(c.methodSignature());
        if (!mo->d.static_metacall)
            break;
        void* result = nullptr;
        // CreateInstance stores the new object's address through argv[0], and so into result. The
        // arguments follow shifted by one, with parameter k in argv[k + 1].
        void* argv[ZVS_CALL_SLOTS] = {&result};
        // Declared outside the loop because argv points into the converted values, which must stay
        // alive until static_metacall has returned.
        CallStorage storage;
        const QList<QByteArray> types = c.parameterTypes();
        for (int k = 0; k < nargs; k++) {
            const int t = QMetaType::type(types.at(k).constData());
            MetaValue* mv = storage.prepare(t);
            MetaValue::raw_set_object(t, mv->get_data(), lua_args.at(k + 1));
            argv[k + 1] = mv->get_data();
        }
        mo->d.static_metacall(nullptr, QMetaObject::CreateInstance, i, argv);
        return result;
    }
    return nullptr;
}

} // namespace

MetaObjectWrapper::MetaObjectWrapper(const QMetaObject* mo, object_creator creator) : _mo(mo), _creator(creator) {}

MetaObjectWrapper::~MetaObjectWrapper() = default;

const QMetaObject* MetaObjectWrapper::get_source() const
{
    if (!_mo)
        throw String("MetaObjectWrapper: The wrapper has no associated Object.");
    return _mo;
}

bool MetaObjectWrapper::custom() const
{
    return DynamicMetaObject::isDynamicMetaObject(_mo);
}

// Declared classes have to be refused before _creator is looked at: theirs is the address of a Lua
// value, and calling it as a function would crash. The compiled factory takes no arguments, so it
// serves just the case where nothing follows the class, and other calls go through the invokable
// constructors.
void* MetaObjectWrapper::create(const ValueBase::List& lua_args) const
{
    const QMetaObject* mo = get_source();
    if (custom())
        throw String("MetaObjectWrapper: No invokable constructor found to create an object of the `%' class.")
            .arg(mo->className());
    if (_creator && lua_args.size() <= 1)
        return _creator();
    void* p = instance_of(mo, lua_args);
    if (!p)
        throw String("MetaObjectWrapper: No invokable constructor found to create an object of the `%' class.")
            .arg(mo->className());
    return p;
}

Value MetaObjectWrapper::create_wrapper(State* ls, const ValueBase::List& lua_args) const
{
    const QMetaObject* mo = get_source();
    if (!custom()) {
        // Only QObject and zvs::Gadget classes can be told apart; anything
        // else is refused before an instance exists.
        const bool gadget = mo->inherits(&Gadget::staticMetaObject);
        if (!gadget && !mo->inherits(&QObject::staticMetaObject))
            throw String("MetaObjectWrapper: No invokable constructor found to create an object of the `%' class.")
                .arg(mo->className());
        void* p = create(lua_args);
        if (!p)
            throw String("MetaObjectWrapper: No invokable constructor found to create an object of the `%' class.")
                .arg(mo->className());
        if (gadget)
            return Value(ls, static_cast<Gadget*>(p));
        return Value(ls, static_cast<QObject*>(p), true, true);
    }
    if (!_creator)
        throw String("MetaObjectWrapper: No invokable constructor found to create an object of the `%' class.")
            .arg(mo->className());
    // Undoes the cast made in register_meta, where the address of a heap Value was stored in the
    // function pointer.
    const Value* creator = reinterpret_cast<const Value*>(_creator);
    const ValueBase::List rest = lua_args.mid(1);
    const ValueBase::List results = creator->call(rest);
    // A creator that returns nothing is treated as one that returned nil, so both fail at the same
    // cast below.
    const Value first = results.isEmpty() ? Value(ls) : results.first();
    ObjectWrapper::ptr w = first.to_userdata_cast<ObjectWrapper>();
    QObject* obj = w->get_source();
    // Forwarded member calls reach the object's own members by index, which
    // is only sound for the declared super class or a class derived from it.
    if (!obj->metaObject()->inherits(mo->superClass()))
        throw String("MetaObjectWrapper: Does not match '%'.").arg(mo->className());
    QObjectPrivate* od = QObjectPrivate::get(obj);
    if (od->q_ptr != obj)
        zv_assert_bomb("od->q_ptr == obj", __FILE__, __LINE__);
    // From here on obj->metaObject() reports the declared class, which makes its signals visible
    // to connect and emit. The caller gets back the creator's own value and no second wrapper.
    od->metaObject = const_cast<DynamicMetaObject*>(static_cast<const DynamicMetaObject*>(mo));
    return first;
}

// Copies the members of the whole class chain, root class first, so that a member of a derived
// class overwrites one of the same name from its base. Enumerators are not included, and changing
// the table does not affect the class.
Value MetaObjectWrapper::to_table(State* ls) const
{
    const QMetaObject* mo = get_source();
    QList<const QMetaObject*> chain;
    for (const QMetaObject* m = mo; m; m = m->superClass())
        chain.prepend(m);
    Value t = Value::new_table(ls);
    for (const QMetaObject* m : chain) {
        const member_cache_t& members = MetaCache::get_meta(m).get_member_table();
        for (auto it = members.constBegin(); it != members.constEnd(); ++it)
            t[Value(ls, it.key())] = Value(ls, it.value());
    }
    return t;
}

// Builds a class from the optional table fields signals, super, name and creator, registers it
// with ls and returns its handle. Without a creator the class can still be named, but
// create_wrapper refuses to instantiate it.
Value MetaObjectWrapper::register_meta(State* ls, const Value& tbl)
{
    QMetaObjectBuilder builder;
    const Value sigs = tbl["signals"];
    if (!sigs.is_nil()) {
        // Signals are added from the last to the first, so for {"a()", "b()"} the signal b() gets
        // the lower index. Code elsewhere should look them up by signature and not count on the
        // table's order.
        const int n = sigs.len();
        for (int i = n; i >= 1; i--)
            builder.addSignal(sigs[i].to_string());
    }
    const Value super = tbl["super"];
    if (!super.is_nil()) {
        // A super class that has no base of its own, such as QObject, is not passed on, and the
        // builder then keeps its default super class, QObject.
        const QMetaObject* s = super.to_userdata_cast<MetaObjectWrapper>()->get_source();
        if (s->superClass())
            builder.setSuperClass(s);
    }
    const Value name = tbl["name"];
    if (!name.is_nil())
        builder.setClassName(name.to_string());
    Value* creator = nullptr;
    const Value creator_v = tbl["creator"];
    // The copy has to be on the heap because its address travels inside the wrapper as the
    // creator, long after tbl and creator_v are gone.
    if (!creator_v.is_nil())
        creator = new Value(creator_v);
    DynamicMetaObject* dyn = new DynamicMetaObject(builder.toMetaObject());
    declared().metas.append(dyn);
    if (creator)
        declared().creators.append(creator);
    const String cls(dyn->className());
    ls->register_meta(cls, dyn, reinterpret_cast<object_creator>(creator));
    // Must use the same replacement as MetaObjectTable::register_meta, or the lookup misses: class
    // "My::Button" is stored under "My__Button".
    String key = cls;
    key.replace(':', '_');
    MetaObjectTable* t = ls->metaobject_table();
    return Value(ls, UserData::ptr(t->table()->value(key)));
}

// Members are tried before enumerators, so a member hides an enumerator of the same name. A
// negative result from the enumerator lookup counts as not found, and the script then reads an
// empty result instead of getting an error.
void MetaObjectWrapper::meta_index(State*, const ValueBase& key, ValueStack& ret)
{
    const QMetaObject* mo = get_source();
    const String name = key.to_string();
    const MetaCache& c = MetaCache::get_meta(mo);
    Ref<Member> m = c.get_member(name);
    if (m.valid()) {
        ret.push(m);
        return;
    }
    const int v = c.get_enum_value(name);
    if (v >= 0)
        ret.push(v);
    else
        ret.push();
}

Ref<Iterator> MetaObjectWrapper::new_iterator(State* st)
{
    return Ref<Iterator>::allocated(new MetaObjectIterator(st, get_source()));
}

// Gives the class and its direct base as in a C++ declaration, for example "QLabel : public
// QFrame" when both are shown under their Qt names. A root class has no second part.
String MetaObjectWrapper::get_value_str(State* st) const
{
    const QMetaObject* mo = get_source();
    String s = State::shown_name(st, mo->className());
    if (mo->superClass())
        s += String(" : public ") + State::shown_name(st, mo->superClass()->className());
    return s;
}

bool MetaObjectWrapper::support(ValueBase::Operation op) const
{
    return op == ValueBase::OpIndex || op == ValueBase::OpIterate;
}

// The added dot lets completion carry on into the members of the class.
void MetaObjectWrapper::completion_patch(String&, String& entry, int&)
{
    entry += ".";
}

} // namespace zvs
