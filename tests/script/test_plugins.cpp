// Plug-ins: lookup in the library paths only, the member table, lifetime
// of the loaded file, refusals.
#include "bridge_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPluginLoader>
#include <QTemporaryDir>

namespace {

// The test plug-in folder joins the application's library paths for the length of one test,
// because zv.plugin takes a bare name and looks for it there. The tests drive scripts, then ask Qt
// through loaded() whether the file is still in the process.
class PluginTest : public ScriptTest {
protected:
    void SetUp() override
    {
        QCoreApplication::addLibraryPath(ZVS_TEST_PLUGIN_DIR);
        ScriptTest::SetUp();
    }
    void TearDown() override
    {
        // Test bodies leave globals such as b holding plug-in members. The state goes first, so
        // that they are released while the folder is still registered and the file is not left
        // loaded for the next test.
        st.reset();
        QCoreApplication::removeLibraryPath(ZVS_TEST_PLUGIN_DIR);
    }
    static QString path() { return QString(ZVS_TEST_PLUGIN_DIR) + "/zvstestplugin.so"; }
    // Qt shares one record per library file, so a fresh QPluginLoader reports a load made by
    // another loader. Constructing it loads nothing.
    static bool loaded() { return QPluginLoader(path()).isLoaded(); }
};

} // namespace

TEST_F(PluginTest, MembersFormAReadOnlyTable)
{
    // p is a global because each run is a chunk of its own; a local would be gone by the next
    // line.
    run("p = zv.plugin('zvstestplugin')");
    EXPECT_EQ(run("return #p").value(0).to_number(), 2);
    EXPECT_EQ(run("return p.add(2, 3)").value(0).to_number(), 5);
    EXPECT_EQ(str(run("return p.hello()").value(0)), "hello");
    EXPECT_TRUE(run("return p.missing").value(0).is_nil());
    EXPECT_EQ(failure("p.add = 1"),
              "UserData: The table newindex operation not is handled by the `QMap<zvs::String, zvs::UserData*>' class.");
    // Unary minus yields a plain Lua table: no metatable, but the same member objects as p.
    EXPECT_TRUE(run("local t = -p return getmetatable(t) == nil and t.add == p.add and t.hello == p.hello")
                    .value(0)
                    .to_boolean());
    EXPECT_EQ(run("local n = 0 for k, v in zv.each(p) do n = n + 1 end return n").value(0).to_number(), 2);
}

TEST_F(PluginTest, AKeptMemberKeepsTheFileLoaded)
{
    run("p = zv.plugin('zvstestplugin') add = p.add p = nil");
    // Without this collection the file could still be loaded just because the dropped table p was
    // waiting to be freed.
    st->gc_collect();
    EXPECT_TRUE(loaded());
    EXPECT_EQ(run("return add(1, 1)").value(0).to_number(), 2);
    run("add = nil");
    // Assigning nil frees nothing by itself; the collection releases the last member, and the file
    // goes with it.
    st->gc_collect();
    EXPECT_FALSE(loaded());

    // Two loads give two independent tables.
    run("a = zv.plugin('zvstestplugin') b = zv.plugin('zvstestplugin')");
    EXPECT_FALSE(run("return a.add == b.add").value(0).to_boolean());
    // Collecting a must not unload the code b still runs: 4 + 4 gives 8.
    run("a = nil");
    st->gc_collect();
    EXPECT_EQ(run("return b.add(4, 4)").value(0).to_number(), 8);
}

TEST_F(PluginTest, NamesAreLookedUpInTheLibraryPathsOnly)
{
    // The number 5 is taken as the text "5" and gets the suffix like any name. In the last row C++
    // and Lua each halve the backslashes, so the loader sees a\b.
    const struct {
        const char* text;
        const char* msg;
    } cases[] = {
        {"zv.plugin(5)", "Plugin::Loader: Error loading plugin `5.so': The file was not found in the application's "
                         "library paths."},
        {"zv.plugin('missing')", "Plugin::Loader: Error loading plugin `missing.so': The file was not found in the "
                                 "application's library paths."},
        {"zv.plugin('../plugin/zvstestplugin')",
         "Plugin::Loader: Error loading plugin `../plugin/zvstestplugin.so': A plug-in name must not contain a path."},
        {"zv.plugin('/tmp/x')", "Plugin::Loader: Error loading plugin `/tmp/x.so': A plug-in name must not contain a "
                                "path."},
        {"zv.plugin('a\\\\b')", "Plugin::Loader: Error loading plugin `a\\b.so': A plug-in name must not contain a "
                                "path."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failure(c.text), c.msg) << c.text;

    // A copy in the current directory only is not found.
    QTemporaryDir dir;
    // The copy must exist, or the refusal below would prove nothing. Asserting before the folder
    // changes also means an early return leaves the current directory alone.
    ASSERT_TRUE(QFile::copy(path(), dir.filePath("zvscwdcopy.so")));
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const std::string msg = failure("zv.plugin('zvscwdcopy')");
    // The old folder comes back before dir is destroyed, so the process does not stand in a folder
    // being removed.
    QDir::setCurrent(old);
    EXPECT_EQ(msg, "Plugin::Loader: Error loading plugin `zvscwdcopy.so': The file was not found in the "
                   "application's library paths.");
}

TEST_F(PluginTest, AZeroByteDoesNotCutOffTheSuffix)
{
    // The suffix is part of what may load: a name ending in a zero byte
    // must not reach a file that lacks it.
    QTemporaryDir dir;
    // This is the plug-in itself under a name with no suffix, so a cut-off name would find a
    // loadable file.
    const QString bare = dir.filePath("zvsnosuffix");
    ASSERT_TRUE(QFile::copy(path(), bare));
    QCoreApplication::addLibraryPath(dir.path());
    // With ".so" appended, the first name cut at the zero byte is "zvsnosuffix", the second
    // "zvstestplugin.so". Both files exist in library paths.
    const struct {
        const char* text;
        QString file;
    } cases[] = {
        {"zv.plugin('zvsnosuffix\\0')", bare},
        {"zv.plugin('zvstestplugin.so\\0')", path()},
    };
    for (const auto& c : cases) {
        const std::string msg = failure(c.text);
        // rfind with position 0 can match at the start alone, which makes it a prefix test.
        EXPECT_EQ(msg.rfind("Plugin::Loader: Error loading plugin `", 0), 0u) << c.text << ": " << msg;
        EXPECT_FALSE(QPluginLoader(c.file).isLoaded()) << c.text;
    }
    // Library paths belong to the whole process, so the temporary folder must not stay behind for
    // later tests.
    QCoreApplication::removeLibraryPath(dir.path());
}

TEST_F(PluginTest, RootsWithoutTheInterfaceAndFailingPluginsLeaveNothing)
{
    // This file is found, so the message gives its full path, where a failed lookup shows the bare
    // name.
    const std::string bad = failure("zv.plugin('zvstestbadplugin')");
    EXPECT_EQ(bad, "Plugin::Loader: Error loading plugin `" + std::string(ZVS_TEST_PLUGIN_DIR) +
                       "/zvstestbadplugin.so': The root object does not implement zvs.PluginInterface/2.0.");
    // A plug-in that fails after registering one member: the member goes
    // with the discarded Plugin (the sanitizer build checks the heap).
    qputenv("ZVS_TEST_PLUGIN_FAIL", "1");
    const std::string msg = failure("zv.plugin('zvstestplugin')");
    qunsetenv("ZVS_TEST_PLUGIN_FAIL");
    // The plug-in's own message arrives unchanged, without the Plugin::Loader prefix.
    EXPECT_EQ(msg, "TestPlugin: Told to fail.");
    st->gc_collect();
    EXPECT_FALSE(loaded());
    // With the variable unset the same file loads and works, so the failed attempt blocks nothing.
    EXPECT_EQ(run("return zv.plugin('zvstestplugin').add(1, 2)").value(0).to_number(), 3);
}
