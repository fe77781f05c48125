// Script host under arbitrary script text.
//
// Each input runs in a fresh State with the coroutine, string, table, math,
// utf8 and zv libraries open, through exec_statements; then every result is
// called, printed and iterated from native code. The harness (and only the
// harness) removes what reaches files or loads code from outside (dofile,
// loadfile, the Lua module search path, print, zv.plugin; the State itself
// leaves require no native libraries and drops package.loadlib) and what
// needs a widget application (zv.ui and zv.dialog: there is none here),
// and sets two limits through lua_do: an allocator capped at 32 MiB and an
// instruction-count hook, so that runaway scripts end in Lua's own errors
// and never reach libFuzzer's limits. load takes text only in every State.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "zv_crc.h"
#include "zvs_state.h"

namespace {

const size_t memory_cap = 32u << 20;
const int hook_every = 1000;       // instructions between hook calls
const long budget_per_phase = 500; // hook calls: 500k instructions
size_t used;
long budget;

void* capped_alloc(void*, void* ptr, size_t osize, size_t nsize)
{
    const size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        free(ptr);
        used -= old;
        return nullptr;
    }
    if (nsize > old && used + (nsize - old) > memory_cap)
        return nullptr;
    void* p = realloc(ptr, nsize);
    if (!p)
        return nullptr;
    used = used - old + nsize;
    return p;
}

void count_hook(lua_State* L, lua_Debug*)
{
    if (--budget < 0)
        luaL_error(L, "instruction budget exhausted");
}

void set_limits(lua_State* L)
{
    used = (size_t)lua_gc(L, LUA_GCCOUNT) * 1024 + (size_t)lua_gc(L, LUA_GCCOUNTB);
    lua_setallocf(L, capped_alloc, nullptr);
    lua_sethook(L, count_hook, LUA_MASKCOUNT, hook_every);
}

const char* const sandbox =
    "dofile, loadfile, print = nil, nil, nil\n"
    "package.path = ''\n"
    "zv.plugin, zv.ui, zv.dialog = nil, nil, nil\n";

void touch(zvs::State& st, const zvs::Value& v, int depth)
{
    budget = budget_per_phase;
    try {
        (void)v.to_string_p(true);
        (void)v.type_name_u();
        (void)v.support(zvs::ValueBase::OpCall);
    } catch (const zvs::String&) {
    }
    if (v.type() == zvs::ValueBase::TFunction || v.type() == zvs::ValueBase::TThread
        || v.type() == zvs::ValueBase::TUserData) {
        try {
            zvs::ValueBase::List r = v(zvs::Value(&st, 1), zvs::Value(&st, "x"));
            if (depth < 2)
                for (const zvs::Value& x : r)
                    touch(st, x, depth + 1);
        } catch (const zvs::String&) {
        }
    }
    if (v.type() == zvs::ValueBase::TTable || v.type() == zvs::ValueBase::TUserData) {
        try {
            int n = 0;
            for (auto it = v.cbegin(); it != v.cend() && n < 200; ++it, ++n) {
                (void)it.key().to_string_p(false);
                (void)it.value().to_string_p(true);
            }
        } catch (const zvs::String&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("ZV_TRACE_SINK", "off", 0);
    zvapi_init(0, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvs::State st;
    st.open_libs(zvs::CoroutineLib | zvs::StringLib | zvs::TableLib | zvs::MathLib | zvs::Utf8Lib | zvs::ZvLib);
    st.exec_statements(sandbox);
    st.lua_do(set_limits);
    budget = budget_per_phase;
    zvs::ValueBase::List results;
    try {
        results = st.exec_statements(zvs::String((const char*)data, (int)size));
    } catch (const zvs::String&) {
    }
    for (const zvs::Value& v : results)
        touch(st, v, 0);
    budget = budget_per_phase;
    st.gc_collect();
    if (lua_gettop(st.get_lua_state()) != 0)
        __builtin_trap();
    return 0;
}
