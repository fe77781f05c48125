// The State from a script's side: exec and its error line, the base
// functions of the zv library, literal and Lua evaluation, dotted globals,
// the library flags and require.
#include "script_fixture.h"
#include "system_locale.h"
#include "zv_crc.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// A static object outlives the state of the test that registers it, so the script's reference to
// it stays valid.
EchoFunction echo;

// One script with the exact entries it must add to output and errors. An error raised by the
// script itself shows up in output alone, one raised by the library in both, and a library error
// caught by pcall in errors alone.
struct ExecCase {
    const char* code;
    QStringList output;
    QStringList errors;
};

const char* const ESC_ERR = "\x1b[7merror\x1b[2m: ";

// Builds the line exec writes for an uncaught error: err_line("42") is the highlighted word
// "error", a colon, then "42" and a newline.
QString err_line(const QString& msg)
{
    return QString::fromUtf8(ESC_ERR) + msg + "\n";
}

// The three-argument arg() fills the placeholders in one pass, so a percent sign inside a key or
// value is not replaced again. Keys appear bare; a string value must be passed with its quotes.
QString list_line(const char* type, const char* key, const char* value)
{
    return QString("\x1b[18m%1\x1b[2m %2 = %3\n").arg(type, key, value);
}

// Sets an environment variable while it lives, and restores the old value.
class EnvScope {
public:
    // The old state is read in the initialisers, before the body overwrites it. The name is kept
    // as a pointer, so it must outlive the object; the callers pass literals.
    EnvScope(const char* name, const QByteArray& value)
        : _name(name), _had(qEnvironmentVariableIsSet(name)), _old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvScope()
    {
        if (_had)
            qputenv(_name, _old);
        else
            qunsetenv(_name);
    }

private:
    const char* _name;
    // qgetenv returns an empty array both for an unset variable and for an empty one. This flag
    // lets the destructor tell them apart and unset what was not there before.
    bool _had;
    QByteArray _old;
};

// Enters a folder while it lives.
class CurrentDirScope {
public:
    // _old is initialised before the body runs, so it holds the folder that was current before the
    // change.
    explicit CurrentDirScope(const QString& dir) : _old(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~CurrentDirScope() { QDir::setCurrent(_old); }

private:
    QString _old;
};

} // namespace

TEST_F(ScriptTest, ExecReportsOutputAndErrors)
{
    const QString not_iterable = "ValueView: Can not iterate on a `lua::number' value.";
    const QString fn_index = "UserData: The table index operation is not handled by the `Function' class.";
    // error() adds a position to string messages only, hence the bare 42. The zero-byte row passes
    // the length 18 explicitly, 15 bytes of "[string \"\"]:1: " plus 3 of the message, because a
    // plain C string would end at the zero. Numbers print with six significant digits, so 2^53
    // comes out as 9.0072e+15.
    const ExecCase cases[] = {
        {"", {}, {}},
        {"x = ", {err_line("[string \"\"]:1: unexpected symbol near <eof>")}, {}},
        {"error('boom')", {err_line("[string \"\"]:1: boom")}, {}},
        // A number raised as the error is its text; a zero byte does not end one.
        {"error(42)", {err_line("42")}, {}},
        {"error('a\\0b')", {err_line(QString::fromUtf8("[string \"\"]:1: a\0b", 18))}, {}},
        {"zv.each(5)", {err_line(not_iterable)}, {not_iterable}},
        {"pcall(zv.each, 5)", {}, {not_iterable}},
        {"zv.print(1, nil, 'a')", {"1\n", "(nil)\n", "\"a\"\n"}, {}},
        {"zv.print()", {}, {}},
        {"zv.print(2, 1e20, 0.5, true, 2^53)", {"2\n", "1e+20\n", "0.5\n", "true\n", "9.0072e+15\n"}, {}},
        {"zv.list({})", {}, {}},
        {"zv.list({10})", {list_line("lua::number", "1", "10")}, {}},
        {"zv.list({a = 'x'})", {list_line("lua::string", "a", "\"x\"")}, {}},
        {"zv.list({f = echo})", {list_line("Function", "f", "Returns its arguments.")}, {}},
        {"for k, v in zv.each({'a', 'b'}) do zv.print(k, v) end", {"1\n", "\"a\"\n", "2\n", "\"b\"\n"}, {}},
        {"local f, it = zv.each({}) zv.print(f(it), f(it))", {"(nil)\n", "(nil)\n"}, {}},
        {"zv.help()", {"Usage: help(Function object)\n"}, {}},
        {"zv.help(1)", {"Help is only available for Function objects\n"}, {}},
        {"zv.help(zv.list)", {"Help is only available for Function objects\n"}, {}},
        {"zv.help(echo)", {"No help available for this function\n"}, {}},
        {"zv.type()", {"Usage: type(value)\n"}, {}},
        {"zv.print(zv.type(nil), zv.type({}), zv.type(echo), zv.type(io.stdout))",
         {"\"lua::nil\"\n", "\"lua::table\"\n", "\"Function\"\n", "\"lua::userdata\"\n"},
         {}},
        {"zv.plugin()", {"Usage: plugin(\"library_filename_without_ext\")\n"}, {}},
        {"zv.plugin({})", {"Usage: plugin(\"library_filename_without_ext\")\n"}, {}},
        {"zv.print(echo)", {"Returns its arguments.\n"}, {}},
        {"zv.print(pcall(function() return echo.x end))", {"false\n", "\"" + fn_index + "\"\n"}, {fn_index}},
        {"echo.x = 1",
         {err_line("UserData: The table newindex operation not is handled by the `Function' class.")},
         {"UserData: The table newindex operation not is handled by the `Function' class."}},
        {"local x = echo + 1",
         {err_line("UserData: The operation `1' is not handled by the `Function' class.")},
         {"UserData: The operation `1' is not handled by the `Function' class."}},
        {"zv.print(echo == echo, echo == 1, rawequal(echo, echo))", {"true\n", "false\n", "true\n"}, {}},
        {"local f = zv.each({}) f(1)",
         {err_line("ValueView: Can not convert a `lua::number' value to a `lua::userdata' value.")},
         {"ValueView: Can not convert a `lua::number' value to a `lua::userdata' value."}},
        {"local f = zv.each({}) f(nil)",
         {err_line("ValueBase: The value contains a null `UserData' reference.")},
         {"ValueBase: The value contains a null `UserData' reference."}},
        {"local f = zv.each({}) f(echo)",
         {err_line("ValueBase: Can not convert from `Function' type to `zvs::Iterator'.")},
         {"ValueBase: Can not convert from `Function' type to `zvs::Iterator'."}},
        {"zv.each(io.stdout)",
         {err_line("ValueView: Can not iterate on a `lua::userdata' value.")},
         {"ValueView: Can not iterate on a `lua::userdata' value."}},
    };
    // Every row runs in the same state, so one registration serves the whole table.
    echo.register_(st.get(), "echo");
    for (const ExecCase& c : cases) {
        // Both lists collect across calls, and the comparison below is exact, so leftovers of the
        // previous row must go.
        output.clear();
        errors.clear();
        // exec turns a failure into an error line, where exec_statements throws a zvs::String.
        st->exec(c.code);
        EXPECT_EQ(output, c.output) << c.code;
        EXPECT_EQ(errors, c.errors) << c.code;
        // A row that fails must leave the Lua stack as empty as one that succeeds, or repeated
        // errors would slowly fill it.
        EXPECT_EQ(stack_top(), 0) << c.code;
    }
}

TEST_F(ScriptTest, ListWithoutArgumentsListsTheGlobals)
{
    st->exec("zv.list()");
    // The match stops at "(table:" because the address after it varies. The escape in front pins
    // the start of the key, so a longer name that merely ends in "zv" is not counted.
    EXPECT_EQ(output.filter("\x1b[2m zv = (table:").size(), 1);
    EXPECT_EQ(output.filter("\x1b[2m _G = (table:").size(), 1);
}

TEST_F(ScriptTest, ExecStatementsReturnsEveryResultAndKeepsTheStack)
{
    // The nil in the middle keeps its place: four expressions give a list of four, not three.
    zvs::ValueBase::List r = run("return 1, 'two', nil, {3}");
    ASSERT_EQ(r.size(), 4);
    EXPECT_TRUE(r[0] == 1);
    EXPECT_TRUE(r[1] == "two");
    EXPECT_TRUE(r[2].is_nil());
    EXPECT_EQ(r[3].type(), zvs::ValueBase::TTable);
    // r still holds a table here, yet the stack is empty, so returned values are not kept alive by
    // stack slots.
    EXPECT_EQ(stack_top(), 0);
    // One failure comes from compiling and the next from running; both must restore the stack.
    EXPECT_EQ(failure("return +"), "[string \"\"]:1: unexpected symbol near '+'");
    EXPECT_EQ(failure("local t = nil; return t.x"), "[string \"\"]:1: attempt to index a nil value (local 't')");
    EXPECT_EQ(stack_top(), 0);
}

TEST_F(ScriptTest, ChunksComeFromDevicesAndBinaryChunksAreRefused)
{
    // The text is 12 + 2000 * 10 + 9 = 20021 bytes, so blocks of 4096 take five reads, and the
    // first boundary falls in the middle of a statement. A lost or repeated block would change the
    // sum or break the syntax.
    QByteArray text = "local s = 0\n";
    for (int i = 0; i < 2000; i++) // longer than one 4096-byte read
        text += "s = s + 1\n";
    text += "return s\n";
    // The buffer reads text in place, so text must stay alive and unchanged while the chunk is
    // loaded.
    QBuffer buf(&text);
    buf.open(QIODevice::ReadOnly);
    zvs::ValueBase::List r = st->exec_chunk(buf);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].to_integer(), 2000);

    const QByteArray code = run("return string.dump(function() return 1 end)")[0].to_string();
    // A dump contains zero bytes, so as a C string it arrives cut short. The refusal still comes,
    // because Lua recognises a binary chunk by its first byte.
    EXPECT_EQ(failure(code.constData()).find("attempt to load a binary chunk (mode is 't')") != std::string::npos, true)
        << failure(code.constData());
    // Through a device the whole dump arrives, zero bytes included, and must be refused as well.
    QBuffer bin;
    bin.setData(code);
    bin.open(QIODevice::ReadOnly);
    EXPECT_THROW(st->exec_chunk(bin), zvs::String);
    EXPECT_EQ(stack_top(), 0);
}

TEST_F(ScriptTest, EvalExpr)
{
    // With false as the first argument the text is read as a literal, not run as Lua. A number
    // becomes a number, a quoted text loses its quotes, and the rest stays a string as written,
    // including a lone quote that has no partner.
    struct Literal {
        const char* text;
        zvs::ValueBase::ValueType type;
        const char* shown;
    } literals[] = {
        {"12.5", zvs::ValueBase::TNumber, "12.5"}, {"\"ab\"", zvs::ValueBase::TString, "ab"},
        {"\"", zvs::ValueBase::TString, "\""},     {"abc", zvs::ValueBase::TString, "abc"},
        {"1e3", zvs::ValueBase::TNumber, "1000"},
    };
    for (const Literal& l : literals) {
        zvs::Value v = st->eval_expr(false, l.text);
        EXPECT_EQ(v.type(), l.type) << l.text;
        EXPECT_EQ(str(v), l.shown) << l.text;
    }
    // Of several results the first one is returned.
    EXPECT_TRUE(st->eval_expr(true, "1, 2") == 1);
    // A nil result is a value and comes back as such. The empty expression below returns nothing
    // at all, which is an error.
    EXPECT_TRUE(st->eval_expr(true, "nil").is_nil());
    EXPECT_TRUE(st->eval_expr(true, "'a' .. 'b'") == "ab");
    try {
        st->eval_expr(true, "");
        // Reached only when the call above did not throw; without it a missing exception would
        // pass unnoticed.
        ADD_FAILURE() << "no throw";
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "State: The lua expression `' returned no value.");
    }
    EXPECT_THROW(st->eval_expr(true, "+"), zvs::String);
    EXPECT_EQ(stack_top(), 0);
}

// The application object gives the C library the user's locale, and Lua
// prints and reads numbers through it: under a decimal comma a script's
// numbers must still come out with a point, and "1,5" is no number.
TEST_F(ScriptTest, NumbersKeepThePointUnderADecimalCommaLocale)
{
    SystemLocale locale("de_DE.UTF-8");
    // Without a decimal comma in force the checks below would pass and prove nothing, so the test
    // is skipped instead.
    if (!locale.cLibrary())
        GTEST_SKIP() << "the C library has no de_DE.UTF-8 locale (make one with localedef and point LOCPATH at it)";
    zvapi_init(0, nullptr); // as a host does once its application object exists
    // tostring, concatenation and string.format each turn a number into text, so each is tried.
    EXPECT_EQ(str(st->eval_expr(true, "tostring(1.5) .. ' ' .. 0.25 .. ' ' .. string.format('%.2f', 2)")),
              "1.5 0.25 2.00");
    EXPECT_EQ(str(st->eval_expr(true, "tostring(tonumber('2.5') * 2)")), "5.0");
    // A reader that followed the locale would accept this text as one and a half.
    EXPECT_TRUE(st->eval_expr(true, "tonumber('1,5')").is_nil());
    EXPECT_EQ(stack_top(), 0);
}

TEST_F(ScriptTest, DottedGlobals)
{
    // Neither a nor a.b exists yet; setting the dotted name creates the tables on the way.
    st->set_global("a.b.c", zvs::Value(st.get(), 1));
    EXPECT_EQ(run("return type(a), type(a.b), a.b.c")[2].to_integer(), 1);
    EXPECT_EQ(run("return type(a.b)")[0].to_string(), "table");
    // The set message names the rest of the path from the key that blocks it: c holds 1, so "c.d"
    // cannot be made. The get message names the first segment that is not a table.
    struct Bad {
        bool set;
        const char* name;
        const char* message;
    } bad[] = {
        {true, "a.b.c.d", "State: Can not set the global, the `c.d' key already exists."},
        {false, "q.x", "State: Can not get the global, `q' is not a table."},
        {false, "a.b.c.d", "State: Can not get the global, `c' is not a table."},
    };
    for (const Bad& b : bad) {
        try {
            if (b.set)
                st->set_global(b.name, zvs::Value(st.get(), 2));
            else
                st->get_global(b.name);
            ADD_FAILURE() << b.name;
        } catch (const zvs::String& e) {
            EXPECT_STREQ(e.constData(), b.message);
        }
        // The throw happens part of the way down the path, when intermediate tables may be on the
        // stack; they must be gone again.
        EXPECT_EQ(stack_top(), 0);
    }
    // A missing last segment is nil, whereas a missing table on the way, as with q.x above, is an
    // error.
    EXPECT_TRUE(st->get_global("a.x").is_nil());
    // The refused assignment of 2 through a.b.c.d has left the old value in place.
    EXPECT_TRUE(st->get_global("a.b.c") == 1);
    // No splitting at ":" or through operator[]; an empty segment is a key.
    st->set_global("p:q", zvs::Value(st.get(), "colon"));
    EXPECT_TRUE(run("return _G['p:q']")[0] == "colon");
    (*st)[zvs::String("r.s")] = zvs::Value(st.get(), 5);
    EXPECT_TRUE(run("return _G['r.s']")[0] == 5);
    // at() takes the whole text as one key too, and finds what operator[] stored.
    EXPECT_TRUE(st->at(zvs::Value(st.get(), "r.s")) == 5);
    st->set_global("e..f", zvs::Value(st.get(), 6));
    // "e..f" splits into "e", "" and "f", so the middle table sits under the empty string.
    EXPECT_TRUE(run("return e[''].f")[0] == 6);
}

TEST_F(ScriptTest, GlobalsHonourMetamethodsAndTurnLuaErrorsIntoStrings)
{
    // Missing globals now run a script function, so a plain read from C++ can raise a Lua error.
    // Level 0 keeps the position out of the message, which is why "no bad" can be compared
    // exactly.
    run("setmetatable(_G, {__index = function(t, k) if k == 'bad' then error('no ' .. k, 0) end return k .. '!' end})");
    EXPECT_TRUE(st->get_global("hello") == "hello!");
    EXPECT_EQ(stack_top(), 0);
    try {
        // No script is running around this call, so nothing in Lua could catch the error; it has
        // to arrive as a C++ exception.
        st->get_global("bad");
        ADD_FAILURE();
    } catch (const zvs::String& e) {
        EXPECT_STREQ(e.constData(), "no bad");
    }
    EXPECT_EQ(stack_top(), 0);
}

TEST_F(ScriptTest, LibraryFlags)
{
    const char* lua_globals[] = {"coroutine", "table", "io", "os", "string", "math", "utf8", "debug"};
    make_state(zvs::LuaLibs);
    for (const char* g : lua_globals)
        EXPECT_EQ(st->get_global(g).type(), zvs::ValueBase::TTable) << g;
    EXPECT_TRUE(st->get_global("zv").is_nil());

    // The zv library brings none of the Lua libraries listed above, but _G and package are present
    // even so.
    make_state(zvs::ZvLib);
    for (const char* g : lua_globals)
        EXPECT_TRUE(st->get_global(g).is_nil()) << g;
    EXPECT_EQ(st->get_global("zv").type(), zvs::ValueBase::TTable);
    EXPECT_EQ(st->get_global("_G").type(), zvs::ValueBase::TTable);
    EXPECT_EQ(st->get_global("package").type(), zvs::ValueBase::TTable);

    // The lambda captures this and not the state, so it reads st at the time of the call and
    // counts in whichever state is current.
    auto count_globals = [this] {
        int n = 0;
        const zvs::Value g = zvs::Value::new_global_env(st.get());
        for (auto it = g.cbegin(); it != g.cend(); ++it)
            n++;
        return n;
    };
    make_state(zvs::Librarys());
    const int base = count_globals();
    // These three flags add no globals to a state made with none, so the count before and after
    // must agree.
    st->open_libs(zvs::Bit32Lib | zvs::BaseLib | zvs::PackageLib);
    EXPECT_EQ(count_globals(), base);
    // Lua reports its version as major * 100 + minor, so 504 is 5.4.
    EXPECT_EQ(st->lua_version(), 504);
}

// os.exit leaves through exit(), which destroys the zv library's static
// function objects; every State still open (each holds them in its zv table)
// must have let go of them by then,
// or the process holds (here: aborts) at the fatal lifetime assertion. The
// os library reached through require behaves the same. The child's standard
// error must stay empty: a runtime folder of its own keeps Qt's notice about a
// missing one off it.
TEST(ScriptExit, OsExitClosesEveryStateAndEndsWithTheScriptsStatus)
{
    QTemporaryDir runtimeDir;
    ASSERT_TRUE(runtimeDir.isValid());
    // Set before the child process starts, so that the child inherits it. The scope is declared
    // after runtimeDir and so restores the variable before the folder is deleted.
    EnvScope runtime("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    // A number is the exit status itself, while false and true stand for failure and success. The
    // second argument in the third row asks Lua not to close the state, yet the process must still
    // end cleanly.
    const struct {
        bool required;
        const char* script;
        int status;
    } cases[] = {
        {false, "os.exit(3)", 3},
        {false, "os.exit(false)", EXIT_FAILURE},
        {false, "os.exit(true, false)", EXIT_SUCCESS},
        {true, "require('os').exit(6)", 6},
    };
    for (const auto& c : cases) {
        // The statement runs in a child process, so exit() ends the child and not the test
        // program. The pattern "^$" demands an empty standard error. If os.exit returned, the
        // message and status 99 would both fail the check.
        EXPECT_EXIT(
            {
                zvs::State other;
                other.open_libs(zvs::AllLibs);
                zvs::State st;
                if (c.required) {
                    // Here os is registered but not opened, so it first appears when the script
                    // calls require.
                    st.open_libs(zvs::ZvLib);
                    st.register_libs(zvs::OsLib);
                } else {
                    st.open_libs(zvs::AllLibs);
                }
                st.exec_statements(c.script);
                fprintf(stderr, "os.exit returned\n");
                exit(99);
            },
            ::testing::ExitedWithCode(c.status), "^$")
            << c.script;
    }
}

TEST_F(ScriptTest, RegisteredLibrariesOpenOnRequire)
{
    make_state(zvs::Librarys());
    // Registering only makes the modules available to require; the two checks below show that no
    // global appears yet.
    st->register_libs(zvs::StringLib | zvs::ZvLib);
    EXPECT_TRUE(st->get_global("string").is_nil());
    EXPECT_TRUE(st->get_global("zv").is_nil());
    // The first require opens the library and sets its global; the second must hand back the same
    // table and not open it again.
    zvs::ValueBase::List r = run("local s = require('string') return s == string, string.upper('a'), require('string') == s");
    ASSERT_EQ(r.size(), 3);
    EXPECT_TRUE(r[0].to_boolean());
    EXPECT_TRUE(r[1] == "A");
    EXPECT_TRUE(r[2].to_boolean());
    EXPECT_TRUE(run("return require('zv') == zv and type(zv.print) == 'function'")[0].to_boolean());

    // Registering after opening changes nothing: require finds the module.
    make_state(zvs::MathLib);
    st->register_libs(zvs::MathLib);
    EXPECT_TRUE(run("return require('math') == math")[0].to_boolean());

    // A failing opener is a Lua error plus the error signal, not a crash.
    make_state(zvs::Librarys());
    st->register_libs(zvs::ZvLib);
    // A number now occupies the name, so the opener cannot create zv.print below it. This is the
    // rule for dotted names from DottedGlobals, met inside require.
    run("zv = 5");
    EXPECT_EQ(failure("require('zv')"), "State: Can not set the global, the `zv.print' key already exists.");
    // Raised by the opener and passed on by the loader: each entry says so.
    EXPECT_TRUE(errors.contains("State: Can not set the global, the `zv.print' key already exists."));
    EXPECT_EQ(stack_top(), 0);
}

TEST_F(ScriptTest, RegisterLibKeepsLongNames)
{
    // At 300 characters the name would not fit a buffer of 256. If it were shortened on
    // registration, require with the full name would miss it.
    const QByteArray name(300, 'n');
    // luaopen_math serves as an opener whose result is easy to recognise by its pi.
    st->register_lib(name.constData(), luaopen_math);
    const std::string code = "return require('" + name.toStdString() + "').pi";
    EXPECT_DOUBLE_EQ(run(code.c_str())[0].to_number(), 3.14159265358979323846);
}

// Native code reaches a script only through zv.plugin: package.loadlib is
// gone and require finds no C library, neither in the current folder nor
// where LUA_CPATH points; LUA_PATH does not move where Lua modules are
// looked for. Libraries registered by the host still load.
TEST_F(ScriptTest, RequireAndPackageLoadNoNativeCode)
{
    QTemporaryDir cwd;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(cwd.isValid() && elsewhere.isValid());
    const QString plugin = QString(ZVS_TEST_PLUGIN_DIR) + "/zvstestplugin.so";
    // The same library lies under both names in both folders, so a failed require below means that
    // it was not searched for, not that the file was absent.
    for (const QString& dir : {cwd.path(), elsewhere.path()}) {
        ASSERT_TRUE(QFile::copy(plugin, dir + "/x.so"));
        ASSERT_TRUE(QFile::copy(plugin, dir + "/envlib.so"));
    }
    // This module exists only in the folder the environment points to, so require('envmod') could
    // succeed only if LUA_PATH were honoured.
    QFile lua(elsewhere.path() + "/envmod.lua");
    ASSERT_TRUE(lua.open(QIODevice::WriteOnly));
    lua.write("return 42\n");
    lua.close();
    // Declared after cwd, and therefore destroyed first: the process leaves the folder before it
    // is deleted.
    CurrentDirScope inside(cwd.path());

    struct Case {
        const char* code;
        const char* failure; // empty: the code returns true
    };
    // Stock Lua has four searchers, the last two for C libraries; two must remain. 'x.y' is there
    // because Lua's all-in-one searcher would look for the root name and find x.so.
    const Case cases[] = {
        {"return package.loadlib == nil", ""},
        {"return package.cpath == ''", ""},
        {"return #package.searchers == 2 and package.searchers[3] == nil", ""},
        {"return package.path == '" LUA_PATH_DEFAULT "'", ""},
        {"return require('math').pi > 3", ""},
        {"require('x')", "module 'x' not found:"},
        {"require('x.y')", "module 'x.y' not found:"},
        {"require('envlib')", "module 'envlib' not found:"},
        {"require('envmod')", "module 'envmod' not found:"},
    };
    const QByteArray cpath = QFile::encodeName(elsewhere.path()) + "/?.so";
    const QByteArray path = QFile::encodeName(elsewhere.path()) + "/?.lua";
    // The first pass shows the behaviour without the variables, the second that setting them
    // changes nothing.
    for (bool environment : {false, true}) {
        // The scopes live until the end of the loop pass and then put the old environment back.
        std::unique_ptr<EnvScope> scopes[4];
        if (environment) {
            scopes[0].reset(new EnvScope("LUA_CPATH", cpath));
            // Lua 5.4 prefers the variable with the version suffix and falls back to the plain
            // one, so both are set.
            scopes[1].reset(new EnvScope("LUA_CPATH_5_4", cpath));
            scopes[2].reset(new EnvScope("LUA_PATH", path));
            scopes[3].reset(new EnvScope("LUA_PATH_5_4", path));
        }
        // Lua reads these variables when the package library is opened, so the state must be made
        // after they are set.
        make_state(zvs::Librarys());
        st->register_libs(zvs::MathLib);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.code) + (environment ? " (environment set)" : ""));
            if (!*c.failure) {
                const zvs::ValueBase::List r = run(c.code);
                ASSERT_EQ(r.size(), 1);
                EXPECT_TRUE(r[0].to_boolean());
                continue;
            }
            const std::string message = failure(c.code);
            EXPECT_NE(message.find(c.failure), std::string::npos) << message;
            // The message lists the places that were tried; no ".so" among them means that no C
            // library was even looked for.
            EXPECT_EQ(message.find(".so"), std::string::npos) << message;
        }
        EXPECT_EQ(stack_top(), 0);
    }
}

// load, loadfile and dofile take text only, however they are asked, and
// otherwise behave as Lua's own: chunk names, env given or not (an explicit
// nil env is an env), reader functions and Lua's messages.
TEST_F(ScriptTest, ScriptLoadersTakeTextOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray dump = run("return string.dump(function() return 1 end)")[0].to_string();
    QFile bin(dir.path() + "/bin.lua");
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
    bin.write(dump);
    // Closing flushes the bytes to disk; the scripts below open the file by name.
    bin.close();
    QFile txt(dir.path() + "/txt.lua");
    ASSERT_TRUE(txt.open(QIODevice::WriteOnly));
    txt.write("return y or 7\n");
    txt.close();
    // Long brackets take the paths without escaping. The global x = 5 tells a chunk that got the
    // normal globals from one given an env of its own. pieces() hands out the entries of t one per
    // call and then nil, which ends the chunk for load.
    const QByteArray prelude = "bin, txt = [[" + QFile::encodeName(bin.fileName()) + "]], [["
                               + QFile::encodeName(txt.fileName()) + "]]\n"
                               "package.path = [[" + QFile::encodeName(dir.path()) + "/?.lua]]\n"
                               "x = 5\n"
                               "function pieces(t) local i = 0 return function() i = i + 1 return t[i] end end\n";
    run(prelude.constData());

    const std::string binary = "nil|attempt to load a binary chunk (mode is 't')";
    // A mode without text allows nothing at all.
    const std::string nothing = "nil|attempt to load a binary chunk (mode is '')";
    struct Case {
        const char* values;
        std::string shown; // first and second value, as "a|b"
    };
    // With x, an omitted env reads 5, a table reads 2 or 3, and an explicit nil leaves no _ENV to
    // index. The getupvalue rows check that Lua's own unrestricted function cannot be fetched from
    // the replacement. require returns a second value, so the last row uses parentheses to keep
    // just the first.
    const Case cases[] = {
        {"load(string.dump(function() end))", binary},
        {"load(string.dump(function() end), 'n', 'b')", nothing},
        {"load('return 1', 'n', 'b')", "nil|attempt to load a text chunk (mode is '')"},
        {"load(string.dump(function() end), 'n', 'bt', {})", binary},
        {"load(pieces({string.dump(function() end)}))", binary},
        {"load('return 1')()", "1|nil"},
        {"load('return x', 'n', 't', {x = 2})()", "2|nil"},
        {"load('return x', 'n', nil, {x = 3})()", "3|nil"},
        {"load('return x')()", "5|nil"},
        {"pcall(load('return x', 'n', 't', nil))",
         "false|[string \"n\"]:1: attempt to index a nil value (upvalue '_ENV')"},
        {"load('return +', '=chunk')", "nil|chunk:1: unexpected symbol near '+'"},
        {"load(pieces({'return ', '6'}))()", "6|nil"},
        {"load(pieces({'return ', {}}))", "nil|reader function must return a string"},
        {"pcall(load, {})", "false|bad argument #1 to 'load' (function expected, got table)"},
        {"debug.getupvalue(load, 1)", "nil|nil"},
        {"debug.getupvalue(loadfile, 1)", "nil|nil"},
        {"pcall(loadfile, {})", "false|bad argument #1 to 'loadfile' (string expected, got table)"},
        {"loadfile(bin)", binary},
        {"loadfile(bin, 'b')", nothing},
        {"pcall(dofile, bin)", "false|attempt to load a binary chunk (mode is 't')"},
        {"loadfile(txt)()", "7|nil"},
        {"loadfile(txt, 't', {y = 8})()", "8|nil"},
        {"dofile(txt)", "7|nil"},
        {"select(2, pcall(require, 'bin')):find('attempt to load a binary chunk', 1, true) ~= nil", "true|nil"},
        {"(require('txt'))", "7|nil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        // table.pack keeps a leading nil in its place, so a refused load shows as "nil|message"
        // and a single result as "value|nil".
        const std::string code =
            std::string("local r = table.pack(") + c.values + ") return tostring(r[1]) .. '|' .. tostring(r[2])";
        const zvs::ValueBase::List r = run(code.c_str());
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].to_string().toStdString(), c.shown);
    }
    EXPECT_EQ(stack_top(), 0);
}

namespace {

// Runs a script of the host's from inside the script that calls it, as a
// host does that answers a script's call with more script.
class ReentryFunction : public zvs::Function {
public:
    // The test must set this before a script calls the function; meta_call uses it without a
    // check.
    zvs::State* st = nullptr;
    zvs::String inner;
    zvs::String get_description() const override { return "Runs the inner text."; }

protected:
    zvs::ValueBase::List meta_call(zvs::State*, const zvs::ValueBase::List&) override
    {
        // The inner script runs through the stored state, not the one passed in. A zvs::String
        // thrown here leaves through the call and reaches the calling script as a Lua error, which
        // pcall can catch.
        return st->exec_statements(inner);
    }
};

ReentryFunction again;

} // namespace

TEST_F(ScriptTest, HostRunsScriptFromInsideAScriptCall)
{
    again.st = st.get();
    again.register_(st.get(), "again");
    // Both scripts share their globals. In the first row n is 5, the inner text makes it 6 and
    // returns 60, and n is read after the call, so the sum is 66. The second row makes the call
    // from a coroutine.
    struct {
        const char* inner;
        const char* outer;
        const char* expected; // what the outer text returns; "" for an error
    } cases[] = {
        {"n = (n or 0) + 1 return n * 10", "n = 5 return again() + n", "66"},
        {"return 'in'", "local co = coroutine.create(function() return again() end) "
                        "local ok, v = coroutine.resume(co) return tostring(ok) .. v", "truein"},
        {"error('inner failed')", "local ok, e = pcall(again) return tostring(ok)", "false"},
        {"error('inner failed')", "return again()", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.outer);
        again.inner = c.inner;
        if (*c.expected) {
            const zvs::ValueBase::List r = run(c.outer);
            ASSERT_EQ(r.size(), 1);
            EXPECT_EQ(str(r[0]), c.expected);
        } else {
            // Nobody catches the inner error in the last row, so it must pass through both levels
            // to the host.
            EXPECT_NE(failure(c.outer).find("inner failed"), std::string::npos);
        }
        EXPECT_EQ(stack_top(), 0);
    }
    // After the nested failures the state must still run an ordinary script.
    EXPECT_EQ(str(run("return 'still works'")[0]), "still works");
}
