// zvs::State: the Lua state, running text and chunks, dotted globals and the
// protected table access. Runs on the thread that created the State.
#include "zvs_state_p.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <pthread.h>

#include <QIODevice>
#include <QWidget>

#include "zv_trace.h"
#include "zvs_metaobjecttable.h"
#include "zvs_wrapper_p.h"

namespace zvs {

char State::_key_item_metatable;
char State::_key_shared_blocks;
char State::_key_this;
char State::_key_threads;

namespace {

struct lua_reader_state_s {
    QIODevice* _io;
    QByteArray _read_buf;
};

// Called by lua_load (C): no exception may leave it.
const char* lua_reader(lua_State*, void* data, size_t* size)
{
    lua_reader_state_s* rs = static_cast<lua_reader_state_s*>(data);
    try {
        rs->_read_buf = rs->_io->read(4096);
    } catch (...) {
        rs->_read_buf.clear();
    }
    *size = (size_t)rs->_read_buf.size();
    return rs->_read_buf.constData();
}

int gettable_wrapper(lua_State* L)
{
    lua_gettable(L, 1);
    return 1;
}

int settable_wrapper(lua_State* L)
{
    lua_settable(L, 1);
    return 0;
}

int next_wrapper(lua_State* L)
{
    lua_settop(L, 2);
    if (lua_next(L, 1))
        return 2;
    return 0;
}

int requiref_wrapper(lua_State* L)
{
    luaL_requiref(L, lua_tostring(L, 1), lua_tocfunction(L, 2), 1);
    return 0;
}

int register_lib_wrapper(lua_State* L)
{
    // 1: "__" name, 2: name, 3: opener
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 3);
    lua_rawset(L, -3);
    lua_pushvalue(L, 2);
    lua_pushcfunction(L, State::lua_cmd_requre);
    lua_rawset(L, -3);
    return 0;
}

bool raw_table(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TTABLE)
        return false;
    if (lua_getmetatable(L, index)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

// Keys that a raw set refuses with a Lua error.
bool bad_key(lua_State* L, int index)
{
    if (lua_isnil(L, index))
        return true;
    if (lua_type(L, index) == LUA_TNUMBER && !lua_isinteger(L, index)) {
        const lua_Number d = lua_tonumber(L, index);
        return d != d;
    }
    return false;
}

// load, loadfile and dofile for text only. Lua does not verify compiled
// chunks, and a damaged one corrupts the host: exec_statements and
// exec_chunk refuse them, and so must what a script can call. Lua's own
// load and loadfile do the work, called with the mode narrowed to text;
// they are kept in the registry, not as upvalues, so that debug.getupvalue
// on the scripts' versions does not hand them back.

char lua_load_key;
char lua_loadfile_key;

// Calls Lua's own loader kept under key with the caller's arguments, the
// mode at modeArg narrowed to text: a mode without 't' allows nothing.
int call_text_only(lua_State* L, const void* key, int modeArg)
{
    const bool text = std::strchr(luaL_optstring(L, modeArg, "t"), 't') != nullptr;
    if (lua_gettop(L) < modeArg)
        lua_settop(L, modeArg);
    lua_pushstring(L, text ? "t" : "");
    lua_replace(L, modeArg);
    lua_rawgetp(L, LUA_REGISTRYINDEX, key);
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// load(chunk [, chunkname [, mode [, env]]]). The arguments are checked
// here, so that a bad one is reported against load, not an unnamed function.
int text_load(lua_State* L)
{
    if (!lua_isstring(L, 1))
        luaL_checktype(L, 1, LUA_TFUNCTION);
    luaL_optstring(L, 2, nullptr);
    return call_text_only(L, &lua_load_key, 3);
}

// loadfile([filename [, mode [, env]]])
int text_loadfile(lua_State* L)
{
    luaL_optstring(L, 1, nullptr);
    return call_text_only(L, &lua_loadfile_key, 2);
}

int dofile_results(lua_State* L, int, lua_KContext)
{
    return lua_gettop(L) - 1;
}

// dofile([filename]): the chunk may yield.
int text_dofile(lua_State* L)
{
    const char* file = luaL_optstring(L, 1, nullptr);
    lua_settop(L, 1);
    if (luaL_loadfilex(L, file, "t") != LUA_OK)
        return lua_error(L);
    lua_callk(L, 0, LUA_MULTRET, 0, dofile_results);
    return dofile_results(L, LUA_OK, 0);
}

int text_only_loaders(lua_State* L)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_getfield(L, -1, "load");
    lua_rawsetp(L, LUA_REGISTRYINDEX, &lua_load_key);
    lua_getfield(L, -1, "loadfile");
    lua_rawsetp(L, LUA_REGISTRYINDEX, &lua_loadfile_key);
    static const luaL_Reg loaders[] = {
        {"load", text_load},
        {"loadfile", text_loadfile},
        {"dofile", text_dofile},
        {nullptr, nullptr},
    };
    luaL_setfuncs(L, loaders, 0);
    return 0;
}

// Runs before the package library opens: its paths then take Lua's
// defaults instead of LUA_PATH and LUA_CPATH from the environment.
int ignore_path_environment(lua_State* L)
{
    lua_pushboolean(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, "LUA_NOENV");
    return 0;
}

// require's searcher for Lua files on package.path, text only as dofile
// is: Lua's own would load a compiled chunk found there. The package table
// is its upvalue. Returns the loader and the file, or why nothing was found.
int text_file_searcher(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    lua_getfield(L, lua_upvalueindex(1), "searchpath");
    lua_pushstring(L, name);
    lua_getfield(L, lua_upvalueindex(1), "path");
    lua_call(L, 2, 2);
    if (lua_isnil(L, -2))
        return 1;
    const char* file = lua_tostring(L, -2);
    if (luaL_loadfilex(L, file, "t") != LUA_OK)
        return luaL_error(L, "module '%s' in file '%s' could not be loaded: %s", name, file, lua_tostring(L, -1));
    lua_pushstring(L, file);
    return 2;
}

// Native code comes in only through zv.plugin, which looks in the
// application's library folders alone. Lua text found by require can do no
// more than dofile, so package.path stays, searched for text only.
int drop_native_loaders(lua_State* L)
{
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_getfield(L, -1, LUA_LOADLIBNAME);
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    // The searchers are preload, Lua files, C libraries and C roots: the
    // last two go, the last first so no gap is left.
    lua_getfield(L, -1, "searchers");
    for (lua_Integer i : {4, 3}) {
        lua_pushnil(L);
        lua_rawseti(L, -2, i);
    }
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, text_file_searcher, 1);
    lua_rawseti(L, -2, 2);
    return 0;
}

} // namespace

// ---------------------------------------------------------------- lifecycle

State::State()
    : QObject(nullptr), _mot(nullptr), _mst(nullptr), _lst(nullptr), _item_mt(nullptr), _host_alloc(nullptr),
      _host_alloc_ud(nullptr), _yield_on_return(false), _closed(false), _member_names(nullptr)
{
    _mst = _lst = luaL_newstate();
    if (!_mst)
        throw std::bad_alloc();
    // Every native entry needs its State. The allocator's user data gives it
    // without a registry lookup, for coroutines too, and our own allocator
    // function tells our states from any other (a state made elsewhere has
    // uninitialised extra space, so that cannot be trusted).
    lua_setallocf(_mst, &state_alloc, this);
    static const luaL_Reg item_meta[] = {
        {"__add", &State::lua_meta_item_operation<ValueBase::OpAdd>},
        {"__sub", &State::lua_meta_item_operation<ValueBase::OpSub>},
        {"__mul", &State::lua_meta_item_operation<ValueBase::OpMul>},
        {"__div", &State::lua_meta_item_operation<ValueBase::OpDiv>},
        {"__mod", &State::lua_meta_item_operation<ValueBase::OpMod>},
        {"__pow", &State::lua_meta_item_operation<ValueBase::OpPow>},
        {"__unm", &State::lua_meta_item_operation<ValueBase::OpUnm>},
        {"__concat", &State::lua_meta_item_operation<ValueBase::OpConcat>},
        {"__len", &State::lua_meta_item_operation<ValueBase::OpLen>},
        {"__eq", &State::lua_meta_item_operation<ValueBase::OpEq>},
        {"__lt", &State::lua_meta_item_operation<ValueBase::OpLt>},
        {"__le", &State::lua_meta_item_operation<ValueBase::OpLe>},
        {"__index", &State::lua_meta_item_index},
        {"__newindex", &State::lua_meta_item_newindex},
        {"__call", &State::lua_meta_item_call},
        {"__gc", &State::lua_meta_item_gc},
    };
    lua_createtable(_mst, 0, 16);
    for (const luaL_Reg& r : item_meta) {
        lua_pushstring(_mst, r.name);
        lua_pushcfunction(_mst, r.func);
        lua_rawset(_mst, -3);
    }
    _item_mt = lua_topointer(_mst, -1);
    lua_rawsetp(_mst, LUA_REGISTRYINDEX, &_key_item_metatable);
    // Weak values: a shared block lives only while a script holds it (or
    // until the collector next runs), so it never extends its item's life.
    lua_createtable(_mst, 0, 0);
    lua_createtable(_mst, 0, 1);
    lua_pushliteral(_mst, "v");
    lua_setfield(_mst, -2, "__mode");
    lua_setmetatable(_mst, -2);
    lua_rawsetp(_mst, LUA_REGISTRYINDEX, &_key_shared_blocks);
    lua_pushlightuserdata(_mst, this);
    lua_rawsetp(_mst, LUA_REGISTRYINDEX, &_key_this);
    try {
        open_lib("_G", luaopen_base);
        protected_do(text_only_loaders, 0);
        protected_do(ignore_path_environment, 0);
        open_lib(LUA_LOADLIBNAME, luaopen_package);
        protected_do(drop_native_loaders, 0);
        _mot = new MetaObjectTable(this);
    } catch (...) {
        _closed = true;
        lua_close(_mst);
        throw;
    }
    live_state_add(this);
}

State::~State()
{
    close_lua();
    // Each entry is taken out before its reference is dropped, so a wrapper
    // that something else still holds cannot keep this loop going.
    while (!_whash.isEmpty()) {
        auto it = _whash.begin();
        UserData* w = it.value();
        _whash.erase(it);
        w->_drop();
    }
    delete _mot;
    _mot = nullptr;
    live_state_remove(this);
}

void State::close_lua()
{
    if (!_mst)
        return;
    // Wrappers let go of their Lua functions and stored values while the
    // Lua state is still open; afterwards only counted references remain.
    const QList<UserData*> wrappers = _whash.values();
    for (UserData* u : wrappers) {
        if (ObjectWrapper* w = dynamic_cast<ObjectWrapper*>(u))
            w->release_lua();
        else if (GadgetWrapper* g = dynamic_cast<GadgetWrapper*>(u))
            g->release_lua();
    }
    member_name_cache_delete(_member_names);
    _member_names = nullptr;
    // Closing Lua runs the __gc of every remaining item block; handles that
    // die on the way see the State closed and leave the registry alone.
    _closed = true;
    lua_close(_mst);
    _mst = _lst = nullptr;
}

bool State::register_meta(String name, const QMetaObject* mo, object_creator creator)
{
    return _mot->register_meta(name, mo, creator);
}

String State::meta_name(String moName) const
{
    return _mot ? _mot->names()->value(moName) : String();
}

String State::shown_name(const State* st, const char* moName)
{
    const String name = st ? st->meta_name(moName) : String();
    return name.isEmpty() ? String(moName) : name;
}

QObject* State::create_object(QString className, QWidget* parent, QString name, bool customOnly)
{
    try {
        const MetaObjectWrapper::ptr w = _mot->table()->value(String(className));
        if (!w.valid() || (customOnly && !w->custom()))
            return nullptr;
        const Value v = w->create_wrapper(this, ValueBase::List(Value(this, 0)));
        ObjectWrapper::ptr ow = v.to_userdata_cast<ObjectWrapper>();
        QObject* obj = ow->get_source();
        ow->reparent(parent);
        obj->setObjectName(name);
        // Without a parent the caller owns the object: the wrapper must not
        // delete it when this function's value goes.
        if (!parent)
            ow->set_delete(false);
        return obj;
    } catch (const String& e) {
        output_str(String("\x1b[7merror\x1b[2m: ") + e + "\n");
        return nullptr;
    }
}

// Our own allocator function under our own name, so that get_this() can
// recognise a state of ours by it. A host allocator installed through
// lua_do does the work behind it; without one it is the C library's.
void* State::state_alloc(void* ud, void* ptr, size_t osize, size_t nsize)
{
    const State* s = static_cast<const State*>(ud);
    if (s->_host_alloc)
        return s->_host_alloc(s->_host_alloc_ud, ptr, osize, nsize);
    if (nsize == 0) {
        free(ptr);
        return nullptr;
    }
    return realloc(ptr, nsize);
}

bool State::stack_room()
{
    // What a native call and the Lua and Qt frames below it may still need.
    constexpr uintptr_t reserve = 64 * 1024;
    // The lowest address of this thread's stack, found once; 1 when unknown.
    thread_local uintptr_t low = 0;
    if (!low) {
        low = 1;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void* addr = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attr, &addr, &size) == 0 && addr)
                low = reinterpret_cast<uintptr_t>(addr);
            pthread_attr_destroy(&attr);
        }
    }
    // The frame address, not a local's: a sanitizer may keep locals apart.
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return low == 1 || here > low + reserve;
}

State* State::get_this(lua_State* L)
{
    void* ud = nullptr;
    if (lua_getallocf(L, &ud) == &state_alloc)
        return static_cast<State*>(ud);
    // Someone replaced the allocator behind lua_do's back: the registry
    // still names the State (and a foreign state has no such entry). Every
    // finalizer of an item block needs this answer, or its reference would
    // outlive the State.
    if (!lua_checkstack(L, 1))
        return nullptr;
    lua_rawgetp(L, LUA_REGISTRYINDEX, &_key_this);
    State* s = static_cast<State*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return s;
}

double State::take_anchor()
{
    if (!_free_anchors.isEmpty())
        return _free_anchors.takeLast();
    return Value::id_counter_inc();
}

void State::give_anchor(double id)
{
    try {
        _free_anchors.append(id);
    } catch (...) {
        // Without memory the number is simply not used again.
    }
}

void State::lua_do(void (*func)(lua_State*))
{
    func(_lst);
    // A new allocator goes behind ours, which keeps naming the State.
    void* ud = nullptr;
    const lua_Alloc f = lua_getallocf(_mst, &ud);
    if (f != &state_alloc) {
        _host_alloc = f;
        _host_alloc_ud = ud;
        lua_setallocf(_mst, &state_alloc, this);
    }
}

void State::emit_error(const String& text)
{
    try {
        emit error(QString::fromUtf8(text.constData()));
    } catch (...) {
    }
}

void State::output_str(const String& text)
{
    emit output(text.to_qstring());
}

void State::gc_collect()
{
    lua_gc(_lst, LUA_GCCOLLECT);
}

void State::check_empty_stack() const
{
    if (lua_gettop(_lst))
        zv_assert_bomb("!lua_gettop(_lst)", __FILE__, __LINE__);
}

// ---------------------------------------------------------------- running code

ValueBase::List State::run_loaded(int base, int status)
{
    // base + 1 holds the message handler, base + 2 the loaded chunk.
    lua_State* L = _lst;
    slot::Restore restore(L, base);
    if (status != LUA_OK)
        throw slot::pop_error(L);
    if (lua_pcall(L, 0, LUA_MULTRET, base + 1) != LUA_OK)
        throw slot::pop_error(L);
    const int top = lua_gettop(L);
    slot::need(L, 1);
    ValueBase::List results;
    results.reserve(top - base - 1);
    for (int i = base + 2; i <= top; i++)
        results.append(Value(i, this));
    return results;
}

ValueBase::List State::exec_statements(String statement)
{
    lua_State* L = _lst;
    const int base = lua_gettop(L);
    slot::need(L, 2);
    lua_pushcfunction(L, slot::message_handler);
    // Text only: Lua does not verify bytecode, and a damaged binary chunk
    // would corrupt the host.
    const int status = luaL_loadbufferx(L, statement.constData(), (size_t)statement.size(), "", "t");
    return run_loaded(base, status);
}

ValueBase::List State::exec_chunk(QIODevice& io)
{
    lua_State* L = _lst;
    const int base = lua_gettop(L);
    slot::need(L, 2);
    lua_pushcfunction(L, slot::message_handler);
    lua_reader_state_s rs{&io, QByteArray()};
    const int status = lua_load(L, lua_reader, &rs, "", "t");
    return run_loaded(base, status);
}

void State::exec(QString statements)
{
    try {
        exec_statements(String(statements));
    } catch (const String& e) {
        output_str(String("\x1b[7merror\x1b[2m: ") + e + "\n");
    }
    gc_collect();
}

Value State::eval_expr(bool use_lua, String expr)
{
    if (use_lua) {
        ValueBase::List r = exec_statements(String("return ") + expr);
        if (r.isEmpty())
            throw String("State: The lua expression `%' returned no value.").arg(expr);
        return r.first();
    }
    bool ok = false;
    const double d = expr.toDouble(&ok);
    if (ok)
        return Value(this, d);
    if (expr.size() > 1 && expr.startsWith('"') && expr.endsWith('"'))
        return Value(this, String(expr.mid(1, expr.size() - 2)));
    return Value(this, expr);
}

// ---------------------------------------------------------------- globals

Value State::get_global(const String& name) const
{
    lua_State* L = _lst;
    slot::Restore restore(L);
    slot::need(L, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    Value v(this);
    get_global_r(name, v, lua_gettop(L));
    return v;
}

void State::get_global_r(const String& name, Value& value, int tblidx) const
{
    lua_State* L = _lst;
    slot::need(L, 3);
    const int dot = name.indexOf('.');
    if (dot < 0) {
        lua_pushlstring(L, name.constData(), (size_t)name.size());
        lua_pgettable(L, tblidx);
        value = Value(-1, this);
        lua_pop(L, 1);
        return;
    }
    const String head = name.left(dot);
    lua_pushlstring(L, head.constData(), (size_t)head.size());
    lua_pgettable(L, tblidx);
    if (lua_type(L, -1) != LUA_TTABLE) {
        lua_pop(L, 1);
        throw String("State: Can not get the global, `%' is not a table.").arg(head);
    }
    get_global_r(name.mid(dot + 1), value, lua_gettop(L));
    lua_pop(L, 1);
}

void State::set_global(const String& name, const Value& value)
{
    lua_State* L = _lst;
    slot::Restore restore(L);
    slot::need(L, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    set_global_r(name, value, lua_gettop(L));
}

void State::set_global_r(const String& name, const Value& value, int tblidx)
{
    lua_State* L = _lst;
    slot::need(L, 4);
    const int dot = name.indexOf('.');
    if (dot < 0) {
        lua_pushlstring(L, name.constData(), (size_t)name.size());
        value.push_value(L);
        lua_psettable(L, tblidx);
        return;
    }
    const String head = name.left(dot);
    const String rest = name.mid(dot + 1);
    lua_pushlstring(L, head.constData(), (size_t)head.size());
    lua_pgettable(L, tblidx);
    switch (lua_type(L, -1)) {
    case LUA_TNIL: {
        lua_pop(L, 1);
        lua_newtable(L);
        const int t = lua_gettop(L);
        set_global_r(rest, value, t);
        lua_pushlstring(L, head.constData(), (size_t)head.size());
        lua_pushvalue(L, t);
        lua_psettable(L, tblidx);
        lua_pop(L, 1);
        return;
    }
    case LUA_TTABLE:
        set_global_r(rest, value, lua_gettop(L));
        lua_pop(L, 1);
        return;
    default:
        lua_pop(L, 1);
        throw String("State: Can not set the global, the `%' key already exists.").arg(name);
    }
}

Value State::at(const Value& key) const
{
    lua_State* L = _lst;
    slot::Restore restore(L);
    slot::need(L, 2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    key.push_value(L);
    lua_pgettable(L, -2);
    return Value(-1, this);
}

ValueRef State::operator[](const Value& key)
{
    return ValueRef(Value::new_global_env(this), key);
}

ValueRef State::operator[](const String& key)
{
    return ValueRef(Value::new_global_env(this), Value(this, key));
}

void State::reg_c_function(const char* name, lua_CFunction f)
{
    lua_State* L = _lst;
    slot::Restore restore(L);
    slot::need(L, 3);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, name);
    lua_pushcfunction(L, f);
    lua_psettable(L, -3);
}

// ---------------------------------------------------------------- protected access

void State::lua_pgettable(lua_State* L, int index)
{
    index = lua_absindex(L, index);
    if (raw_table(L, index)) {
        lua_rawget(L, index);
        return;
    }
    slot::need(L, 3);
    lua_pushcfunction(L, gettable_wrapper);
    lua_pushvalue(L, index);
    lua_pushvalue(L, -3);
    if (lua_pcall(L, 2, 1, 0) != LUA_OK)
        throw slot::pop_error(L);
    lua_remove(L, -2);
}

void State::lua_psettable(lua_State* L, int index)
{
    index = lua_absindex(L, index);
    if (raw_table(L, index) && !bad_key(L, -2)) {
        lua_rawset(L, index);
        return;
    }
    slot::need(L, 4);
    lua_pushcfunction(L, settable_wrapper);
    lua_pushvalue(L, index);
    lua_pushvalue(L, -4);
    lua_pushvalue(L, -4);
    if (lua_pcall(L, 3, 0, 0) != LUA_OK)
        throw slot::pop_error(L);
    lua_pop(L, 2);
}

int State::lua_pnext(lua_State* L, int index)
{
    index = lua_absindex(L, index);
    slot::need(L, 3);
    lua_pushcfunction(L, next_wrapper);
    lua_pushvalue(L, index);
    lua_pushvalue(L, -3);
    if (lua_pcall(L, 2, 2, 0) != LUA_OK)
        throw slot::pop_error(L);
    if (lua_isnil(L, -2)) {
        lua_pop(L, 3);
        return 0;
    }
    lua_remove(L, -3);
    return 1;
}

void State::protected_do(lua_CFunction f, int nargs)
{
    lua_State* L = _lst;
    lua_pushcfunction(L, f);
    lua_insert(L, -(nargs + 1));
    if (lua_pcall(L, nargs, 0, 0) != LUA_OK)
        throw slot::pop_error(L);
}

// ---------------------------------------------------------------- libraries

void State::open_lib(const char* name, lua_CFunction f)
{
    lua_State* L = _lst;
    slot::Restore restore(L);
    slot::need(L, 3);
    lua_pushstring(L, name);
    lua_pushcfunction(L, f);
    protected_do(requiref_wrapper, 2);
}

void State::register_lib(const char* name, lua_CFunction f)
{
    lua_State* L = _lst;
    slot::Restore restore(L);
    slot::need(L, 4);
    const QByteArray prefixed = QByteArray("__") + name;
    lua_pushlstring(L, prefixed.constData(), (size_t)prefixed.size());
    lua_pushstring(L, name);
    lua_pushcfunction(L, f);
    protected_do(register_lib_wrapper, 3);
}

// exit() runs the destructors of static objects, among them the zv library's
// function objects. Item blocks of a State left open would still hold
// references on them, which is a fatal lifetime fault, so the script's exit
// closes every State of the process first (its own and any other the host
// keeps), whatever its second argument says. The status is read as Lua's own
// os.exit reads it.
int State::lua_cmd_os_exit(lua_State* L)
{
    int status = EXIT_SUCCESS;
    if (lua_isboolean(L, 1))
        status = lua_toboolean(L, 1) ? EXIT_SUCCESS : EXIT_FAILURE;
    else
        status = (int)luaL_optinteger(L, 1, EXIT_SUCCESS);
    const QList<State*> open = live_states();
    for (State* s : open)
        s->close_lua();
    exit(status);
}

int State::lua_cmd_openos(lua_State* L)
{
    luaopen_os(L);
    lua_pushcfunction(L, &State::lua_cmd_os_exit);
    lua_setfield(L, -2, "exit");
    return 1;
}

namespace {

struct LibEntry {
    Library flag;
    const char* name;
    lua_CFunction open;
};

// The fixed order in which libraries are opened or registered.
const LibEntry lib_order[] = {
    {CoroutineLib, LUA_COLIBNAME, luaopen_coroutine},
    {StringLib, LUA_STRLIBNAME, luaopen_string},
    {TableLib, LUA_TABLIBNAME, luaopen_table},
    {MathLib, LUA_MATHLIBNAME, luaopen_math},
    {IoLib, LUA_IOLIBNAME, luaopen_io},
    {OsLib, LUA_OSLIBNAME, State::lua_cmd_openos},
    {DebugLib, LUA_DBLIBNAME, luaopen_debug},
    {Utf8Lib, LUA_UTF8LIBNAME, luaopen_utf8},
    {ZvLib, "zv", State::lua_cmd_openzvlib},
};

} // namespace

void State::open_libs(Librarys libs)
{
    for (const LibEntry& e : lib_order)
        if (libs & e.flag)
            open_lib(e.name, e.open);
}

void State::register_libs(Librarys libs)
{
    for (const LibEntry& e : lib_order)
        if (libs & e.flag)
            register_lib(e.name, e.open);
}

} // namespace zvs
