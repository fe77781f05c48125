// One State per test with its printed output and errors collected, and the
// small native items the tests call from scripts.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

#include "zvs_entry.h"
#include "zvs_state.h"

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override { make_state(zvs::AllLibs); }
    void make_state(zvs::Librarys libs)
    {
        st.reset(new zvs::State);
        output.clear();
        errors.clear();
        QObject::connect(st.get(), &zvs::State::output, [this](const QString& s) { output << s; });
        QObject::connect(st.get(), &zvs::State::error, [this](const QString& s) { errors << s; });
        st->open_libs(libs);
    }
    // Runs text and gives its results; a failure fails the test.
    zvs::ValueBase::List run(const char* text)
    {
        try {
            return st->exec_statements(text);
        } catch (const zvs::String& e) {
            ADD_FAILURE() << "script failed: " << e.constData() << "\n" << text;
            return zvs::ValueBase::List();
        }
    }
    // The message a failing script throws ("" when it does not fail).
    std::string failure(const char* text)
    {
        try {
            st->exec_statements(text);
        } catch (const zvs::String& e) {
            return e.constData();
        }
        return "";
    }
    std::string str(const zvs::ValueBase& v) { return v.to_string_p(false).constData(); }
    int stack_top() { return lua_gettop(st->get_lua_state()); }
    // Registry entries under anchor numbers (Lua keeps 1 to 3 for itself).
    int live_anchors()
    {
        lua_State* L = st->get_lua_state();
        int n = 0;
        lua_pushnil(L);
        while (lua_next(L, LUA_REGISTRYINDEX)) {
            if (lua_type(L, -2) == LUA_TNUMBER && lua_tointeger(L, -2) >= 4)
                n++;
            lua_pop(L, 1);
        }
        return n;
    }

    std::unique_ptr<zvs::State> st;
    QStringList output;
    QStringList errors;
};

// A function object that hands back its arguments and remembers how many
// it saw.
class EchoFunction : public zvs::Function {
public:
    int seen = -1;
    zvs::String get_description() const override { return "Returns its arguments."; }

protected:
    zvs::ValueBase::List meta_call(zvs::State*, const zvs::ValueBase::List& args) override
    {
        seen = args.size();
        return args;
    }
};
