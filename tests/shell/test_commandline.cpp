// DKManager's command line where no display is: help and version answer
// at once, a start without a display says so in one line and fails, and a
// mistyped option is refused. The built program runs in a child with
// DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM and XDG_SESSION_TYPE removed.
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include "commandline.h"

namespace {

// The defaults describe a failure, so a program that never started or had to be killed cannot pass
// for one that ended normally with code 0.
struct Outcome {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QByteArray out, err;
    qint64 ms = 0;
};

// Runs the built program to its end and collects its exit and output. An empty display leaves
// DISPLAY unset; any other value is put back after the removal.
Outcome runWithoutDisplay(const QStringList& args, const QString& display = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The test's own run may have these set, for instance to the offscreen platform, and the child
    // would inherit them and start where it should refuse.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZV_DKMANAGER_PATH), args);
    Outcome o;
    if (!program.waitForStarted(5000))
        return o;
    // Started once the process runs, so the time measured leaves out launching it.
    QElapsedTimer clock;
    clock.start();
    // A program that opened its window instead of answering would not end by itself. After ten
    // seconds it is killed and waited for, and the defaults go back to the caller: CrashExit and
    // -1.
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(5000);
        return o;
    }
    o.ms = clock.elapsed();
    o.status = program.exitStatus();
    o.code = program.exitCode();
    o.out = program.readAllStandardOutput();
    o.err = program.readAllStandardError();
    return o;
}

} // namespace

TEST(CommandLine, HelpAndVersionNeedNoDisplay)
{
    // The expected line is built from the version function linked into this test, so a new version
    // number needs no change here.
    const QByteArray version = "DKManager " + shell::programVersion().toUtf8() + "\n";
    const struct {
        QStringList args;
        QByteArray outContains;
    } cases[] = {
        {{QStringLiteral("--help")}, "Usage: "},
        {{QStringLiteral("-h")}, "--version"},
        {{QStringLiteral("--version")}, version},
        {{QStringLiteral("-v")}, version},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome o = runWithoutDisplay(c.args);
        EXPECT_EQ(o.status, QProcess::NormalExit);
        EXPECT_EQ(o.code, 0);
        EXPECT_TRUE(o.out.contains(c.outContains)) << o.out.toStdString();
        // Standard error must be empty, so even a stray warning from Qt fails the case.
        EXPECT_EQ(o.err, QByteArray());
        EXPECT_LT(o.ms, 1000);
    }
    // The usage lists what the program takes, not Qt's pass-through options;
    // --help-all, which the usage offers, lists those too.
    const Outcome help = runWithoutDisplay({QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains("ZV_LAN_PORT")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("--help-all")) << help.out.toStdString();
    EXPECT_FALSE(help.out.contains("stylesheet")) << help.out.toStdString();
    const Outcome all = runWithoutDisplay({QStringLiteral("--help-all")});
    EXPECT_EQ(all.code, 0);
    // The longer help must begin with the short one word for word; Qt's options may only follow
    // it.
    EXPECT_TRUE(all.out.startsWith(help.out)) << all.out.toStdString();
    for (const char* option : {"-platform <name>", "-display <name>", "-stylesheet <file>", "-reverse "})
        EXPECT_TRUE(all.out.contains(option)) << option << "\n" << all.out.toStdString();
}

// The exit code tells the two kinds of refusal apart: 1 for a display that is missing or cannot be
// opened, 2 for a wrong argument. The argument cases also run without a display and still expect
// 2, so arguments have to be judged before the display is.
TEST(CommandLine, NoDisplayOrAWrongArgumentIsOneLineAndAFailure)
{
    const struct {
        QStringList args;
        QString display;
        int code;
        QByteArray errContains;
    } cases[] = {
        {{}, QString(), 1, "DISPLAY is not set"},
        // A display number nothing serves (X servers take the low numbers).
        {{}, QStringLiteral(":9873"), 1, "cannot open the display :9873"},
        {{QStringLiteral("--bogus")}, QString(), 2, "Unknown option 'bogus'"},
        {{QStringLiteral("server.ini")}, QString(), 2, "Unexpected argument 'server.ini'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString() + " DISPLAY=" + c.display.toStdString());
        const Outcome o = runWithoutDisplay(c.args, c.display);
        EXPECT_EQ(o.status, QProcess::NormalExit); // no abort, no core
        EXPECT_EQ(o.code, c.code);
        EXPECT_TRUE(o.err.contains(c.errContains)) << o.err.toStdString();
        // One newline in all, and that one at the end, means exactly one complete line.
        EXPECT_EQ(o.err.count('\n'), 1) << o.err.toStdString();
        EXPECT_TRUE(o.err.endsWith('\n'));
        EXPECT_EQ(o.out, QByteArray());
    }
}

// Asks shell::missingDisplay directly, without a child process, so platform choices can be tried
// whatever desktop the test runs on.
TEST(CommandLine, OnlyTheX11PlatformIsJudged)
{
    const QString noDisplay = QStringLiteral("DISPLAY is not set");
    const QStringList plain = {QStringLiteral("DKManager")};
    // The two argument lists also cover both spellings of the option, with one dash and with two.
    const QStringList offscreenArg = {QStringLiteral("DKManager"), QStringLiteral("-platform"),
                                      QStringLiteral("offscreen")};
    const QStringList xcbArg = {QStringLiteral("DKManager"), QStringLiteral("--platform"), QStringLiteral("xcb")};
    // Each row gives the arguments, the three environment values and whether the start must be
    // refused. In the row with offscreenArg and "xcb", the variable alone would call for a
    // display, but the argument names offscreen, so no refusal is expected.
    const struct {
        QStringList args;
        QString platform, session, desktop;
        bool refused;
    } cases[] = {
        {plain, {}, {}, {}, true},                                   // Qt's default is X11
        {plain, QStringLiteral("xcb"), {}, {}, true},
        {plain, QStringLiteral("xcb:nograb"), {}, {}, true},         // with a plugin option
        {plain, QStringLiteral("offscreen"), {}, {}, false},
        {plain, QStringLiteral("wayland;xcb"), {}, {}, false},       // Qt tries Wayland first
        {offscreenArg, QStringLiteral("xcb"), {}, {}, false},        // the argument wins
        {xcbArg, QStringLiteral("offscreen"), {}, {}, true},
        {plain, {}, QStringLiteral("wayland"), QStringLiteral("KDE"), false}, // Qt picks Wayland there
        {plain, {}, QStringLiteral("wayland"), QStringLiteral("GNOME"), true}, // but stays on X11 here
        {plain, QStringLiteral("xcb"), QStringLiteral("wayland"), QStringLiteral("KDE"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString() + " / " + c.platform.toStdString() + " / " +
                     c.session.toStdString() + " " + c.desktop.toStdString());
        // Starts out empty rather than as a copy of the system's, so DISPLAY is unset in every row
        // and nothing from the real session leaks in.
        QProcessEnvironment env;
        const QPair<const char*, QString> vars[] = {
            {"QT_QPA_PLATFORM", c.platform}, {"XDG_SESSION_TYPE", c.session}, {"XDG_CURRENT_DESKTOP", c.desktop}};
        // An empty value in a row means the variable is absent, not set to an empty string.
        for (const auto& v : vars)
            if (!v.second.isEmpty())
                env.insert(QString::fromLatin1(v.first), v.second);
        const QString line = shell::missingDisplay(c.args, env);
        // Checks both directions: a refusal that fails to come and one that comes where another
        // platform would be used.
        EXPECT_EQ(line.contains(noDisplay), c.refused) << line.toStdString();
    }
}
