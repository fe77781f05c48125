/* Plug-ins: separately built Qt plug-ins that add native functions for
 * scripts. zv.plugin("name") loads name.so from one of the application's
 * library paths (never through the system loader's own search), lets the
 * root object register its members into a new zvs::Plugin and hands that
 * to the script as a read-only table of members.
 *
 * Members count their references on the Plugin, so a script that keeps one
 * member keeps the Plugin, its members and the loaded file alive. */
#ifndef ZVS_PLUGIN_H
#define ZVS_PLUGIN_H

#include <QPluginLoader>

#include "zvs_hashproxy.h"

namespace zvs {

class Plugin;

class ZVAPI_EXPORT PluginInterface {
public:
    virtual ~PluginInterface();
    /* Creates each member on the heap (the Plugin deletes them) and
     * registers it with Function::register_(plugin, name). */
    virtual void register_members(Plugin& plugin) = 0;
};

typedef QMap<String, UserData*> plugin_map_t;

class ZVAPI_EXPORT Plugin : public QHashProxyRo<plugin_map_t> {
public:
    class ZVAPI_EXPORT Loader : public QPluginLoader, public UserData {
    public:
        /* Loads the file (an absolute path) or throws. */
        explicit Loader(const String& filename);
        ~Loader() override;
    };

    /* Loads filename and registers the plug-in's members; throws the
     * loader's message or the plug-in's own error, after deleting any
     * member registered before it. */
    explicit Plugin(const String& filename);
    ~Plugin() override;

    template <class IF>
    IF* api() const
    {
        return qobject_cast<IF*>(_loader->instance());
    }
    /* Stores member under name; the Plugin owns it from now on. */
    void insert_member(const String& name, UserData* member);

    static const String& get_plugin_ext();
    /* The absolute path of name + extension in the application's library
     * paths; throws for names with a path in them and for missing files. */
    static String find_plugin(const String& name);

protected:
    void completion_patch(String& path, String& entry, int& cursor_offset) override;

private:
    void delete_members();

    plugin_map_t _map;
    Ref<Loader> _loader;
};

} // namespace zvs

Q_DECLARE_INTERFACE(zvs::PluginInterface, "zvs.PluginInterface/2.0")

#endif
