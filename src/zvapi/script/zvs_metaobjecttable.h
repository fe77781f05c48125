/* zvs::MetaObjectTable: the classes that scripts of one State can name
 * (zv.meta). Script name to the class's wrapper, and class name to script
 * name. A fresh table holds "ZV", the Qt namespace. Making a table also
 * gives every QObject the script members parent, children, emit, connect,
 * disconnect, findChild and tr, and every QWidget waitShowed. */
#ifndef ZVS_METAOBJECTTABLE_H
#define ZVS_METAOBJECTTABLE_H

#include <QObject>

#include "zvs_entry.h"
#include "zvs_hashproxy.h"
#include "zvs_metaobjectwrapper.h"

namespace zvs {

typedef QMap<String, MetaObjectWrapper::ptr> metaobject_table_t;
typedef QMap<String, String> metaobject_names_t;

class ZVAPI_EXPORT MetaObjectTable : public QHashProxyRo<metaobject_table_t>, public QObject {
public:
    explicit MetaObjectTable(State* ls);
    ~MetaObjectTable() override;

    /* False (with the warning "meta name existed!") when the class is
     * registered already, or when the name's entry is still referenced by
     * scripts. Every ':' of the name becomes '_'. */
    bool register_meta(const String& name, const QMetaObject* mo, MetaObjectWrapper::object_creator creator);
    metaobject_table_t* table() { return &_mo_table; }
    metaobject_names_t* names() { return &_mo_names; }

    String get_type_name() const override;

private:
    metaobject_table_t _mo_table;
    metaobject_names_t _mo_names;
    [[maybe_unused]] State* _ls;
};

/* Function objects of the object members (not part of the zv table). */
ZVS_DECLARE_FUNCTION(__Function_children)
ZVS_DECLARE_FUNCTION(__Function_emit)
ZVS_DECLARE_FUNCTION(__Function_connect)
ZVS_DECLARE_FUNCTION(__Function_disconnect)
ZVS_DECLARE_FUNCTION(__Function_findChild)
ZVS_DECLARE_FUNCTION(__Function_tr)

ZVAPI_EXPORT ValueBase::List zvs_object_children(State* st, const ValueBase::List& args);
ZVAPI_EXPORT ValueBase::List zvs_object_emit(State* st, const ValueBase::List& args);
ZVAPI_EXPORT ValueBase::List zvs_object_connect(State* st, const ValueBase::List& args);
ZVAPI_EXPORT ValueBase::List zvs_object_disconnect(State* st, const ValueBase::List& args);
ZVAPI_EXPORT ValueBase::List zvs_object_find_child(State* st, const ValueBase::List& args);
ZVAPI_EXPORT ValueBase::List zvs_object_tr(State* st, const ValueBase::List& args);
ZVAPI_EXPORT ValueBase::List zvs_widget_waitShowed(State* st, const ValueBase::List& args);
ZVAPI_EXPORT void zvs_object_parent(ObjectWrapper& w, QMetaObject::Call call, Value& v);

} // namespace zvs

#endif
