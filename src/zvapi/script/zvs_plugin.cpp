// Loading plug-ins: file lookup in the application's library paths, the
// loader, member registration and ownership.
#include "zvs_plugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "zvs_entry.h"

namespace zvs {

// Finds a plug-in's library by bare name, loads it and lets its root object fill the Plugin's name
// map. register_members() is handed the Plugin, and Function::register_() enters a function
// through insert_member(). The Plugin owns the entries and must delete them before the loader lets
// the library go.
PluginInterface::~PluginInterface() = default;

Plugin::Loader::Loader(const String& filename) : QPluginLoader(filename.to_qstring(), nullptr)
{
    if (!load())
        throw String("Plugin::Loader: Error loading plugin `%': %").arg(filename).arg(errorString());
}

Plugin::Loader::~Loader()
{
    unload();
}

Plugin::Plugin(const String& filename)
{
    _loader = Ref<Loader>::allocated(new Loader(filename));
    set_container(&_map);
    PluginInterface* api = this->api<PluginInterface>();
    if (!api)
        throw String("Plugin::Loader: Error loading plugin `%': %")
            .arg(filename)
            .arg("The root object does not implement zvs.PluginInterface/2.0.");
    try {
        api->register_members(*this);
    } catch (...) {
        // A throwing constructor does not run ~Plugin(), so members registered so far are deleted
        // here, while _loader still holds the library.
        delete_members();
        throw;
    }
}

Plugin::~Plugin()
{
    delete_members();
    _loader.invalidate();
}

void Plugin::delete_members()
{
    // Members die while their code is still loaded.
    plugin_map_t members;
    // The map is emptied first, so a member's destructor that looks at it finds no dying entries.
    members.swap(_map);
    for (UserData* m : members)
        delete m;
}

void Plugin::insert_member(const String& name, UserData* member)
{
    UserData* old = _map.value(name);
    _map.insert(name, member);
    // Registering the same pointer again under its name must not delete it; a different one
    // replaces and frees the old.
    if (old && old != member)
        delete old;
}

const String& Plugin::get_plugin_ext()
{
    static const String ext(".so");
    return ext;
}

String Plugin::find_plugin(const String& name)
{
    const String file = name + get_plugin_ext();
    if (name.contains('/') || name.contains('\\') || name.contains(".."))
        throw String("Plugin::Loader: Error loading plugin `%': %").arg(file).arg("A plug-in name must not contain a path.");
    // A zero byte would end the name for the file system before the
    // suffix: such a name names no plug-in.
    const QStringList dirs = name.contains('\0') ? QStringList() : QCoreApplication::libraryPaths();
    // The first directory that has the file wins: "foo" is tried as "foo.so" in each. Relative
    // library paths are skipped.
    for (const QString& d : dirs) {
        const QFileInfo fi(QDir(d), file.to_qstring());
        if (fi.isAbsolute() && fi.isFile())
            return String(fi.absoluteFilePath());
    }
    throw String("Plugin::Loader: Error loading plugin `%': %")
        .arg(file)
        .arg("The file was not found in the application's library paths.");
}

void Plugin::completion_patch(String&, String& entry, int&)
{
    entry += ".";
}

void Function::register_(Plugin& plugin, const String& name)
{
    // A second registration would give the function two owners, and both would delete it.
    if (ref_is_delegate())
        throw String("Function: The `%' function is already registered on a plugin. Plugin already loaded?").arg(name);
    ref_delegate(&plugin);
    plugin.insert_member(name, this);
}

} // namespace zvs
