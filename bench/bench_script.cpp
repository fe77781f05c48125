// Calls across the script host's boundary. A Lua loop calls add(a, b) as
// a native function object, as a plain C function and as a Lua function
// (the baseline); native code calls a Lua function through Value::call and
// reads the result back, against the same call made from Lua. Each
// iteration is one call.
//
// The Qt bridge: obj:sum(i, 1) and obj.value from Lua against
// QMetaObject::invokeMethod by name and a cached QMetaMethod::invoke or
// QMetaProperty::read; a C++ emit into a Lua function against one into a
// lambda. Each of these runs 1000 steps of 1000 calls (1e6 calls).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QMetaMethod>
#include <QMetaProperty>

#include "zv_bench_main.h"
#include "zvs_entry.h"
#include "zvs_objectwrapper.h"
#include "zvs_state.h"

class BenchCalc : public QObject {
    Q_OBJECT
    Q_PROPERTY(int value READ value)
public:
    int value() const { return 42; }
public slots:
    int sum(int a, int b) const { return a + b; }
signals:
    void tick(int v);
};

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

const int bridge_steps = 1000;

// A Lua loop over one bridge operation on obj, calls_per_chunk per step.
void bridge_loop(benchmark::State& state, const char* body)
{
    zvs::State st;
    st.open_libs(zvs::AllLibs);
    BenchCalc obj;
    st.set_global("obj", zvs::Value(&st, static_cast<QObject*>(&obj)));
    const zvs::Value loop = st.exec_statements(
        (std::string("return function(n) local s = 0 for i = 1, n do ") + body + " end return s end").c_str())[0];
    const zvs::Value n(&st, calls_per_chunk);
    for (auto _ : state) {
        zvs::ValueBase::List r = loop(n);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * calls_per_chunk);
}

void BM_LuaMethodCall(benchmark::State& state)
{
    bridge_loop(state, "s = obj:sum(i, 1)");
}
BENCHMARK(BM_LuaMethodCall)->Iterations(bridge_steps);

void BM_LuaPropertyRead(benchmark::State& state)
{
    bridge_loop(state, "s = obj.value");
}
BENCHMARK(BM_LuaPropertyRead)->Iterations(bridge_steps);

void BM_InvokeMethodByName(benchmark::State& state)
{
    BenchCalc obj;
    int r = 0;
    for (auto _ : state) {
        for (int i = 0; i < calls_per_chunk; i++)
            QMetaObject::invokeMethod(&obj, "sum", Qt::DirectConnection, Q_RETURN_ARG(int, r), Q_ARG(int, i),
                                      Q_ARG(int, 1));
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * calls_per_chunk);
}
BENCHMARK(BM_InvokeMethodByName)->Iterations(bridge_steps);

void BM_CachedMethodInvoke(benchmark::State& state)
{
    BenchCalc obj;
    const QMetaMethod m = obj.metaObject()->method(obj.metaObject()->indexOfSlot("sum(int,int)"));
    int r = 0;
    for (auto _ : state) {
        for (int i = 0; i < calls_per_chunk; i++)
            m.invoke(&obj, Qt::DirectConnection, Q_RETURN_ARG(int, r), Q_ARG(int, i), Q_ARG(int, 1));
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * calls_per_chunk);
}
BENCHMARK(BM_CachedMethodInvoke)->Iterations(bridge_steps);

void BM_CachedPropertyRead(benchmark::State& state)
{
    BenchCalc obj;
    const QMetaProperty p = obj.metaObject()->property(obj.metaObject()->indexOfProperty("value"));
    int r = 0;
    for (auto _ : state) {
        for (int i = 0; i < calls_per_chunk; i++)
            r += p.read(&obj).toInt();
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * calls_per_chunk);
}
BENCHMARK(BM_CachedPropertyRead)->Iterations(bridge_steps);

void BM_EmitIntoLua(benchmark::State& state)
{
    zvs::State st;
    st.open_libs(zvs::AllLibs);
    BenchCalc obj;
    st.set_global("obj", zvs::Value(&st, static_cast<QObject*>(&obj)));
    st.exec_statements("total = 0 obj:connect('tick(int)', function(o, v) total = total + v end)");
    for (auto _ : state) {
        for (int i = 0; i < calls_per_chunk; i++)
            emit obj.tick(i);
    }
    state.SetItemsProcessed(state.iterations() * calls_per_chunk);
}
BENCHMARK(BM_EmitIntoLua)->Iterations(bridge_steps);

void BM_EmitIntoLambda(benchmark::State& state)
{
    BenchCalc obj;
    long long total = 0;
    QObject::connect(&obj, &BenchCalc::tick, [&total](int v) { total += v; });
    for (auto _ : state) {
        for (int i = 0; i < calls_per_chunk; i++)
            emit obj.tick(i);
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * calls_per_chunk);
}
BENCHMARK(BM_EmitIntoLambda)->Iterations(bridge_steps);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    zvBenchStartRuntime(argc, argv);
    const int rc = zvBenchRun(&argc, argv);
    zvapi_fini();
    return rc;
}

#include "bench_script.moc"
