/*
 * Settles the start in two steps that share nothing but the caller's arguments. The first lets
 * QCommandLineParser judge them, with one table of Qt's options feeding both the parser and the
 * --help-all text. The second works out which platform and display Qt would pick and, for X11
 * alone, tries a connection.
 */
#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>

namespace shell {

namespace {

// Options QApplication itself takes (Qt's X11 and widget options); they are
// accepted here and left for it, listed by --help-all only.
struct QtOption {
    const char* name;
    const char* value; // null for a switch
    const char* description;
};
const QtOption kQtOptions[] = {
    {"platform", "name", "The window system plugin: xcb, offscreen, wayland, vnc ..."},
    {"platformpluginpath", "folder", "Where to look for window system plugins."},
    {"platformtheme", "name", "The desktop theme plugin (file dialogs, icons)."},
    {"plugin", "name", "An input plugin to load, e.g. evdevtouch."},
    {"qwindowgeometry", "geometry", "Size and place of the first window, as WxH+X+Y."},
    {"qwindowicon", "file", "The windows' icon."},
    {"qwindowtitle", "title", "The first window's title."},
    {"session", "id", "Restores the desktop session of that id."},
    {"display", "name", "The X display to use (instead of $DISPLAY)."},
    {"geometry", "geometry", "Size and place of the main window on X, as WxH+X+Y."},
    {"style", "name", "The widget style, e.g. Fusion."},
    {"stylesheet", "file", "A style sheet applied to every window."},
    {"reverse", nullptr, "Lays the windows out right to left."},
    {"widgetcount", nullptr, "At the end, prints how many widgets were left undeleted."},
    {"nograb", nullptr, "Never grabs the mouse or the keyboard."},
    {"dograb", nullptr, "Grabs the mouse and keyboard even under a debugger."},
    {"sync", nullptr, "Talks to the X server synchronously (for debugging)."},
};

// The usage's section for Qt's options, in the usage's own layout.
QString qtOptionsHelp()
{
    // The first loop finds the widest name, the second pads to it: "-platformpluginpath <folder>"
    // sets 28 columns, and the negative width given to arg() aligns the names left.
    QStringList names;
    int width = 0;
    for (const QtOption& o : kQtOptions) {
        names << (o.value ? QStringLiteral("-%1 <%2>").arg(QLatin1String(o.name), QLatin1String(o.value))
                          : QStringLiteral("-%1").arg(QLatin1String(o.name)));
        width = std::max(width, int(names.last().size()));
    }
    QString text = QStringLiteral("\nQt's options (taken by Qt, with one dash or two):\n");
    for (int i = 0; i < names.size(); ++i)
        text += QStringLiteral("  %1  %2\n").arg(names[i], -width).arg(QLatin1String(kQtOptions[i].description));
    return text;
}

void print(FILE* to, const QString& text)
{
    fputs(text.toLocal8Bit().constData(), to);
    fflush(to);
}

// The value after -name or --name (Qt takes both), or a null string.
QString optionValue(const QStringList& args, const QString& name)
{
    // Starts after the program name and stops one short of the end so that args[i + 1] exists; a
    // trailing "-display" without a value counts as not given. The first match wins.
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1Char('-') + name || args[i] == QLatin1String("--") + name)
            return args[i + 1];
    return QString();
}

} // namespace

QString programVersion()
{
    // ZV_SUITE_VERSION has to expand to a string literal, as QStringLiteral accepts nothing else.
    return QStringLiteral(ZV_SUITE_VERSION);
}

int handleCommandLine(int argc, char** argv)
{
    if (argc < 2)
        return -1; // the usual start: nothing to parse
    // QCoreApplication keeps a reference to the count, so this copy is declared first and outlives
    // it. The object itself ends with this function, because only one application object may exist
    // at a time and the caller goes on to create a QApplication.
    int coreArgc = argc;
    QCoreApplication core(coreArgc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("DKManager"));
    QCoreApplication::setApplicationVersion(programVersion());

    QCommandLineParser parser;
    // Otherwise "-platform" would be read as a bundle of one-letter switches instead of as
    // "--platform".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "The LAN client of the workshop: log in to a LAN server and watch and manage its sewing machines.\n"
        "Environment: ZV_LAN_PORT (the server's port, default 6001), ZV_TRACE_SINK=off (no trace listener),\n"
        "ZV_SERIAL_COMn (device of serial port COMn), QT_QPA_PLATFORM (window system, e.g. offscreen)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Registered so that the parser does not refuse them. An option with a value name takes the
    // next argument as its value; without that, "xcb" in "-platform xcb" would be left over as a
    // positional argument.
    for (const QtOption& o : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(o.name), QString(),
                                  o.value ? QString::fromLatin1(o.value) : QString());
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // parse() reports an error by its return value, where process() would print and exit by
    // itself. The result is looked at only after help and version, so --help wins even beside an
    // unknown option.
    const bool parsed = parser.parse(QCoreApplication::arguments());
    // --help-all adds Qt's own options, which --help leaves out.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        print(stdout, parser.helpText() + (parser.isSet(QStringLiteral("help-all")) ? qtOptionsHelp() : QString()));
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("DKManager %1\n").arg(programVersion()));
        return 0;
    }
    // Stays empty when everything is accepted. "DKManager foo" parses but leaves a positional
    // argument, so it is refused with code 2.
    QString refused;
    if (!parsed)
        refused = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        refused = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst());
    if (!refused.isEmpty()) {
        print(stderr, QStringLiteral("DKManager: %1 See DKManager --help.\n").arg(refused));
        return 2;
    }
    return -1;
}

// Returns early with an empty string wherever Qt may use something other than X11: "wayland;xcb"
// is left to Qt, while "xcb" goes on to the display check.
QString missingDisplay(const QStringList& args, const QProcessEnvironment& env)
{
    // The command line outranks the environment. A null string means the option was not given, so
    // an explicitly empty value still keeps QT_QPA_PLATFORM from being read.
    QString chosen = optionValue(args, QStringLiteral("platform"));
    if (chosen.isNull())
        chosen = env.value(QStringLiteral("QT_QPA_PLATFORM"));
    // Qt 5 goes to Wayland by itself in a Wayland session, except on GNOME.
    if (chosen.isEmpty() && env.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland")) {
        // Either variable may name the desktop, and the name may be part of a longer one such as
        // "ubuntu:GNOME", so both are joined and searched without regard to case.
        const QString desktops = env.value(QStringLiteral("XDG_CURRENT_DESKTOP")) +
                                 env.value(QStringLiteral("XDG_SESSION_DESKTOP"));
        if (!desktops.contains(QLatin1String("gnome"), Qt::CaseInsensitive))
            return QString();
    }
    if (chosen.isEmpty())
        chosen = QStringLiteral("xcb");
    // "a;b" is a list Qt tries in turn; judged only when each entry is X11.
    for (const QString& entry : chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (entry.section(QLatin1Char(':'), 0, 0) != QLatin1String("xcb"))
            return QString();

    QString x11 = optionValue(args, QStringLiteral("display"));
    if (x11.isNull())
        x11 = env.value(QStringLiteral("DISPLAY"));
    if (x11.isEmpty())
        return QStringLiteral("DKManager: no display to show the window on: DISPLAY is not set "
                              "(start it in a desktop session, or over ssh -X)");
    // xcb_connect never returns null: a failure is recorded in the connection object. The error
    // must be read before the disconnect frees that object, and the disconnect is due after a
    // failure too.
    xcb_connection_t* connection = xcb_connect(x11.toLocal8Bit().constData(), nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error)
        return QStringLiteral("DKManager: cannot open the display %1: no X server answers there, "
                              "or it does not let this user in").arg(x11);
    return QString();
}

} // namespace shell
