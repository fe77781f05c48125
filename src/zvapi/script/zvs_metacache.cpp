// Member tables of Qt classes and the member defaults. Tables are built on
// first use, bases first, and never rebuilt; everything runs on the
// scripts' thread.
#include "zvs_metacache.h"

#include <QSet>

#include <string.h>

#include "zvs_enum.h"
#include "zvs_method.h"
#include "zvs_objectwrapper.h"
#include "zvs_property.h"
#include "zvs_slot_p.h"
#include "zvs_state.h"

namespace zvs {

meta_cache_t MetaCache::_meta_cache;

namespace {

// Bumped whenever a member is inserted: a name may then denote another
// member, and a replaced member may be gone.
unsigned member_generation = 1;

} // namespace

/* A State's memory of names already looked up: direct-mapped by the
 * address of the Lua string and the meta-object. A short Lua string is
 * unique while it lives, but its address may later serve another string,
 * so a hit also compares the bytes. Each entry anchors the member's shared
 * block. */
struct MemberNameCache {
    static const int size = 64;
    static const int name_max = 32;
    struct Entry {
        const QMetaObject* mo = nullptr;
        const char* key = nullptr;
        size_t len = 0;
        char name[name_max];
        Member* member = nullptr;
        Value block;
    };
    Entry entries[size];
    unsigned generation = 0;

    // Names are short: a plain loop beats a library call.
    static bool same_bytes(const char* a, const char* b, size_t n)
    {
        for (size_t i = 0; i < n; i++)
            if (a[i] != b[i])
                return false;
        return true;
    }
    static int index_of(const QMetaObject* mo, const char* key)
    {
        return (int)((((uintptr_t)key >> 4) ^ ((uintptr_t)mo >> 3)) & (size - 1));
    }
};

void member_name_cache_delete(MemberNameCache* c)
{
    delete c;
}

// ---------------------------------------------------------------- Member

Member::Member(const QMetaObject* mo, int index)
    : _mo(mo), _index(index), _native(false), _method_call(nullptr), _object_call(nullptr), _gadget_call(nullptr)
{
}

Member::Member(const QMetaObject* mo, method_callback call)
    : _mo(mo), _index(-1), _native(true), _method_call(call), _object_call(nullptr), _gadget_call(nullptr)
{
}

Member::Member(const QMetaObject* mo, object_property_callback obj_call, gadget_property_callback gad_call)
    : _mo(mo), _index(-1), _native(true), _method_call(nullptr), _object_call(obj_call), _gadget_call(gad_call)
{
}

bool Member::check_class(const QMetaObject* mo) const
{
    for (; mo; mo = mo->superClass())
        if (qstrcmp(mo->className(), _mo->className()) == 0)
            return true;
    return false;
}

void Member::assign(ObjectWrapper&, const ValueBase&)
{
    throw String("Member: Can not assign a value to the `%' member of the Object.").arg(get_type_name());
}

// Class members never change: every lookup of one in a State may give the
// same block instead of a new one for the collector.
void Member::access(ObjectWrapper&, ValueStack& ret)
{
    ret.push_shared(this);
}

int Member::access_push(ObjectWrapper&, State*, lua_State*, const Value*)
{
    return -1;
}

int Member::push_self(lua_State* L, const Value* block)
{
    if (block) {
        slot::need(L, 1);
        block->push_value(L);
    } else {
        push_ud_shared(L);
    }
    return 1;
}

Value Member::access(ObjectWrapper& w)
{
    return Value(w.get_state(), this);
}

void Member::assign(GadgetWrapper&, const ValueBase&)
{
    throw String("Member: Can not assign a value to the `%' member of the Gadget.").arg(get_type_name());
}

void Member::access(GadgetWrapper&, ValueStack& ret)
{
    ret.push_shared(this);
}

Value Member::access(GadgetWrapper& w)
{
    return Value(w.get_state(), this);
}

// ---------------------------------------------------------------- MetaCache

namespace {

template <class M, class... A>
Ref<Member> new_member(A... a)
{
    return Ref<Member>(Ref<M>::allocated(new M(a...)));
}

// Puts a native member of kind M under name, unless one with the same
// callbacks already stands there: names found before then stay valid.
template <class M, class... Calls>
void insert_native(member_cache_t& cache, const QMetaObject* mo, const String& name, Calls... calls)
{
    const auto it = cache.constFind(name);
    if (it != cache.constEnd() && it.value()->is_native_of(calls...))
        return;
    member_generation++;
    cache.insert(name, new_member<M>(mo, calls...));
}

// A name that clashes with an inherited or earlier name gets the suffix
// once more for each clash.
String unique_name(String name, const QSet<String>& inherited, const member_cache_t& own, const char* suffix)
{
    while (inherited.contains(name) || own.contains(name))
        name += suffix;
    return name;
}

} // namespace

MetaCache::MetaCache(const QMetaObject* mo) : _mo(mo)
{
    QSet<String> inherited;
    for (const QMetaObject* b = mo->superClass(); b; b = b->superClass()) {
        const member_cache_t& t = get_meta(b)._member_cache;
        for (auto it = t.constBegin(); it != t.constEnd(); ++it)
            inherited.insert(it.key());
    }
    for (int i = mo->methodOffset(); i < mo->methodCount(); i++) {
        const QMetaMethod m = mo->method(i);
        if (!m.isValid())
            continue;
        const QByteArray sig = m.methodSignature();
        const int paren = sig.indexOf('(');
        const String name(paren < 0 ? sig : sig.left(paren));
        if (name.isEmpty())
            continue;
        auto it = _member_cache.find(name);
        if (it != _member_cache.end()) {
            Method* method = dynamic_cast<Method*>(it.value().ptr());
            if (method) {
                method->insertMethod(mo, i);
                continue;
            }
        }
        _member_cache.insert(name, new_member<Method>(mo, i));
    }
    for (int i = mo->enumeratorOffset(); i < mo->enumeratorCount(); i++) {
        const QMetaEnum e = mo->enumerator(i);
        if (!e.isValid())
            continue;
        _member_cache.insert(unique_name(e.name(), inherited, _member_cache, "_e"), new_member<Enum>(mo, i));
    }
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); i++) {
        const QMetaProperty p = mo->property(i);
        if (!p.isValid())
            continue;
        _member_cache.insert(unique_name(p.name(), inherited, _member_cache, "_p"), new_member<Property>(mo, i));
    }
}

MetaCache& MetaCache::get_meta(const QMetaObject* mo)
{
    auto it = _meta_cache.find(mo);
    if (it != _meta_cache.end())
        return it.value();
    // Built before it is stored: the constructor builds the bases, which
    // insert themselves first.
    MetaCache c(mo);
    return _meta_cache.insert(mo, c).value();
}

MetaCache& MetaCache::get_meta(const QObject* obj)
{
    return get_meta(obj->metaObject());
}

MetaCache& MetaCache::get_meta(const Gadget* gad)
{
    return get_meta(gad->metaObject());
}

Ref<Member> MetaCache::get_member(const String& name) const
{
    const MetaCache* c = this;
    for (;;) {
        auto it = c->_member_cache.constFind(name);
        if (it != c->_member_cache.constEnd())
            return it.value();
        const QMetaObject* base = c->_mo->superClass();
        if (!base)
            return Ref<Member>();
        c = &get_meta(base);
    }
}

int MetaCache::get_enum_value(const String& key) const
{
    for (const QMetaObject* mo = _mo; mo; mo = mo->superClass()) {
        for (int i = mo->enumeratorOffset(); i < mo->enumeratorCount(); i++) {
            bool ok = false;
            const int v = mo->enumerator(i).keyToValue(key.constData(), &ok);
            if (ok && v >= 0)
                return v;
        }
    }
    return -1;
}

Member* MetaCache::find_member(State* st, lua_State* L, const QMetaObject* mo, int key, const Value** block)
{
    *block = nullptr;
    size_t n = 0;
    const char* s = lua_tolstring(L, key, &n);
    if (!s)
        return nullptr;
    MemberNameCache* c = st->_member_names;
    if (c && c->generation == member_generation) {
        const MemberNameCache::Entry& e = c->entries[MemberNameCache::index_of(mo, s)];
        if (e.key == s && e.mo == mo && e.len == n && MemberNameCache::same_bytes(e.name, s, n)) {
            *block = &e.block;
            return e.member;
        }
    }
    // The member stays alive in its class table, and then in its block.
    Member* m = get_meta(mo).get_member(String(s, (int)n)).ptr();
    if (!m || n >= (size_t)MemberNameCache::name_max)
        return m;
    if (!c)
        c = st->_member_names = new MemberNameCache;
    if (c->generation != member_generation) {
        for (MemberNameCache::Entry& e : c->entries) {
            e.mo = nullptr;
            e.key = nullptr;
            e.member = nullptr;
            e.block = Value();
        }
        c->generation = member_generation;
    }
    MemberNameCache::Entry& e = c->entries[MemberNameCache::index_of(mo, s)];
    // Emptied first: a failure below must not leave a half-written entry.
    e.key = nullptr;
    slot::need(L, 1);
    m->push_ud_shared(L);
    e.block = Value(-1, st);
    lua_pop(L, 1);
    e.mo = mo;
    e.len = n;
    memcpy(e.name, s, n);
    e.member = m;
    e.key = s;
    *block = &e.block;
    return m;
}

void MetaCache::insert_method(const String& name, method_callback call)
{
    insert_native<Method>(_member_cache, _mo, name, call);
}

void MetaCache::insert_property(const String& name, object_property_callback call)
{
    insert_native<Property>(_member_cache, _mo, name, call, (gadget_property_callback) nullptr);
}

void MetaCache::insert_property(const String& name, gadget_property_callback call)
{
    insert_native<Property>(_member_cache, _mo, name, (object_property_callback) nullptr, call);
}

void MetaCache::insert_enum(const QMetaObject* mo)
{
    // Enums this table already took from mo keep their names.
    QSet<int> present;
    for (auto it = _member_cache.constBegin(); it != _member_cache.constEnd(); ++it) {
        const Member* m = it.value().ptr();
        if (!m->is_native() && m->get_meta_object() == mo && dynamic_cast<const Enum*>(m))
            present.insert(m->get_index());
    }
    for (int i = mo->enumeratorOffset(); i < mo->enumeratorCount(); i++) {
        if (present.contains(i))
            continue;
        String name(mo->enumerator(i).name());
        while (_member_cache.contains(name))
            name += "_e";
        member_generation++;
        _member_cache.insert(name, new_member<Enum>(mo, i));
    }
}

} // namespace zvs
