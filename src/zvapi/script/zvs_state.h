/* zvs::State: one script interpreter. It owns a Lua 5.4 state, runs script
 * text, reports printed text and errors as Qt signals and gives native code
 * typed access to the script's globals. Every other class of the host takes
 * the State as its context and works on its current Lua thread (the main
 * thread, or the coroutine whose call into native code is being served).
 *
 * A State and everything bound to it belong to the thread that made it;
 * nothing is locked.
 *
 * Errors: native failures are thrown zvs::String messages. At the Lua
 * boundary they become the `error` signal plus a Lua error; Lua errors met
 * by native code come back as thrown zvs::String.
 *
 * Trust: the State sets no memory or time limit and runs what it is given
 * with the libraries its owner opened. Scripts from elsewhere must not get
 * the io, os or debug libraries; a host that runs them also sets its own
 * limits through lua_do (an allocator, an instruction-count hook). */
#ifndef ZVS_STATE_H
#define ZVS_STATE_H

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <vector>

#include "zvs_valuestack.h"

class QIODevice;
class QWidget;

namespace zvs {

class MetaObjectTable;
struct MemberNameCache;

enum Library {
    BaseLib = 1,
    PackageLib = 2,
    CoroutineLib = 4,
    TableLib = 8,
    IoLib = 16,
    OsLib = 32,
    StringLib = 64,
    MathLib = 128,
    Utf8Lib = 256,
    DebugLib = 512,
    Bit32Lib = 1024, /* accepted, opens nothing: Lua 5.4 has no bit32 */
    LuaLibs = 2047,
    ZvLib = 2048,
    AllLibs = 4095
};
Q_DECLARE_FLAGS(Librarys, Library)

class ZVAPI_EXPORT State : public QObject {
    Q_OBJECT
public:
    typedef QHash<void*, UserData*> wrapper_hash_t;
    typedef void* (*object_creator)();

    /* Opens Lua's base and package libraries. Scripts load no native code
     * but through zv.plugin: package.loadlib is gone, require finds Lua
     * files and registered libraries only, and LUA_PATH and LUA_CPATH are
     * not read. load, loadfile and dofile take text only, as the exec
     * functions do. Throws std::bad_alloc when no Lua state can be made. */
    State();
    ~State() override;

    /* The State that owns L or any coroutine of L; null for a foreign L. */
    static State* get_this(lua_State* L);
    lua_State* get_lua_state() const { return _lst; }
    /* The classes scripts can name (zv.meta); owned by the State. */
    MetaObjectTable* metaobject_table() const { return _mot; }
    /* Makes a class nameable by scripts under name (every ':' becomes
     * '_'); creator makes instances for zv.new without arguments. False
     * when the class is registered already. */
    bool register_meta(String name, const QMetaObject* mo, object_creator creator);
    /* The script name of a class name; empty when it is not registered. */
    String meta_name(String moName) const;
    /* The name messages and printed forms give a class: its script name in
     * st, or its Qt class name when st has none for it (or st is null). */
    static String shown_name(const State* st, const char* moName);
    /* An instance of a registered class (a script-declared one only, with
     * customOnly), parented and named; null when there is none. Failures
     * are reported on output. */
    QObject* create_object(QString className, QWidget* parent, QString name, bool customOnly);
    int lua_version() const { return 504; }
    /* Calls func with the current thread (for instance to set limits). An
     * allocator that func installs is kept and used behind the State's own,
     * which is how the State recognises its Lua state. */
    void lua_do(void (*func)(lua_State*));
    /* True once the State started closing its Lua state: handles then
     * leave the registry alone. */
    bool is_closed() const { return _closed; }

    /* Run text (or a chunk read from a device) and return all its results.
     * Binary chunks are refused. Throws the load or run error. */
    ValueBase::List exec_statements(String statement);
    ValueBase::List exec_chunk(QIODevice& io);
    void gc_collect();
    void output_str(const String& text);

    /* Dotted paths: "a.b.c"; set_global creates missing tables. */
    Value get_global(const String& name) const;
    void set_global(const String& name, const Value& value);
    Value at(const Value& key) const;
    ValueRef operator[](const Value& key);
    ValueRef operator[](const String& key);
    void reg_c_function(const char* name, lua_CFunction f);
    void check_empty_stack() const;

    /* Table access that turns Lua errors into thrown Strings and keeps the
     * stack balanced (see the .cpp for the exact stack shapes). */
    static void lua_pgettable(lua_State* st, int index);
    static void lua_psettable(lua_State* st, int index);
    static int lua_pnext(lua_State* st, int index);

    void open_lib(const char* name, lua_CFunction f);
    void open_libs(Librarys libs);
    void register_lib(const char* name, lua_CFunction f);
    void register_libs(Librarys libs);

    static int lua_cmd_requre(lua_State* L);
    static int lua_cmd_openzvlib(lua_State* L);
    /* Lua's os library, whose exit closes the State before the process ends. */
    static int lua_cmd_openos(lua_State* L);
    static int lua_cmd_print(lua_State* L);
    static int lua_cmd_list(lua_State* L);
    static int lua_cmd_each(lua_State* L);
    static int lua_cmd_iterator(lua_State* L);
    static int lua_cmd_help(lua_State* L);
    static int lua_cmd_plugin(lua_State* L);
    static int lua_cmd_type(lua_State* L);

    /* Anchor numbers: drawn from the process-wide counter, and given back
     * to the State whose registry slot they left, which hands them out
     * again. A reused number keeps its registry node, so anchoring costs a
     * lookup instead of the insert and rehash that ever-new keys cause. */
    double take_anchor();
    void give_anchor(double id);

    static char _key_item_metatable;
    /* The item metatable's identity, for the quick item-block test. */
    const void* item_metatable() const { return _item_mt; }
    // Weak-valued table: item -> the block push_ud_shared made for it.
    static char _key_shared_blocks;
    static char _key_this;
    static char _key_threads;

signals:
    void output(QString str);
    void error(QString str);

public slots:
    void exec(QString statements);
    void fill_completion_list(QString prefix, QStringList& list, int& cursor_offset);
    Value eval_expr(bool use_lua, String expr);

private:
    void fill_completion_list_r(String& path, const String& prefix, QStringList& list, const Value& tbl,
                                int& cursor_offset);
    ValueBase::List run_loaded(int base, int status);
    void set_global_r(const String& name, const Value& value, int tblidx);
    void get_global_r(const String& name, Value& value, int tblidx) const;
    void protected_do(lua_CFunction f, int nargs);
    void emit_error(const String& text);
    /* Lets go of everything Lua holds and closes it; once only. */
    void close_lua();
    static int lua_cmd_os_exit(lua_State* L);

    template <ValueBase::Operation op>
    static int lua_meta_item_operation(lua_State* L);
    static int lua_meta_item_index(lua_State* L);
    static int lua_meta_item_newindex(lua_State* L);
    static int lua_meta_item_call(lua_State* L);
    static int lua_meta_item_gc(lua_State* L);

    template <class Body>
    static int native_entry(lua_State* L, Body&& body);
    /* False when the calling thread's stack is nearly used up. */
    static bool stack_room();
    static void* state_alloc(void* ud, void* ptr, size_t osize, size_t nsize);

    wrapper_hash_t _whash;
    MetaObjectTable* _mot;
    QVector<double> _free_anchors;
    lua_State* _mst;
    lua_State* _lst;
    const void* _item_mt;
    lua_Alloc _host_alloc; /* null: the C library's */
    void* _host_alloc_ud;
    bool _yield_on_return;
    bool _closed;
    /* Names already looked up (see MetaCache::find_member). */
    MemberNameCache* _member_names;
    /* Argument lists of finished calls of function objects, emptied but
     * keeping their nodes (see Function::meta_call_stack). */
    std::vector<ValueBase::List> _spare_args;

    friend class UserData;
    friend class ValueBase;
    friend class Value;
    friend class CurrentThread;
    friend class ValueRef;
    friend class ObjectWrapper;
    friend class GadgetWrapper;
    friend class MetaCache;
    friend class Function;
};

} // namespace zvs

Q_DECLARE_OPERATORS_FOR_FLAGS(zvs::Librarys)
Q_DECLARE_METATYPE(zvs::Value)
Q_DECLARE_METATYPE(zvs::String)

#endif
