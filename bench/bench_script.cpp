// Calls across the script host's boundary. A Lua loop calls add(a, b) as
// a native function object, as a plain C function and as a Lua function
// (the baseline); native code calls a Lua function through Value::call and
// reads the result back, against the same call made from Lua. Each
// iteration is one call.
#include <benchmark/benchmark.h>

#include "zv_bench_main.h"
#include "zvs_entry.h"
#include "zvs_state.h"

namespace {

class AddFunction : public zvs::Function {
protected:
    zvs::ValueBase::List meta_call(zvs::State* st, const zvs::ValueBase::List& args) override
    {
        return zvs::ValueBase::List(zvs::Value(st, args[0].to_number() + args[1].to_number()));
    }
};
AddFunction add_object;

int c_add(lua_State* L)
{
    lua_pushnumber(L, lua_tonumber(L, 1) + lua_tonumber(L, 2));
    return 1;
}

const int calls_per_chunk = 1000;

// Runs a Lua loop of calls_per_chunk calls of the global add per
// benchmark step.
void lua_loop(benchmark::State& state, void (*install)(zvs::State&))
{
    zvs::State st;
    st.open_libs(zvs::AllLibs);
    install(st);
    const zvs::Value loop = st.exec_statements(
        "return function(n) local s = 0 for i = 1, n do s = add(s, 1) end return s end")[0];
    const zvs::Value n(&st, calls_per_chunk);
    for (auto _ : state) {
        zvs::ValueBase::List r = loop(n);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * calls_per_chunk);
}

void BM_LuaCallsLuaFunction(benchmark::State& state)
{
    lua_loop(state, [](zvs::State& st) { st.exec_statements("function add(a, b) return a + b end"); });
}
BENCHMARK(BM_LuaCallsLuaFunction);

void BM_LuaCallsCFunction(benchmark::State& state)
{
    lua_loop(state, [](zvs::State& st) { st.reg_c_function("add", c_add); });
}
BENCHMARK(BM_LuaCallsCFunction);

void BM_LuaCallsFunctionObject(benchmark::State& state)
{
    lua_loop(state, [](zvs::State& st) { add_object.register_(&st, "add"); });
}
BENCHMARK(BM_LuaCallsFunctionObject);

// Native code calls the Lua add and reads the number back: one value
// round trip per call.
void BM_NativeValueCall(benchmark::State& state)
{
    zvs::State st;
    st.open_libs(zvs::AllLibs);
    const zvs::Value add = st.exec_statements("return function(a, b) return a + b end")[0];
    zvs::Value a(&st, 1), b(&st, 2);
    zvs::ValueBase* args[] = {&a, &b};
    double sum = 0;
    for (auto _ : state) {
        sum += add.call(args, 2)[0].to_number();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NativeValueCall);

// The same through operator(), which copies its arguments into a List.
void BM_NativeValueCallList(benchmark::State& state)
{
    zvs::State st;
    st.open_libs(zvs::AllLibs);
    const zvs::Value add = st.exec_statements("return function(a, b) return a + b end")[0];
    const zvs::Value a(&st, 1), b(&st, 2);
    double sum = 0;
    for (auto _ : state) {
        sum += add(a, b)[0].to_number();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NativeValueCallList);

} // namespace

int main(int argc, char** argv)
{
    zvBenchStartRuntime(argc, argv);
    const int rc = zvBenchRun(&argc, argv);
    zvapi_fini();
    return rc;
}
