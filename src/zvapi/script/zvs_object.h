/* Small bases that native classes derive from to fit the script host.
 *
 * zvs::Gadget: the base of value types (Q_GADGET classes) that scripts reach
 * through gadget wrappers. Its virtual metaObject() tells the host the most
 * derived class of any gadget it is given; user_data links the gadget to
 * its wrapper.
 *
 * zvs::Object: a QObject whose events are offered to script handlers first.
 * Any QObject subclass can do the same from its own event() through the
 * public lua_event().
 *
 * zvs::SizePolicy only declares the enumeration of widget size policies. */
#ifndef ZVS_OBJECT_H
#define ZVS_OBJECT_H

#include <QObject>

#include "zv_type.h"

class QEvent;

namespace zvs {

class Value;

class ZVAPI_EXPORT Gadget {
    Q_GADGET
public:
    Gadget() : user_data(nullptr) {}
    Gadget(const Gadget&) : user_data(nullptr) {}
    Gadget& operator=(const Gadget&) { return *this; }
    virtual const QMetaObject* metaObject() const = 0;
    virtual ~Gadget();

    /* The wrapper that scripts see this gadget through; null until the
     * first wrapping. */
    void* user_data;
};

class ZVAPI_EXPORT Object : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Object(QObject* parent);
    Q_INVOKABLE Object();

    /* Offers e to the script handler of obj (a field of obj named after the
     * event type). True when a handler took the event. Errors of the handler
     * are reported on its State's error signal; the event then counts as not
     * handled. */
    static bool lua_event(QObject* obj, QEvent* e);

protected:
    bool event(QEvent* e) override;
    /* For script handlers that decline an event: QObject's own processing of
     * the event in e.event, which must be the event being offered to this
     * object right now. */
    Q_INVOKABLE bool handler(zvs::Value* e);
};

class ZVAPI_EXPORT SizePolicy : public QObject {
    Q_OBJECT
public:
    enum Policy {
        Fixed = 0,
        Minimum = 1,
        Maximum = 4,
        Preferred = 5,
        Expanding = 7,
        MinimumExpanding = 3,
        Ignored = 13
    };
    Q_ENUM(Policy)
};

} // namespace zvs

Q_DECLARE_METATYPE(zvs::Gadget*)

#endif
