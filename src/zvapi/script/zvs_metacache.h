/* The member tables of Qt classes: for each QMetaObject, script name to one
 * member object (a method with its overloads, a property or an enum). A
 * class's table holds only its own members and is built on first use;
 * lookups walk up the class chain. Tables also take native members:
 * callbacks that act as methods or properties, and enums of another
 * meta-object.
 *
 * Tables live until the library is unloaded; every meta-object given to
 * them must stay valid that long. One thread (the scripts' GUI thread)
 * uses them; nothing is locked. */
#ifndef ZVS_METACACHE_H
#define ZVS_METACACHE_H

#include <QHash>
#include <QMap>
#include <QMetaObject>

#include "zvs_valuestack.h"

namespace zvs {

class ObjectWrapper;
class GadgetWrapper;
class Member;
struct MemberNameCache;
void member_name_cache_delete(MemberNameCache* c);

typedef ValueBase::List (*method_callback)(State* st, const ValueBase::List& args);
typedef void (*object_property_callback)(ObjectWrapper& w, QMetaObject::Call call, Value& v);
typedef void (*gadget_property_callback)(GadgetWrapper& w, QMetaObject::Call call, Value& v);

/* A script-visible class member. Its index field is tagged: either an
 * absolute index into _mo's methods, properties or enumerators, or a native
 * callback, never read one as the other. */
class ZVAPI_EXPORT Member : public UserData {
public:
    Member(const QMetaObject* mo, int index);
    Member(const QMetaObject* mo, method_callback call);
    Member(const QMetaObject* mo, object_property_callback obj_call, gadget_property_callback gad_call);

    bool is_native() const { return _native; }
    /* True when this member is the native method (property) of that
     * callback (callbacks). */
    bool is_native_of(method_callback call) const { return _native && _method_call == call; }
    bool is_native_of(object_property_callback obj_call, gadget_property_callback gad_call) const
    {
        return _native && !_method_call && _object_call == obj_call && _gadget_call == gad_call;
    }
    int get_index() const { return _index; }
    const QMetaObject* get_meta_object() const { return _mo; }
    /* True when mo or one of its bases has _mo's class name. */
    bool check_class(const QMetaObject* mo) const;

    virtual void assign(ObjectWrapper& w, const ValueBase& v);
    virtual void access(ObjectWrapper& w, ValueStack& ret);
    virtual Value access(ObjectWrapper& w);
    virtual void assign(GadgetWrapper& w, const ValueBase& v);
    virtual void access(GadgetWrapper& w, ValueStack& ret);
    virtual Value access(GadgetWrapper& w);
    /* access() pushing its result straight onto L (block: the member's
     * anchored shared block, when known); -1, with nothing pushed, when
     * access() is to be used. */
    virtual int access_push(ObjectWrapper& w, State* st, lua_State* L, const Value* block);

protected:
    /* Pushes the member itself: its anchored shared block when known, else
     * the shared block found or made for it; returns 1. */
    int push_self(lua_State* L, const Value* block);

    const QMetaObject* _mo;
    int _index;
    bool _native;
    method_callback _method_call;
    object_property_callback _object_call;
    gadget_property_callback _gadget_call;
};

typedef QMap<String, Ref<Member>> member_cache_t;
class MetaCache;
typedef QHash<const QMetaObject*, MetaCache> meta_cache_t;

class ZVAPI_EXPORT MetaCache {
public:
    MetaCache() : _mo(nullptr) {}
    explicit MetaCache(const QMetaObject* mo);

    static MetaCache& get_meta(const QMetaObject* mo);
    static MetaCache& get_meta(const QObject* obj);
    static MetaCache& get_meta(const Gadget* gad);

    /* The member of this class or its nearest base that has the name; a
     * null reference when none has it. */
    Ref<Member> get_member(const String& name) const;
    /* The value of an enumerator key of this class or a base; -1 when no
     * enumeration has the key with a value of 0 or more. */
    int get_enum_value(const String& key) const;
    const member_cache_t& get_member_table() const { return _member_cache; }
    const QMetaObject* get_meta_object() const { return _mo; }

    /* Native members replace a member of the same name; inserting the
     * same callback again, or enums already taken from mo, changes
     * nothing, so names found before stay valid and no enum is copied
     * under a second name. */
    void insert_method(const String& name, method_callback call);
    void insert_property(const String& name, object_property_callback call);
    void insert_property(const String& name, gadget_property_callback call);
    void insert_enum(const QMetaObject* mo);

    /* The member that the string at index key of L names on instances of
     * mo, or null. Names found once are remembered per State, so that a
     * repeated lookup costs no native string; block then gives the
     * member's shared block, anchored (null when the name was not kept).
     * Changing a member anywhere makes every State forget its names. */
    static Member* find_member(State* st, lua_State* L, const QMetaObject* mo, int key, const Value** block);

    static meta_cache_t _meta_cache;

private:
    member_cache_t _member_cache;
    const QMetaObject* _mo;
};

} // namespace zvs

#endif
