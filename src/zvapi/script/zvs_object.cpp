// zvs::Gadget, and zvs::Object with the forwarding of events to script
// handlers. Events are offered on the thread that delivers them, which
// must be the thread of the handler's State.
#include "zvs_object.h"

#include <QDropEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVector>

#include "zvs_metavalue.h"
#include "zvs_objectwrapper.h"
#include "zvs_state.h"

namespace zvs {

// Offers Qt events to script handlers and lets a handler pass the event back to Qt. Object::event
// hands each event to lua_event, which looks up a handler through the object's wrapper and calls
// it with the object and a table describing the event. While that call runs, a list shared by all
// objects records the event. Object::handler trusts a pointer coming back from a script only if it
// is in that list.
Gadget::~Gadget() = default;

namespace {

// Invokable methods that take a zvs::Value* (Object::handler) receive the
// script value through this converter. The value is held here only for
// the duration of the call that converted it.
class value_star_convert_t : public MetaType<Value*> {
public:
    value_star_convert_t() : MetaType<Value*>("zvs::Value*") {}
    Value qt2lua(State* st, Value* const* data) override { return *data ? Value(st, **data) : Value(st); }
    bool lua2qt(Value** data, const ValueBase& v) override
    {
        // The pointer given out leads to this one member, so the next conversion overwrites what
        // it points to. A callee must take what it needs before running anything that may convert
        // again.
        held = v.value();
        *data = &held;
        return true;
    }
    Value held;
};

// Constructing this object enters the converter in the table; nothing here refers to it by name.
value_star_convert_t value_star_convert_target;

// The events being offered to each object right now, innermost last; only
// these may be handed back to Object::handler.
QHash<QObject*, QVector<QEvent*>>& offered()
{
    static QHash<QObject*, QVector<QEvent*>> h;
    return h;
}

// Scope guard around one handler call; it also removes the entry when the handler throws. Nested
// offers to one object stack up: a Hide during a KeyPress gives [KeyPress, Hide], and the end of
// the inner call leaves [KeyPress].
class Offered {
public:
    Offered(QObject* obj, QEvent* e) : _obj(obj) { offered()[obj].append(e); }
    ~Offered()
    {
        // The object serves only as a key and is not dereferenced, so this works even if the
        // handler deleted it.
        auto it = offered().find(_obj);
        if (it == offered().end())
            return;
        it.value().removeLast();
        if (it.value().isEmpty())
            offered().erase(it);
    }

private:
    QObject* _obj;
};

const char* handler_name(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress: return "MouseButtonPress";
    case QEvent::MouseButtonRelease: return "MouseButtonRelease";
    case QEvent::MouseButtonDblClick: return "MouseButtonDblClick";
    case QEvent::MouseMove: return "MouseMove";
    case QEvent::KeyPress: return "KeyPress";
    case QEvent::KeyRelease: return "KeyRelease";
    case QEvent::FocusIn: return "FocusIn";
    case QEvent::FocusOut: return "FocusOut";
    case QEvent::Enter: return "Enter";
    case QEvent::Leave: return "Leave";
    case QEvent::Paint: return "Paint";
    case QEvent::Move: return "Move";
    case QEvent::Resize: return "Resize";
    case QEvent::Show: return "Show";
    case QEvent::Hide: return "Hide";
    case QEvent::Close: return "Close";
    case QEvent::Wheel: return "Wheel";
    case QEvent::DragEnter: return "DragEnter";
    case QEvent::DragMove: return "DragMove";
    case QEvent::DragLeave: return "DragLeave";
    case QEvent::Drop: return "Drop";
    case QEvent::ContextMenu: return "ContextMenu";
    default: return nullptr;
    }
}

void fill_event_table(State* st, Value& t, QEvent* e)
{
    t["event"] = Value(st, static_cast<void*>(e));
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        QMouseEvent* m = static_cast<QMouseEvent*>(e);
        // A mask of the buttons still down: left (1) and right (2) together give 3.
        t["buttons"] = Value(st, (int)m->buttons());
        t["x"] = Value(st, m->x());
        t["y"] = Value(st, m->y());
        t["globalX"] = Value(st, m->globalX());
        t["globalY"] = Value(st, m->globalY());
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        t["key"] = Value(st, static_cast<QKeyEvent*>(e)->key());
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Drag enter and move events derive from QDropEvent, so one cast serves all three.
        // DragLeave does not, and gets only the event field.
        QDropEvent* d = static_cast<QDropEvent*>(e);
        t["x"] = Value(st, d->pos().x());
        t["y"] = Value(st, d->pos().y());
        t["source"] = Value(st, d->source());
        break;
    }
    default:
        break;
    }
}

} // namespace

Object::Object(QObject* parent) : QObject(parent) {}

Object::Object() : QObject(nullptr) {}

bool Object::event(QEvent* e)
{
    // A handler that already passed the event to handler() must return true, or QObject::event
    // processes it a second time.
    if (lua_event(this, e))
        return true;
    return QObject::event(e);
}

bool Object::lua_event(QObject* obj, QEvent* e)
{
    const char* name = handler_name(e->type());
    if (!name)
        return false;
    ObjectWrapper* w = ObjectWrapper::find_wrapper(obj);
    if (!w)
        return false;
    State* st = w->get_state();
    if (!st || st->is_closed())
        return false;
    // Keeps the wrapper while the handler runs, whatever the script does.
    ObjectWrapper::ptr keep(*w);
    // Exceptions end here so that none unwinds through Qt's event dispatch.
    try {
        const Value self(st, static_cast<UserData*>(w));
        const Value h = w->meta_index(st, Value(st, name));
        if (h.is_nil())
            return false;
        Value t = Value::new_table(st);
        fill_event_table(st, t, e);
        // Accepted before the call, whatever the handler returns: without acceptance Qt sends a
        // widget no DragMove or Drop.
        if (e->type() == QEvent::DragEnter)
            e->accept();
        Offered offered_now(obj, e);
        const ValueBase::List r = h(self, t);
        return !r.isEmpty() && r.first().to_boolean();
    } catch (const String& msg) {
        emit st->error(QString::fromUtf8(msg));
    } catch (const std::exception& ex) {
        emit st->error(QString::fromUtf8(ex.what()));
    } catch (...) {
        emit st->error(QStringLiteral("Object: Unknown exception in an event handler."));
    }
    return false;
}

bool Object::handler(Value* e)
{
    QEvent* ev = nullptr;
    if (e && e->get_state() && !e->get_state()->is_closed()) {
        const Value field = e->type() == ValueBase::TTable ? (*static_cast<const ValueBase*>(e))["event"] : Value();
        lua_State* L = e->get_state()->get_lua_state();
        field.push_value(L);
        ev = lua_type(L, -1) == LUA_TLIGHTUSERDATA ? static_cast<QEvent*>(lua_touserdata(L, -1)) : nullptr;
        lua_pop(L, 1);
    }
    // Cleared once the pointer is read and before any throw or nested event, so the converter's
    // shared value does not keep the table.
    if (e)
        *e = Value();
    auto it = offered().constFind(this);
    // Compares addresses only, so a stale pointer kept by a script is refused without being read.
    // During nested offers the outer events still pass.
    if (!ev || it == offered().constEnd() || !it.value().contains(ev))
        throw String("Object: handler() takes only the event being offered to this object.");
    // Qualified on purpose: a virtual event() call would offer the event to the same handler
    // again, without end.
    return QObject::event(ev);
}

} // namespace zvs
