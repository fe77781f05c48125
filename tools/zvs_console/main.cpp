// zvs_console [FILE]: runs FILE (or standard input) through a script State
// with every library open and prints the State's output on standard output
// and its error signal on standard error. On a terminal without FILE it
// reads one line at a time; otherwise the whole input is one chunk.
// Escape sequences in the output are kept on a terminal and stripped
// otherwise. The exit status is 1 when the run reported an error.
//
// Errors name the script file and line: the State runs every chunk without
// a name, so Lua's own positions read [string ""]:LINE and errors raised by
// native functions carry no position at all; the console puts the file name
// in the first and finds the calling script line for the second while the
// error is being raised.
//
// Scripts may build widgets: a few widget classes are registered for zv.new
// and the console brings its own QString converter. When the script leaves
// a window open, the console runs until the last window is closed.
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
#include <unistd.h>

#include "zv_crc.h"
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

template <class W>
void* make_widget()
{
    return static_cast<QObject*>(new W);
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

// The positions Lua writes for the State's unnamed chunks.
QString named(QString s, const QString& chunk)
{
    return s.replace(QLatin1String("[string \"\"]:"), chunk + QLatin1Char(':'));
}

// "chunk:LINE: " for the innermost script line of the running call, or
// nothing when no script line is running. A line of a chunk that the script
// loaded itself is named by that chunk, not by the file.
QString script_line(lua_State* L, const QString& chunk)
{
    lua_Debug ar;
    for (int level = 0; lua_getstack(L, level, &ar); ++level) {
        if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0)
            return QStringLiteral("%1:%2: ")
                .arg(*ar.source ? QString::fromUtf8(ar.short_src) : chunk)
                .arg(ar.currentline);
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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringConvert qstring_convert;
    setenv("ZV_TRACE_SINK", "off", 0);
    zvapi_init(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() > 2 || (args.size() == 2 && (args[1] == "-h" || args[1] == "--help"))) {
        fprintf(stderr, "usage: zvs_console [FILE]\n");
        return 2;
    }
    const bool out_tty = isatty(STDOUT_FILENO);
    static bool failed = false;
    zvs::State st;
    st.open_libs(zvs::AllLibs);
    register_widgets(st);
    const QString chunk = args.size() == 2 ? args[1] : QStringLiteral("stdin");
    // A native error reaches the output line without a position; the one
    // found when it was raised is put in front of it there.
    QString raised, raised_at;
    QObject::connect(&st, &zvs::State::output, [&](const QString& s) {
        static const QString kError = QStringLiteral("\x1b[7merror\x1b[2m: ");
        // Only errors carry positions; what the script prints stays as it is.
        QString text = s;
        if (text.startsWith(kError)) {
            text = named(text, chunk);
            failed = true;
            if (!raised_at.isEmpty() && text.midRef(kError.size()) == raised + QLatin1Char('\n'))
                text.insert(kError.size(), raised_at);
        }
        fputs(plain(text, out_tty).toUtf8().constData(), stdout);
        fflush(stdout);
    });
    QObject::connect(&st, &zvs::State::error, [&](const QString& s) {
        raised = named(s, chunk);
        raised_at = script_line(st.get_lua_state(), chunk);
        fprintf(stderr, "[error signal] %s%s\n", raised_at.toUtf8().constData(), raised.toUtf8().constData());
    });
    // Errors in Lua functions connected to signals go to Qt's debug output.
    static QString debug_chunk;
    debug_chunk = chunk;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
        if (msg.startsWith(QLatin1String("Error executing lua slot:")))
            failed = true;
        fprintf(stderr, "%s\n", named(msg, debug_chunk).toUtf8().constData());
    });

    QFile in;
    if (args.size() == 2) {
        in.setFileName(args[1]);
        if (!in.open(QIODevice::ReadOnly)) {
            fprintf(stderr, "zvs_console: can not open %s: %s\n", args[1].toUtf8().constData(),
                    in.errorString().toUtf8().constData());
            return 2;
        }
    } else if (!in.open(stdin, QIODevice::ReadOnly)) {
        fprintf(stderr, "zvs_console: can not read standard input\n");
        return 2;
    }

    if (args.size() == 1 && isatty(STDIN_FILENO)) {
        fputs("> ", stdout);
        fflush(stdout);
        while (!in.atEnd()) {
            const QByteArray line = in.readLine();
            st.exec(QString::fromUtf8(line));
            fputs("> ", stdout);
            fflush(stdout);
        }
        fputs("\n", stdout);
    } else {
        const QByteArray text = in.readAll();
        if (const int line = first_non_utf8_line(text)) {
            failed = true;
            fprintf(stderr, "error: %s:%d: the file is not UTF-8 text, so its texts show wrongly; save it as UTF-8\n",
                    chunk.toUtf8().constData(), line);
        }
        st.exec(QString::fromUtf8(text));
    }
    if (window_open())
        app.exec();
    return failed ? 1 : 0;
}
