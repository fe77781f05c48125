/* zvs::ObjectWrapper: the script-side handle of one QObject, and
 * zvs::GadgetWrapper, that of one gadget (zvs::Gadget).
 *
 * Each State has at most one wrapper per object, kept in the State's
 * wrapper hash, which holds one reference on it; Lua values of one State
 * never reach another through a shared wrapper. An object wrapper learns of
 * the object's destruction through destroyed(); it deletes the object only
 * when scripts drop it while it has no parent and its delete flag is set. A
 * gadget wrapper owns its gadget unless told otherwise.
 *
 * The object wrapper is also the receiver of the object's signals that Lua
 * functions are connected to: its slot number for a signal is QObject's
 * method count plus the signal's index, and qt_metacall runs the functions
 * (on the wrapper's thread; other threads' signals arrive queued). */
#ifndef ZVS_OBJECTWRAPPER_H
#define ZVS_OBJECTWRAPPER_H

#include <QHash>
#include <QMap>
#include <QObject>

#include "zvs_enum.h"
#include "zvs_object.h"

namespace zvs {

typedef QHash<String, Value> lua_vals_hash_t;

class ZVAPI_EXPORT ObjectWrapper : public UserData, public QObject {
public:
    typedef Ref<ObjectWrapper, ObjectWrapper> ptr;
    typedef QMap<int, QList<Value>*> lua_slots_hash_t;

    static ptr get_wrapper(State* ls, QObject* obj);
    static ptr get_wrapper(State* ls, QObject* obj, bool reparent, bool delete_);
    /* The wrapper that some live State has for obj (the one recorded on
     * the object when it is still valid); null when scripts never saw it. */
    static ObjectWrapper* find_wrapper(QObject* obj);

    ~ObjectWrapper() override;

    void set_reparent(bool r) { _reparent = r; }
    void set_delete(bool d) { _delete = d; }
    QObject* get_source() const;
    bool valid() const { return _obj != nullptr; }
    State* get_state() const;
    QObject* wrapped_object() const override { return _obj; }

    static String object_name(State* st, QObject* obj);
    String object_name(QObject* obj) { return object_name(get_state(), obj); }
    static QObject* get_child(State* st, QObject* obj, const String& name);
    QObject* get_child(QObject* obj, const String& name) { return get_child(get_state(), obj, name); }
    void reparent(QObject* parent);

    void _lua_connect(int sigindex, const Value& value);
    bool _lua_disconnect(int sigindex, const Value& value);
    void _lua_disconnect_all(int sigindex);
    void _lua_disconnect_all();
    void _lua_emit(int sigindex, const ValueBase::List& vl);
    /* Lets go of every Lua value (connections and stored values) while the
     * Lua state is still open; the State calls it before closing Lua. */
    void release_lua();

    void meta_index(State* st, const ValueBase& key, ValueStack& ret) override;
    using UserData::meta_index;
    /* Class members named by a string key; everything else (stored
     * values, children, errors) takes meta_index. */
    int meta_index_push(State* st, lua_State* L, int key) override;
    void meta_newindex(State* st, const ValueBase& key, const ValueBase& value) override;
    Ref<Iterator> new_iterator(State* st) override;
    String get_type_name() const override;
    String get_value_str(State* st) const override;
    bool support(ValueBase::Operation op) const override;

    int qt_metacall(QMetaObject::Call c, int id, void** qt_args) override;

    static int destroyindex();

protected:
    void ref_single() override;
    void completion_patch(String& path, String& entry, int& cursor_offset) override;

private:
    ObjectWrapper(State* ls, QObject* obj);
    /* Throws the parent error when parent is the object or one of its
     * descendants. */
    void check_parent(QObject* parent);
    void obj_destroyed();
    void dispatch(int id, const QList<Value>& connected, void** qt_args);
    /* True while the value at fn of L is among the functions connected to
     * the signal. */
    bool still_connected(lua_State* L, int sigindex, int fn) const;

    lua_slots_hash_t _lua_slots;
    lua_vals_hash_t _lua_vals;
    QPointer<State> _ls;
    QObject* _obj;
    bool _reparent;
    bool _delete;
    /* The object is emitting destroyed(): it must not be deleted again. */
    bool _dying;

    template <class T>
    friend class GadgetIterator;
    friend class ObjectIterator;
};

class ZVAPI_EXPORT GadgetWrapper : public UserData {
public:
    typedef Ref<GadgetWrapper, GadgetWrapper> ptr;

    static ptr get_wrapper(State* ls, Gadget* gad);
    static ptr get_wrapper(State* ls, Gadget* gad, bool delete_);

    ~GadgetWrapper() override;

    void set_delete(bool d) { _delete = d; }
    Gadget* get_source() const;
    bool valid() const { return _obj != nullptr; }
    State* get_state() const;
    void release_lua() { _lua_vals.clear(); }

    void meta_index(State* st, const ValueBase& key, ValueStack& ret) override;
    using UserData::meta_index;
    void meta_newindex(State* st, const ValueBase& key, const ValueBase& value) override;
    Ref<Iterator> new_iterator(State* st) override;
    String get_type_name() const override;
    String get_value_str(State* st) const override;
    bool support(ValueBase::Operation op) const override;

protected:
    void ref_single() override;
    void completion_patch(String& path, String& entry, int& cursor_offset) override;

private:
    GadgetWrapper(State* ls, Gadget* gad);

    lua_vals_hash_t _lua_vals;
    QPointer<State> _ls;
    Gadget* _obj;
    bool _delete;

    template <class T>
    friend class GadgetIterator;
};

/* Iteration over a wrapper: for an object its children, then the values
 * scripts stored on it, then the members of its class; for a gadget the
 * stored values, then the members. The stored names are taken as a
 * snapshot when the iterator is made, so storing or removing values during
 * the walk is safe (a removed name then reads as nil). */
template <class T>
class GadgetIterator : public MetaObjectIterator {
public:
    GadgetIterator(State* ls, const Ref<T, T>& ow);
    bool more() const override;
    void next() override;
    Value get_key() const override;
    Value get_value() const override;

protected:
    Ref<T, T> _ow;
    QList<String> _names;
    int _lit;
};

class ZVAPI_EXPORT ObjectIterator : public GadgetIterator<ObjectWrapper> {
public:
    ObjectIterator(State* ls, const ObjectWrapper::ptr& ow);
    bool more() const override;
    void next() override;
    Value get_key() const override;
    Value get_value() const override;

private:
    bool children_left() const;
    int _child_id;
};

} // namespace zvs

#endif
