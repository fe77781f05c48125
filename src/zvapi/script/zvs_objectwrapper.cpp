// Object and gadget wrappers: lookup per State, ownership, key reads and
// writes, naming and parents, Lua functions on signals, and the iterators.
// Runs on the thread of the wrapper's State.
#include "zvs_objectwrapper.h"

#include <QDebug>
#include <QWidget>

#include "zv_trace.h"
#include "zvs_callstorage_p.h"
#include "zvs_slot_p.h"
#include "zvs_state.h"
#include "zvs_wrapper_p.h"

namespace zvs {

namespace {

// Gives each State its own script handle for a native object or gadget, entered by address in the
// State's _whash. Key reads and writes go through meta_index() and meta_newindex(), which choose
// among class members, values stored in _lua_vals and, for objects, children. Signals come back
// through qt_metacall(), which hands them to dispatch() to run the callables listed in _lua_slots.
// The hash's own reference keeps a handle alive after scripts let go; ref_single() or
// obj_destroyed() gives it up, and the destructor undoes whatever registration is left and may
// delete the native side.
const char wrapper_property[] = "zvs_wrapper";

// Base of the wrapper's slot ids: they must start past QObject's own methods, because
// QObject::qt_metacall subtracts this count and leaves the plain signal index.
int qobject_methods()
{
    return QObject::staticMetaObject.methodCount();
}

// Searched by find_wrapper(). A State must be taken out before it dies, since the entries are raw
// pointers that are followed without a check.
QList<State*> states;

// Cuts the five characters of "lua::" because the error text that uses the result writes that
// prefix itself: "lua::number" becomes "number".
String bare_type_name(const ValueBase& v)
{
    String t = v.type_name();
    if (t.startsWith("lua::"))
        t = t.mid(5);
    return t;
}

} // namespace

void live_state_add(State* st)
{
    states.append(st);
}

void live_state_remove(State* st)
{
    states.removeAll(st);
}

const QList<State*>& live_states()
{
    return states;
}

// The index holds for objects of any class, since QObject's methods come first in every
// meta-object; one lookup is therefore enough.
int ObjectWrapper::destroyindex()
{
    static const int index = QObject::staticMetaObject.indexOfSignal("destroyed()");
    return index;
}

// ---------------------------------------------------------------- lookup and lifetime

ObjectWrapper::ObjectWrapper(State* ls, QObject* obj)
    : _ls(ls), _obj(obj), _reparent(false), _delete(obj && obj->parent()), _dying(false)
{
    // A wrapper without an object is never hashed or connected and takes no extra reference, so
    // the destructor has nothing to undo for it.
    if (!obj)
        return;
    // This connection belongs to the wrapper's lifetime, not to Lua: it is how _obj gets cleared
    // before it dangles. The Lua connect and disconnect code must leave it in place.
    if (!QMetaObject::connect(obj, destroyindex(), this, qobject_methods() + destroyindex()))
        zv_assert_bomb("QMetaObject::connect(obj, destroyindex, this, metaObject()->methodCount() + destroyindex)",
                       __FILE__, __LINE__);
    // The hash stores a bare pointer, so the reference it stands for is counted by hand with
    // _inc() and given back later by _drop().
    ls->_whash.insert(obj, this);
    _inc();
    // With several States the last wrapper made overwrites the record. The address is just a hint:
    // find_wrapper() compares it and never follows it.
    obj->setProperty(wrapper_property, QVariant((qlonglong)(quintptr)this));
}

ObjectWrapper::ptr ObjectWrapper::get_wrapper(State* ls, QObject* obj)
{
    if (obj && ls) {
        // The hash holds object and gadget wrappers alike under untyped addresses, so both the
        // kind of wrapper and its _obj are checked before an entry is reused.
        ObjectWrapper* w = dynamic_cast<ObjectWrapper*>(ls->_whash.value(obj));
        if (w && w->_obj == obj)
            return ptr(*w);
    }
    return ptr::allocated(new ObjectWrapper(ls, obj));
}

// The flags are set on an existing wrapper too, so the latest call decides for all holders of it
// in this State.
ObjectWrapper::ptr ObjectWrapper::get_wrapper(State* ls, QObject* obj, bool reparent, bool delete_)
{
    ptr w = get_wrapper(ls, obj);
    w->_reparent = reparent;
    w->_delete = delete_;
    return w;
}

// Prefers the wrapper recorded on the object and otherwise takes the first match in the order of
// the States. If A and B both wrap obj and B is recorded, A's is kept in any until B's is met;
// with B gone, A's is returned.
ObjectWrapper* ObjectWrapper::find_wrapper(QObject* obj)
{
    if (!obj)
        return nullptr;
    const QVariant v = obj->property(wrapper_property);
    void* recorded = v.isValid() ? (void*)(quintptr)v.toLongLong() : nullptr;
    ObjectWrapper* any = nullptr;
    for (State* st : states) {
        UserData* u = st->_whash.value(obj);
        if (!u)
            continue;
        ObjectWrapper* w = dynamic_cast<ObjectWrapper*>(u);
        if (!w || w->_obj != obj)
            continue;
        if ((void*)w == recorded)
            return w;
        if (!any)
            any = w;
    }
    return any;
}

// Gives up the hash's reference, which frees the wrapper once no other is left. While the object
// has a parent the wrapper stays hashed, so stored values and connections are still there when a
// script next reaches the object.
void ObjectWrapper::ref_single()
{
    if (_obj && !_dying && !_obj->parent() && _delete)
        _drop();
}

ObjectWrapper::~ObjectWrapper()
{
    // Must come first: it needs _obj to undo the Qt connections, and the Lua values have to go
    // before the native object is deleted below.
    _lua_disconnect_all();
    _lua_vals.clear();
    if (!_obj)
        return;
    State* ls = _ls.data();
    // The entry is removed if it is this wrapper's own. A missing or foreign entry is accepted
    // just when the State is gone or closed.
    if (ls && ls->_whash.value(_obj) == this)
        ls->_whash.remove(_obj);
    else if (ls && !ls->is_closed())
        zv_assert_bomb("_ls->_whash.remove(_obj)", __FILE__, __LINE__);
    if (!QMetaObject::disconnect(_obj, destroyindex(), this, qobject_methods() + destroyindex()))
        zv_assert_bomb("QMetaObject::disconnect(_obj, destroyindex, this, metaObject()->methodCount() + destroyindex)",
                       __FILE__, __LINE__);
    // The address must not lead a later lookup to this freed wrapper.
    const QVariant rec = _obj->property(wrapper_property);
    if (rec.isValid() && (quintptr)rec.toLongLong() == (quintptr)this)
        _obj->setProperty(wrapper_property, QVariant());
    // A parent would delete the object itself, and one that is emitting destroyed() is already in
    // its destructor; in both cases a delete here would be a second one.
    if (!_dying && !_obj->parent() && _delete) {
        zv_trace_print3(zv_trace_default(), ZV_TRACE_LEVEL_INFO, "~ObjectWrapper", "wrapped object(%p) delete", (void*)_obj);
        QObject* o = _obj;
        // Cleared before the delete, so that valid() is false and get_source() throws if anything
        // asks this wrapper during the object's destruction.
        _obj = nullptr;
        delete o;
    }
}

void ObjectWrapper::release_lua()
{
    // The destroyed() connection and the hash entry stay, so the wrapper still follows the
    // object's lifetime after its Lua values are gone.
    _lua_disconnect_all();
    _lua_vals.clear();
}

void ObjectWrapper::obj_destroyed()
{
    // sender() gives an object just while a signal is being delivered, so this may be called from
    // qt_metacall() but not directly.
    QObject* s = sender();
    if (!s)
        zv_assert_bomb("_obj = sender()", __FILE__, __LINE__);
    _obj = s;
    State* ls = _ls.data();
    if (ls && !ls->_whash.remove(_obj) && !ls->is_closed())
        zv_assert_bomb("_ls->_whash.remove(_obj)", __FILE__, __LINE__);
    _obj = nullptr;
    // Must be the last step: it may free this wrapper. With _obj null, the destructor then skips
    // the hash, the disconnect and the delete.
    _drop();
}

State* ObjectWrapper::get_state() const
{
    return _ls.data();
}

QObject* ObjectWrapper::get_source() const
{
    if (!_obj)
        throw String("ObjectWrapper: The wrapper has no associated QObject.");
    return _obj;
}

// ---------------------------------------------------------------- names and parents

String ObjectWrapper::object_name(State* st, QObject* obj)
{
    // One counter serves all classes and States. If the first unnamed object is shown as Button it
    // is named "Button", and a following Label becomes "Label_2".
    static int count = 0;
    if (obj->objectName().isEmpty()) {
        QString name = State::shown_name(st, obj->metaObject()->className()).to_qstring();
        count++;
        if (count > 1)
            name += QStringLiteral("_%1").arg(count);
        // The name is written to the object, so asking is not free of effects, but later calls and
        // child lookups see the same name.
        obj->setObjectName(name);
    }
    return String(obj->objectName());
}

// Comparing through object_name() gives unnamed children a name as they are passed. Where siblings
// share a name, the first in child order is found.
QObject* ObjectWrapper::get_child(State* st, QObject* obj, const String& name)
{
    const QObjectList children = obj->children();
    for (QObject* c : children)
        if (object_name(st, c) == name)
            return c;
    return nullptr;
}

void ObjectWrapper::reparent(QObject* parent)
{
    if (!_obj)
        zv_assert_bomb("_obj", __FILE__, __LINE__);
    if (!_reparent)
        throw String("ObjectWrapper: Parent change disallowed for the `%' QObject.").arg(object_name(_obj));
    // Checked before anything changes, so a refused parent leaves the object where it was.
    check_parent(parent);
    // Widgets must go through QWidget::setParent, which also updates the window side. A null
    // parent takes this path too and makes the widget a top-level one.
    if (_obj->isWidgetType() && (!parent || parent->isWidgetType()))
        static_cast<QWidget*>(_obj)->setParent(static_cast<QWidget*>(parent));
    else
        _obj->setParent(parent);
}

// An object that became its own ancestor would send Qt's recursive walks
// (findChild, the deletion of children, widget code) round for ever.
void ObjectWrapper::check_parent(QObject* parent)
{
    // The walk starts at the new parent itself, so an object can not be its own parent either.
    // With A over B over C, moving A under C visits C, B, then A and throws; a null parent passes
    // at once.
    for (QObject* o = parent; o; o = o->parent())
        if (o == _obj)
            throw String("ObjectWrapper: Parent change disallowed for the `%' QObject.").arg(object_name(_obj));
}

// ---------------------------------------------------------------- keys

void ObjectWrapper::meta_index(State* ls, const ValueBase& key, ValueStack& ret)
{
    QObject* obj = get_source();
    const String name = key.to_string();
    Ref<Member> m = MetaCache::get_meta(obj).get_member(name);
    if (m.valid()) {
        m->access(*this, ret);
        return;
    }
    // Reached when the class has no such member, so a stored value hides a child of the same name.
    auto it = _lua_vals.constFind(name);
    if (it != _lua_vals.constEnd()) {
        ret.push(it.value());
        return;
    }
    QObject* child = get_child(obj, name);
    if (child) {
        ret.push(get_wrapper(ls, child));
        return;
    }
    ret.push();
}

// Members come before stored values and children, so a member found here
// is what meta_index would find.
int ObjectWrapper::meta_index_push(State* st, lua_State* L, int key)
{
    // The result -1 sends the caller to meta_index(), which throws for a missing object and
    // converts keys of other types to strings.
    if (!_obj || lua_type(L, key) != LUA_TSTRING)
        return -1;
    const Value* block = nullptr;
    Member* m = MetaCache::find_member(st, L, _obj->metaObject(), key, &block);
    return m ? m->access_push(*this, st, L, block) : -1;
}

void ObjectWrapper::meta_newindex(State* ls, const ValueBase& key, const ValueBase& value)
{
    QObject* obj = get_source();
    const String name = key.to_string();
    const bool is_ud = value.type() == ValueBase::TUserData;
    // Children are looked up before members here, the reverse of reading. Assigning to a child's
    // name always detaches that child first or throws.
    QObject* child = get_child(obj, name);
    if (child) {
        ptr cw = get_wrapper(ls, child);
        if (value.is_nil()) {
            // Nil detaches the child but does not delete it here; without a parent its life now
            // depends on the wrapper's delete flag and references.
            cw->reparent(nullptr);
            return;
        }
        if (is_ud) {
            ptr nw = value.to_userdata_cast<ObjectWrapper>();
            QObject* nobj = nw->get_source();
            // Tested before the old child is detached: if the new object is obj or one of its
            // ancestors, the error leaves the old child in place.
            nw->check_parent(obj);
            cw->reparent(nullptr);
            nobj->setObjectName(name.to_qstring());
            nw->reparent(obj);
            return;
        }
        // A plain value replaces the child: control goes on below and stores the value in
        // _lua_vals under the freed name.
        cw->reparent(nullptr);
    } else {
        Ref<Member> m = MetaCache::get_meta(obj).get_member(name);
        if (m.valid()) {
            m->assign(*this, value);
            return;
        }
    }
    auto it = _lua_vals.find(name);
    if (it != _lua_vals.end()) {
        if (value.is_nil()) {
            _lua_vals.erase(it);
            return;
        }
        if (!is_ud) {
            it.value() = Value(ls, value);
            return;
        }
        // Tested before the erase, so an object refused as a child does not cost the script the
        // value stored under that name.
        value.to_userdata_cast<ObjectWrapper>()->check_parent(obj);
        _lua_vals.erase(it);
    }
    // An object is not kept in _lua_vals but becomes a child under the key's name, and later reads
    // find it through get_child().
    if (is_ud) {
        ptr nw = value.to_userdata_cast<ObjectWrapper>();
        QObject* nobj = nw->get_source();
        nw->check_parent(obj);
        nobj->setObjectName(name.to_qstring());
        nw->reparent(obj);
        return;
    }
    _lua_vals.insert(name, Value(ls, value));
}

Ref<Iterator> ObjectWrapper::new_iterator(State* st)
{
    // Called for its exception: a wrapper whose object is gone fails here and not at the first
    // step of the walk.
    get_source();
    return Ref<Iterator>::allocated(new ObjectIterator(st, ptr(*this)));
}

String ObjectWrapper::get_type_name() const
{
    if (!_obj)
        return String();
    return State::shown_name(_ls.data(), _obj->metaObject()->className());
}

String ObjectWrapper::get_value_str(State*) const
{
    if (!_obj)
        return "(null)";
    return String(QString::asprintf("%p", (void*)_obj));
}

bool ObjectWrapper::support(ValueBase::Operation op) const
{
    return op == ValueBase::OpIndex || op == ValueBase::OpNewindex || op == ValueBase::OpIterate;
}

void ObjectWrapper::completion_patch(String&, String& entry, int&)
{
    if (_obj)
        entry += ".";
}

// ---------------------------------------------------------------- signals

void ObjectWrapper::_lua_connect(int sigindex, const Value& value)
{
    QObject* obj = get_source();
    if (value.type() != ValueBase::TFunction && value.type() != ValueBase::TUserData)
        throw String("ObjectWrapper: Can not connect a `lua::%' lua value to a Qt signal.").arg(bare_type_name(value));
    // All callables of a signal share one Qt connection and one list. The list is made after the
    // connection succeeds, so an entry in _lua_slots means that the signal is connected.
    auto it = _lua_slots.find(sigindex);
    if (it == _lua_slots.end()) {
        // The constructor has already connected destroyed(); a second connection would deliver it
        // twice.
        if (sigindex != destroyindex()) {
            if (!QMetaObject::connect(obj, sigindex, this, qobject_methods() + sigindex))
                throw String("ObjectWrapper: Failed to connect the Qt signal to a lua function.");
        }
        it = _lua_slots.insert(sigindex, new QList<Value>());
    }
    // Duplicates are kept: a function connected twice runs twice per emission and takes two calls
    // of _lua_disconnect() to remove.
    it.value()->append(value);
}

bool ObjectWrapper::_lua_disconnect(int sigindex, const Value& value)
{
    auto it = _lua_slots.find(sigindex);
    if (it == _lua_slots.end())
        return false;
    QList<Value>* list = it.value();
    int found = -1;
    for (int i = 0; i < list->size(); i++)
        if (list->at(i) == value) {
            found = i;
            break;
        }
    if (found < 0)
        return false;
    list->removeAt(found);
    // An empty list never stays in the map. The Qt connection goes with the last callable, except
    // that of destroyed(), which obj_destroyed() still needs.
    if (list->isEmpty()) {
        if (sigindex != destroyindex() && _obj) {
            if (!QMetaObject::disconnect(_obj, sigindex, this, qobject_methods() + sigindex))
                zv_assert_bomb("ok", __FILE__, __LINE__);
        }
        _lua_slots.erase(it);
        delete list;
    }
    return true;
}

void ObjectWrapper::_lua_disconnect_all(int sigindex)
{
    auto it = _lua_slots.find(sigindex);
    if (it == _lua_slots.end())
        return;
    if (sigindex != destroyindex() && _obj) {
        if (!QMetaObject::disconnect(_obj, sigindex, this, qobject_methods() + sigindex))
            zv_assert_bomb("ok", __FILE__, __LINE__);
    }
    QList<Value>* list = it.value();
    // Taken out of the map before it is deleted, so the map never points to a freed list while the
    // Values are being released.
    _lua_slots.erase(it);
    delete list;
}

void ObjectWrapper::_lua_disconnect_all()
{
    lua_slots_hash_t lists;
    // The member map is emptied first, so code that runs while the Values are released finds no
    // connections and can not meet a list that is being deleted.
    lists.swap(_lua_slots);
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        if (_obj && it.key() != destroyindex()) {
            if (!QMetaObject::disconnect(_obj, it.key(), this, qobject_methods() + it.key()))
                zv_assert_bomb("ok", __FILE__, __LINE__);
        }
        delete it.value();
    }
}

namespace {

// The conversions of a registered class's pointer take any object or
// gadget. A signal that names the class promises its native receivers one
// of that class, which they use as such, so anything else is refused.
void check_signal_class(State* st, const String& name, int type, const void* data)
{
    // No class means that the parameter is not a pointer to a registered class, and the value
    // needs no check. Otherwise data points to the pointer, not to the object, hence the extra
    // dereference below; null pointers pass.
    const QMetaObject* cls = MetaValue::pointer_class(st, name);
    if (!cls)
        return;
    if (type == QMetaType::QObjectStar) {
        const QObject* o = *static_cast<QObject* const*>(data);
        if (o && !o->metaObject()->inherits(cls))
            throw String("ValueBase: Can not cast this Object to the `%' class.").arg(cls->className());
    } else {
        const Gadget* g = *static_cast<Gadget* const*>(data);
        if (g && !g->metaObject()->inherits(cls))
            throw String("ValueBase: Can not cast this Gadget to the `%' class.").arg(cls->className());
    }
}

} // namespace

void ObjectWrapper::_lua_emit(int sigindex, const ValueBase::List& vl)
{
    QObject* obj = get_source();
    const QMetaMethod m = obj->metaObject()->method(sigindex);
    const QList<QByteArray> types = m.parameterTypes();
    // Slot 0 of argv is for the return value, so a signal with ZVS_CALL_SLOTS parameters would
    // write one place past the end.
    if (types.size() >= ZVS_CALL_SLOTS)
        throw String("ObjectWrapper: The signal `%' has more than ten parameters and can not be emitted.")
            .arg(m.methodSignature());
    // Surplus values are ignored: the loop below converts as many as the signal declares.
    if (vl.size() < types.size())
        throw String("ObjectWrapper: not enough parameters to emit signal.");
    // Owns the converted arguments. argv just points into it, so it must live until activate() has
    // returned.
    CallStorage storage;
    void* argv[ZVS_CALL_SLOTS] = {};
    for (int i = 0; i < types.size(); i++) {
        const int t = MetaValue::type(_ls.data(), types.at(i));
        // A declared signal may name a type Qt does not know: no object of
        // it can be made, and the conversion says why, naming the type.
        if (t <= QMetaType::UnknownType)
            throw String("MetaType: Unsupported conversion from lua type `%' to Qt type `%'.")
                .arg(vl.at(i).type_name_u())
                .arg(types.at(i));
        MetaValue* mv = storage.prepare(t);
        MetaValue::raw_set_object(t, mv->get_data(), vl.at(i));
        check_signal_class(_ls.data(), types.at(i), t, mv->get_data());
        argv[i + 1] = mv->get_data();
    }
    QMetaObject::activate(obj, sigindex, argv);
}

int ObjectWrapper::qt_metacall(QMetaObject::Call c, int id, void** qt_args)
{
    // Leaves the signal's index, or a negative number if QObject handled the call. If QObject has
    // 5 methods, slot id 12 comes back as 7.
    id = QObject::qt_metacall(c, id, qt_args);
    if (id < 0 || c != QMetaObject::InvokeMetaMethod)
        return id;
    // Set before the functions run: if one of them drops the last script reference, ref_single()
    // then keeps the wrapper for obj_destroyed() below, and the object is not deleted twice.
    if (id == destroyindex())
        _dying = true;
    if (_obj) {
        if (const QList<Value>* connected = _lua_slots.value(id))
            dispatch(id, *connected, qt_args);
    }
    // Comes after dispatch(), so functions connected to destroyed() can still reach the object.
    // For other signals the wrapper may be gone by now, and this test reads no member.
    if (id == destroyindex())
        obj_destroyed();
    return -1;
}

// The arguments (this wrapper's block, then the signal's values) and the
// functions connected when the emission starts are put on the Lua stack
// once; Lua functions are called from there, other callables through
// their Values. The wrapper connects only its own object's signals to
// itself, so the sender is not asked for (that takes Qt's connection lock
// on every emission).
void ObjectWrapper::dispatch(int id, const QList<Value>& connected, void** qt_args)
{
    State* ls = _ls.data();
    if (!ls || ls->is_closed())
        return;
    // No exception may pass into Qt's signal code, so errors end here as debug output. A failing
    // function also ends the loop: those after it do not run for this emission.
    try {
        const QMetaMethod m = _obj->metaObject()->method(id);
        const int nparams = m.parameterCount();
        const int nfns = connected.size();
        lua_State* L = ls->get_lua_state();
        slot::Restore restore(L);
        slot::need(L, nfns + nparams + 4);
        // A snapshot: slots may connect or disconnect functions of this
        // signal (connected may be gone once one ran). A function removed
        // meanwhile does not run later in it.
        const int fns = lua_gettop(L) + 1;
        for (const Value& f : connected)
            f.push_value(L);
        // On an empty stack with two functions and one parameter, the functions lie at 1 and 2,
        // the wrapper at 3 and the value at 4. These places stay fixed throughout the loop.
        const int args = fns + nfns;
        // The wrapper must outlive the slots, which may drop the last
        // script reference to it: this block on the stack holds one.
        push_ud_shared(L);
        for (int i = 0; i < nparams; i++) {
            int t = m.parameterType(i);
            // An id that is not in the known metatypes is looked up again by the parameter's type
            // name in this State. The value itself is at i + 1, as qt_args[0] is the return slot.
            if (!metatypes_contains(t))
                t = MetaValue::type(ls, m.parameterTypes().at(i));
            MetaValue::raw_push_object(ls, L, t, qt_args[i + 1]);
        }
        const int nargs = nparams + 1;
        for (int k = 0; k < nfns; k++) {
            const int f = fns + k;
            // The first function needs no test, as no slot of this dispatch has run before it.
            if (k > 0 && !still_connected(L, id, f))
                continue;
            if (lua_type(L, f) != LUA_TFUNCTION) {
                ValueBase::List list;
                for (int i = 0; i < nargs; i++)
                    list.append(Value(args + i, ls));
                Value(f, ls).call(list);
                continue;
            }
            // The handler must lie below the function and its arguments, because lua_pcall removes
            // those and needs the handler's index to stay valid.
            lua_pushcfunction(L, slot::message_handler);
            const int handler = lua_gettop(L);
            lua_pushvalue(L, f);
            for (int i = 0; i < nargs; i++)
                lua_pushvalue(L, args + i);
            if (lua_pcall(L, nargs, 0, handler) != LUA_OK)
                throw slot::pop_error(L);
            // Drops the handler but keeps the functions and arguments for the next round.
            lua_settop(L, handler - 1);
        }
    } catch (const String& e) {
        qDebug().noquote() << "Error executing lua slot:" << QString::fromUtf8(e);
    } catch (const std::exception& e) {
        qDebug().noquote() << "Error executing lua slot:" << e.what();
    } catch (...) {
        qDebug().noquote() << "Error executing lua slot:" << "unknown native exception";
    }
}

bool ObjectWrapper::still_connected(lua_State* L, int sigindex, int fn) const
{
    // The list is fetched anew, because the one dispatch() was given may have been deleted by a
    // slot that removed the last function.
    const QList<Value>* now = _lua_slots.value(sigindex);
    if (!now)
        return false;
    for (const Value& v : *now) {
        v.push_value(L);
        // The pushed value moves the top of the stack, so fn has to be an absolute index, as
        // dispatch() passes it.
        const bool same = slot::equal(L, lua_gettop(L), fn);
        lua_pop(L, 1);
        if (same)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- gadget wrapper

GadgetWrapper::GadgetWrapper(State* ls, Gadget* gad) : _ls(ls), _obj(gad), _delete(gad != nullptr)
{
    if (!gad)
        return;
    ls->_whash.insert(gad, this);
    _inc();
    // Back pointer to the latest wrapper. Wrappers in two States overwrite each other here, which
    // is why the destructor clears it just when it still names itself.
    gad->user_data = this;
}

GadgetWrapper::ptr GadgetWrapper::get_wrapper(State* ls, Gadget* gad)
{
    if (!ls && !gad)
        zv_assert_bomb("ls || gad", __FILE__, __LINE__);
    if (gad && ls) {
        GadgetWrapper* w = dynamic_cast<GadgetWrapper*>(ls->_whash.value(gad));
        if (w && w->_obj == gad)
            return ptr(*w);
    }
    return ptr::allocated(new GadgetWrapper(ls, gad));
}

GadgetWrapper::ptr GadgetWrapper::get_wrapper(State* ls, Gadget* gad, bool delete_)
{
    ptr w = get_wrapper(ls, gad);
    w->_delete = delete_;
    return w;
}

void GadgetWrapper::ref_single()
{
    // Gadgets have no parent to keep them, so the delete flag alone decides; with it off, the hash
    // keeps its reference.
    if (_obj && _delete)
        _drop();
}

GadgetWrapper::~GadgetWrapper()
{
    _lua_vals.clear();
    if (!_obj)
        return;
    State* ls = _ls.data();
    if (ls && ls->_whash.value(_obj) == this)
        ls->_whash.remove(_obj);
    else if (ls && !ls->is_closed())
        zv_assert_bomb("_ls->_whash.remove(get_source())", __FILE__, __LINE__);
    if (_obj->user_data == this)
        _obj->user_data = nullptr;
    if (_delete) {
        zv_trace_print3(zv_trace_default(), ZV_TRACE_LEVEL_INFO, "~GadgetWrapper", "wrapper delete '%p'", (void*)_obj);
        Gadget* g = _obj;
        // Cleared first, so get_source() throws if it is called while the gadget is being deleted.
        _obj = nullptr;
        delete g;
    }
}

State* GadgetWrapper::get_state() const
{
    return _ls.data();
}

Gadget* GadgetWrapper::get_source() const
{
    if (!_obj)
        throw String("GadgetWrapper: The wrapper has no associated Gadget.");
    return _obj;
}

void GadgetWrapper::meta_index(State*, const ValueBase& key, ValueStack& ret)
{
    Gadget* gad = get_source();
    const String name = key.to_string();
    Ref<Member> m = MetaCache::get_meta(gad).get_member(name);
    if (m.valid()) {
        m->access(*this, ret);
        return;
    }
    auto it = _lua_vals.constFind(name);
    if (it != _lua_vals.constEnd())
        ret.push(it.value());
    else
        ret.push();
}

void GadgetWrapper::meta_newindex(State* ls, const ValueBase& key, const ValueBase& value)
{
    Gadget* gad = get_source();
    const String name = key.to_string();
    Ref<Member> m = MetaCache::get_meta(gad).get_member(name);
    if (m.valid()) {
        m->assign(*this, value);
        return;
    }
    // Objects and gadgets are stored here like other values, since a gadget has no children to
    // move them to.
    auto it = _lua_vals.find(name);
    if (it != _lua_vals.end()) {
        if (value.is_nil())
            _lua_vals.erase(it);
        else
            it.value() = Value(ls, value);
        return;
    }
    _lua_vals.insert(name, Value(ls, value));
}

Ref<Iterator> GadgetWrapper::new_iterator(State* st)
{
    get_source();
    return Ref<Iterator>::allocated(new GadgetIterator<GadgetWrapper>(st, ptr(*this)));
}

String GadgetWrapper::get_type_name() const
{
    if (!_obj)
        return String();
    return State::shown_name(_ls.data(), _obj->metaObject()->className());
}

String GadgetWrapper::get_value_str(State*) const
{
    if (!_obj)
        return "(deleted)";
    return String(QString::asprintf("%p", (void*)_obj));
}

bool GadgetWrapper::support(ValueBase::Operation op) const
{
    return op == ValueBase::OpIndex || op == ValueBase::OpNewindex || op == ValueBase::OpIterate;
}

void GadgetWrapper::completion_patch(String&, String& entry, int&)
{
    if (_obj)
        entry += ".";
}

// ---------------------------------------------------------------- iterators

namespace {

// The two overloads let the one iterator template serve both wrappers; get_source() throws here if
// the native side is gone.
const QMetaObject* source_meta(ObjectWrapper& w)
{
    return w.get_source()->metaObject();
}

const QMetaObject* source_meta(GadgetWrapper& w)
{
    return w.get_source()->metaObject();
}

} // namespace

// The reference in _ow keeps the wrapper alive during the walk, though its object may still die.
template <class T>
GadgetIterator<T>::GadgetIterator(State* ls, const Ref<T, T>& ow)
    : MetaObjectIterator(ls, source_meta(*ow)), _ow(ow), _names(ow->_lua_vals.keys()), _lit(0)
{
}

template <class T>
bool GadgetIterator<T>::more() const
{
    return _lit < _names.size() || MetaObjectIterator::more();
}

template <class T>
void GadgetIterator<T>::next()
{
    // With two stored names, _lit goes 0, 1, 2 and then stays; from there on the calls advance the
    // class members.
    if (_lit < _names.size())
        _lit++;
    else
        MetaObjectIterator::next();
}

template <class T>
Value GadgetIterator<T>::get_key() const
{
    if (_lit < _names.size())
        return Value(_ls.data(), _names.at(_lit));
    return MetaObjectIterator::get_key();
}

template <class T>
Value GadgetIterator<T>::get_value() const
{
    if (_lit < _names.size()) {
        auto it = _ow->_lua_vals.constFind(_names.at(_lit));
        return it == _ow->_lua_vals.constEnd() ? Value(_ls.data()) : it.value();
    }
    return MetaObjectIterator::get_value();
}

// The template's bodies are in this file alone, so both uses must be instantiated here for other
// files to link.
template class GadgetIterator<GadgetWrapper>;
template class GadgetIterator<ObjectWrapper>;

ObjectIterator::ObjectIterator(State* ls, const ObjectWrapper::ptr& ow) : GadgetIterator<ObjectWrapper>(ls, ow), _child_id(0)
{
}

bool ObjectIterator::children_left() const
{
    // Reads the current child list at each step, not a snapshot, and throws if the object has died
    // since the last one.
    return _child_id < _ow->get_source()->children().size();
}

bool ObjectIterator::more() const
{
    return children_left() || GadgetIterator<ObjectWrapper>::more();
}

void ObjectIterator::next()
{
    if (children_left())
        _child_id++;
    else
        GadgetIterator<ObjectWrapper>::next();
}

Value ObjectIterator::get_key() const
{
    // Unnamed children get a name here, so each key is a string that is not empty.
    if (children_left())
        return Value(_ls.data(), ObjectWrapper::object_name(_ls.data(), _ow->get_source()->children().at(_child_id)));
    return GadgetIterator<ObjectWrapper>::get_key();
}

Value ObjectIterator::get_value() const
{
    if (children_left())
        return Value(_ls.data(), _ow->get_source()->children().at(_child_id));
    return GadgetIterator<ObjectWrapper>::get_value();
}

} // namespace zvs
