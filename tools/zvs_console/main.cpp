// zvs_console [FILE [ARG...]]: runs FILE (standard input when FILE is
// missing or "-") through a script State with every library open, the way
// the lua program runs a script: the chunk is named after its file, so
// positions read "file.lua:3:"; the script finds its arguments in `arg`
// (arg[0] the file, arg[1] ... the rest, the program at arg[-1]) and in
// `...`; an error it does not catch goes to standard error with a stack
// traceback, prefixed with the program's name, and the exit status is 1.
// An error object that is not a string is shown through its __tostring, or
// as "(error object is a table value)" and the like. A syntax error names
// the file and line, without a traceback.
//
// On a terminal without FILE it reads one line at a time; otherwise the
// whole input is one chunk. Escape sequences in zv.print's output are kept
// on a terminal and stripped otherwise.
//
// Errors raised by native functions carry no position of their own; the
// console finds the calling script line while the error is being raised
// and puts it in front of the message.
//
// Scripts may build widgets: a few widget classes are registered for zv.new
// and the console brings its own QString converter. When the script leaves
// a window open, the console runs until the last window is closed.
//
// Without a display (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM) the
// console runs on Qt's offscreen platform, as lua runs anywhere: a script
// that makes no widget runs as it would on a desktop; one that makes a
// widget or opens a dialog ends there with one line on standard error and
// status 1. --help and --version never need one.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QRegularExpression>
#include <QTextStream>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <type_traits>

#include "zv_crc.h"
#include "zvs_dialogs.h"
#include "zvs_metavalue.h"
#include "zvs_state.h"


// Qt 5's offscreen platform never releases the screen it announces, and
// fontconfig keeps its caches; those few objects are not ours to free (read only by a leak-checking build).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n"
           "leak:QScreen::QScreen\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:libfontconfig.so\n";
}

namespace {

// Texts cross between scripts and Qt as UTF-8.
class QStringConvert : public zvs::MetaType<QString> {
public:
    QStringConvert() : zvs::MetaType<QString>(QMetaType::QString) {}
    zvs::Value qt2lua(zvs::State* st, const QString* s) override { return zvs::Value(st, *s); }
    bool lua2qt(QString* s, const zvs::ValueBase& v) override
    {
        *s = v.to_qstring();
        return true;
    }
};

// Set when the console runs without a display: what would show a window
// ends the run instead.
const char* g_program = "zvs_console";
bool g_headless = false;

[[noreturn]] void needs_display(const char* what)
{
    fflush(stdout);
    fprintf(stderr, "%s: the script opens %s, which needs a display; none is set (DISPLAY)\n", g_program, what);
    fflush(stderr);
    _exit(1);
}

template <class W>
void* make_widget()
{
    // QAction is no window of its own; everything else here is a widget.
    if (g_headless && std::is_base_of<QWidget, W>::value)
        needs_display(W::staticMetaObject.className());
    return static_cast<QObject*>(new W);
}

// The dialogs of the zv library, while headless.
class NoDialogs : public zvs::DialogSeam {
public:
    QString existing_directory(QWidget*, const QString&, const QString&, QFileDialog::Options) override
    {
        needs_display("a folder dialog");
    }
    QString open_filename(QWidget*, const QString&, const QString&, const QString&, QFileDialog::Options) override
    {
        needs_display("a file dialog");
    }
    QStringList open_filenames(QWidget*, const QString&, const QString&, const QString&, QFileDialog::Options) override
    {
        needs_display("a file dialog");
    }
    QString save_filename(QWidget*, const QString&, const QString&, const QString&, QFileDialog::Options) override
    {
        needs_display("a file dialog");
    }
    QColor color(const QColor&, QWidget*) override { needs_display("a colour dialog"); }
    double get_double(QWidget*, const QString&, const QString&, double, double, double, int, bool*) override
    {
        needs_display("an input dialog");
    }
    int get_int(QWidget*, const QString&, const QString&, int, int, int, int, bool*) override
    {
        needs_display("an input dialog");
    }
    QString get_text(QWidget*, const QString&, const QString&, const QString&, bool*) override
    {
        needs_display("an input dialog");
    }
    QString get_item(QWidget*, const QString&, const QString&, const QStringList&, int, bool, bool*) override
    {
        needs_display("an input dialog");
    }
    void about(QWidget*, const QString&, const QString&) override { needs_display("a message box"); }
    int message(MessageKind, QWidget*, const QString&, const QString&, int, int) override
    {
        needs_display("a message box");
    }
};

// No window system named: Qt would abort trying the default one.
bool no_display()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = getenv(name);
        if (value && *value)
            return false;
    }
    return true;
}

void register_widgets(zvs::State& st)
{
    st.register_meta("QWidget", &QWidget::staticMetaObject, make_widget<QWidget>);
    st.register_meta("QMainWindow", &QMainWindow::staticMetaObject, make_widget<QMainWindow>);
    st.register_meta("QMenuBar", &QMenuBar::staticMetaObject, make_widget<QMenuBar>);
    st.register_meta("QMenu", &QMenu::staticMetaObject, make_widget<QMenu>);
    st.register_meta("QToolBar", &QToolBar::staticMetaObject, make_widget<QToolBar>);
    st.register_meta("QDockWidget", &QDockWidget::staticMetaObject, make_widget<QDockWidget>);
    st.register_meta("QStatusBar", &QStatusBar::staticMetaObject, make_widget<QStatusBar>);
    st.register_meta("QLabel", &QLabel::staticMetaObject, make_widget<QLabel>);
    st.register_meta("QPushButton", &QPushButton::staticMetaObject, make_widget<QPushButton>);
    st.register_meta("QAction", &QAction::staticMetaObject, make_widget<QAction>);
}

bool window_open()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

// "chunk:LINE: " for the innermost script line of the running call, or
// nothing when no script line is running.
QString script_line(lua_State* L)
{
    lua_Debug ar;
    for (int level = 0; lua_getstack(L, level, &ar); ++level) {
        if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0)
            return QStringLiteral("%1:%2: ").arg(QString::fromUtf8(ar.short_src)).arg(ar.currentline);
    }
    return QString();
}

// Scripts are UTF-8 text. A file saved in another encoding would run with
// its texts turned into replacement characters and nobody told; this finds
// the line of its first byte that is not UTF-8 (0 when all of it is).
int first_non_utf8_line(const QByteArray& text)
{
    const QByteArray body = text.startsWith("\xef\xbb\xbf") ? text.mid(3) : text;
    const QByteArray round = QString::fromUtf8(body).toUtf8();
    if (round == body)
        return 0;
    int at = 0;
    while (at < body.size() && at < round.size() && body[at] == round[at])
        ++at;
    return body.left(at).count('\n') + 1;
}

QString plain(const QString& s, bool tty)
{
    if (tty)
        return s;
    static const QRegularExpression sgr("\x1b\\[[0-9;]*m");
    return QString(s).remove(sgr);
}

// The last error a native function raised, with the script line that
// called it; a message equal to it gets that line in front.
QString g_raised, g_raised_at;

void write_error(const QByteArray& program, const char* message)
{
    fprintf(stderr, "%s: %s\n", program.constData(), message);
    fflush(stderr);
}

// The message handler of a script run: the message as a string, with the
// stack's traceback unless a __tostring gave it.
int with_traceback(lua_State* L)
{
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING)
            return 1;
        msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    } else if (!g_raised_at.isEmpty() && QString::fromUtf8(msg) == g_raised) {
        msg = lua_pushstring(L, (g_raised_at + g_raised).toUtf8().constData());
    }
    luaL_traceback(L, L, msg, 1);
    return 1;
}

// What one run needs; plain data, since a Lua error unwinds across the
// function that reads it.
struct Run {
    const char* text;
    size_t size;
    const char* chunkname;
    char** argv;
    int argc;
    int script; // argv index of the script; its arguments follow it
    bool set_arg;
};

// Called protected with a Run: sets `arg`, loads the chunk and calls it
// with the script's arguments. Leaves true, or false and the message.
int run_chunk(lua_State* L)
{
    const Run* run = static_cast<const Run*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    if (run->set_arg) {
        lua_createtable(L, run->argc - run->script - 1, run->script + 1);
        for (int i = 0; i < run->argc; ++i) {
            lua_pushstring(L, run->argv[i]);
            lua_rawseti(L, -2, i - run->script);
        }
        lua_setglobal(L, "arg");
    }
    if (luaL_loadbufferx(L, run->text, run->size, run->chunkname, "t") != LUA_OK) {
        lua_pushboolean(L, 0);
        lua_insert(L, -2);
        return 2;
    }
    lua_pushcfunction(L, with_traceback);
    lua_insert(L, 1);
    int nargs = 0;
    for (int i = run->script + 1; i < run->argc; ++i, ++nargs)
        lua_pushstring(L, run->argv[i]);
    if (lua_pcall(L, nargs, 0, 1) != LUA_OK) {
        lua_pushboolean(L, 0);
        lua_insert(L, -2);
        return 2;
    }
    lua_pushboolean(L, 1);
    return 1;
}

// Runs one chunk; false (after writing the error) when it failed.
bool run_text(zvs::State& st, const QByteArray& program, const Run& run)
{
    lua_State* L = st.get_lua_state();
    const int base = lua_gettop(L);
    lua_pushcfunction(L, run_chunk);
    lua_pushlightuserdata(L, const_cast<Run*>(&run));
    bool ok = false;
    if (lua_pcall(L, 1, LUA_MULTRET, 0) != LUA_OK) {
        write_error(program, lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no error message)");
    } else if (!(ok = lua_toboolean(L, base + 1))) {
        const char* msg = lua_tostring(L, -1);
        write_error(program, msg ? msg : "(error object is not a string)");
    }
    lua_settop(L, base);
    st.gc_collect();
    return ok;
}

const char kUsage[] =
    "usage: zvs_console [FILE [ARG...]]\n"
    "Runs the script FILE (standard input when it is missing or \"-\") with every\n"
    "library and the zv library open; ARGs reach the script in `arg` and `...`.\n"
    "An error the script does not catch is written to standard error with a\n"
    "stack traceback, and the exit status is 1; os.exit(n) ends with status n.\n"
    "Without a display the script runs all the same unless it opens a window\n"
    "or a dialog: then the run ends with status 1.\n"
    "  -h, --help     show this text\n"
    "  -v, --version  show the console's and Lua's versions\n";

} // namespace

int main(int argc, char** argv)
{
    const QByteArray program = argc > 0 && argv[0][0] ? QByteArray(argv[0]) : QByteArray("zvs_console");
    g_program = program.constData();
    // Answered before Qt starts, which a missing display would end.
    if (argc > 1 && (!strcmp(argv[1], "-h") || !strcmp(argv[1], "--help"))) {
        fputs(kUsage, stdout);
        return 0;
    }
    if (argc > 1 && (!strcmp(argv[1], "-v") || !strcmp(argv[1], "--version"))) {
        printf("zvs_console %s (%s)\n", ZV_SUITE_VERSION, LUA_RELEASE);
        return 0;
    }
    // Errors in Lua functions connected to signals go to Qt's debug output.
    // Qt's note on a missing runtime folder (usual where no desktop session
    // runs) is none of the script's business, as with lua.
    static bool failed = false;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
        if (msg.startsWith(QLatin1String("Error executing lua slot:")))
            failed = true;
        if (msg.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
            return;
        fprintf(stderr, "%s\n", msg.toUtf8().constData());
    });
    g_headless = no_display();
    if (g_headless)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Everything after the script belongs to the script, as with lua: Qt
    // sees the program's name alone, so no argument is taken as one of its
    // options.
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    NoDialogs no_dialogs;
    if (g_headless)
        zvs::DialogSeam::install(&no_dialogs);
    QStringConvert qstring_convert;
    setenv("ZV_TRACE_SINK", "off", 0);
    zvapi_init(argc, argv);

    const bool from_stdin = argc < 2 || !strcmp(argv[1], "-");
    const int script = argc < 2 ? 0 : 1;
    const QString chunk = from_stdin ? QStringLiteral("stdin") : QString::fromLocal8Bit(argv[1]);
    const QByteArray chunkname = from_stdin ? QByteArray("=stdin") : QByteArray("@").append(argv[1]);

    const bool out_tty = isatty(STDOUT_FILENO);
    zvs::State st;
    st.open_libs(zvs::AllLibs);
    register_widgets(st);
    // zv.print's output; the State's own error reports (a class that could
    // not be made, say) go to standard error and fail the run.
    QObject::connect(&st, &zvs::State::output, [&](const QString& s) {
        static const QString kError = QStringLiteral("\x1b[7merror\x1b[2m: ");
        if (s.startsWith(kError)) {
            failed = true;
            fputs(plain(s, isatty(STDERR_FILENO)).toUtf8().constData(), stderr);
            fflush(stderr);
            return;
        }
        fputs(plain(s, out_tty).toUtf8().constData(), stdout);
        fflush(stdout);
    });
    // Every native error, caught by the script or not, with the line that
    // called the native function.
    QObject::connect(&st, &zvs::State::error, [&](const QString& s) {
        g_raised = s;
        g_raised_at = script_line(st.get_lua_state());
        fprintf(stderr, "[error signal] %s%s\n", g_raised_at.toUtf8().constData(), s.toUtf8().constData());
    });

    QFile in;
    if (!from_stdin) {
        in.setFileName(chunk);
        if (!in.open(QIODevice::ReadOnly)) {
            fprintf(stderr, "%s: cannot open %s: %s\n", program.constData(), argv[1],
                    in.errorString().toUtf8().constData());
            return 1;
        }
    } else if (!in.open(stdin, QIODevice::ReadOnly)) {
        fprintf(stderr, "%s: cannot read standard input\n", program.constData());
        return 1;
    }

    Run run{nullptr, 0, chunkname.constData(), argv, argc, script, true};
    if (argc < 2 && isatty(STDIN_FILENO)) {
        fputs("> ", stdout);
        fflush(stdout);
        while (!in.atEnd()) {
            const QByteArray line = in.readLine();
            run.text = line.constData();
            run.size = (size_t)line.size();
            run_text(st, program, run);
            run.set_arg = false;
            fputs("> ", stdout);
            fflush(stdout);
        }
        fputs("\n", stdout);
    } else {
        QByteArray text = in.readAll();
        if (const int line = first_non_utf8_line(text)) {
            failed = true;
            fprintf(stderr, "%s: %s:%d: the file is not UTF-8 text, so its texts show wrongly; save it as UTF-8\n",
                    program.constData(), chunk.toUtf8().constData(), line);
        }
        // A byte order mark and a first line starting with '#' (a "#!"
        // line) are skipped, as lua does; the newline stays so the line
        // numbers hold.
        if (text.startsWith("\xef\xbb\xbf"))
            text.remove(0, 3);
        if (text.startsWith('#')) {
            const int eol = text.indexOf('\n');
            text = eol < 0 ? QByteArray() : text.mid(eol);
        }
        run.text = text.constData();
        run.size = (size_t)text.size();
        if (!run_text(st, program, run))
            return 1;
    }
    if (window_open())
        app.exec();
    return failed ? 1 : 0;
}
