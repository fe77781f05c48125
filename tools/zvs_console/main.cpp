// zvs_console [FILE]: runs FILE (or standard input) through a script State
// with every library open and prints the State's output on standard output
// and its error signal on standard error. On a terminal without FILE it
// reads one line at a time; otherwise the whole input is one chunk.
// Escape sequences in the output are kept on a terminal and stripped
// otherwise. The exit status is 1 when the run reported an error.
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <stdio.h>
#include <unistd.h>

#include "zv_crc.h"
#include "zvs_state.h"

namespace {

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
    QCoreApplication app(argc, argv);
    setenv("ZV_TRACE_SINK", "off", 0);
    zvapi_init(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() > 2 || (args.size() == 2 && (args[1] == "-h" || args[1] == "--help"))) {
        fprintf(stderr, "usage: zvs_console [FILE]\n");
        return 2;
    }
    const bool out_tty = isatty(STDOUT_FILENO);
    bool failed = false;
    zvs::State st;
    st.open_libs(zvs::AllLibs);
    QObject::connect(&st, &zvs::State::output, [&](const QString& s) {
        if (s.startsWith("\x1b[7merror"))
            failed = true;
        fputs(plain(s, out_tty).toUtf8().constData(), stdout);
        fflush(stdout);
    });
    QObject::connect(&st, &zvs::State::error, [](const QString& s) {
        fprintf(stderr, "[error signal] %s\n", s.toUtf8().constData());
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
        st.exec(QString::fromUtf8(in.readAll()));
    }
    return failed ? 1 : 0;
}
