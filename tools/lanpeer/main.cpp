// lanpeer: the LAN test peer as a program, for the demo and for trying the
// client by hand. Listens on 127.0.0.1 and takes line commands on standard
// input:
//   state <uuid> <0-3>   set a machine's state and push it
//   worklog <uuid> <file> <pieces> [seconds]  record a finished run now
//                        and push it as a work log with the day's totals
//   live <ms>            every ms milliseconds each working machine finishes
//                        a piece and pushes its spindle speed and bobbin
//                        thread (0 stops; "live once" runs one round now)
//   abnormal <uuid> <reason> <seconds>  an unplanned stop that ended now,
//                        recorded and pushed
//   runtime <uuid> <yyyy-MM-dd> <seconds>  push a machine's run time of a day
//   name <uuid> <name>   rename a machine and push its state
//   ungroup <lv1> [lv2]  remove a group with its members and tell every client
//   rmfile <uuid> <path> delete a machine's file (nothing is pushed)
//   rights <account> <value>  set an account's rights and end its logins
//   close [id]           close one connection, or all of them
//   logout <code> [id]   end the login of one connection, or of all of them
//   refuse <method> [n]  refuse the next n requests (default 1) of a method
//                        id (hex as 0x0503 or decimal): a result says false
//   refuserights <uuid> [off]  refuse every change of rights on one machine
//                        (the others of the same request are served), or
//                        serve it again
//   failtasks <n>        the next n transfer tasks that start fail at once
//   clock <seconds>      run the peer's clock that far off the system's from
//                        now on (negative: behind; 0 puts it back); data made
//                        before keep their dates
//   quit                 stop and exit
// It prints the port it listens on, and with --verbose connection events and
// the method ids of requests; never a password or a payload.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "lanpeer.h"
#include "lanpeerclock.h"
#include "zv_crc.h"

namespace {

// Puts the limit that clockOffset checks into words, for the errors of both the clock command and
// --clock-offset. It has to agree with lanpeerclock::kMaxOffset.
const char kClockRange[] = "at most ten years either way";

// Seconds off the system clock, whole and within range.
bool clockOffset(const QString& text, qint64* seconds)
{
    // Text that is no whole number, such as "1.5" or an empty string, leaves ok false and *seconds
    // 0. *seconds is written before the range is checked, so callers may use it only when the
    // result is true.
    bool ok = false;
    *seconds = text.toLongLong(&ok);
    return ok && *seconds >= -lanpeerclock::kMaxOffset && *seconds <= lanpeerclock::kMaxOffset;
}

// The stream is made on the first call and shared from then on, so all output goes through one
// buffer and keeps its order.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Errors go to a stream of their own, so a program that reads the port line from standard output
// does not meet them there.
QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Line commands from standard input. End of input only ends the commands:
// a peer started with its input closed keeps serving.
class CommandReader : public QObject
{
public:
    // The peer is not owned and has to outlive the reader. The notifier is a member and also has
    // this object as its parent; that causes no double delete, because members are destroyed
    // before the QObject base, and the notifier then takes itself off the parent's list of
    // children.
    explicit CommandReader(LanPeer* peer)
        : m_peer(peer)
        , m_notifier(STDIN_FILENO, QSocketNotifier::Read, this)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { readInput(); });
    }

private:
    // Limit in bytes for input that is held while its newline has not come yet.
    static constexpr int kMaxLine = 4096;

    void readInput()
    {
        char chunk[1024];
        // One read per activation: a loop could block on an empty terminal or pipe and stop the
        // event loop, and the peer with it. Input beyond 1024 bytes stays in the descriptor and
        // activates the notifier again.
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // An interrupted read, or one that finds nothing, is not the end of input; the next
        // activation tries again.
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        // Zero is the end of input, a negative count a real error. The notifier must be switched
        // off, since a closed input stays readable and would activate it without pause.
        if (n <= 0) {
            m_notifier.setEnabled(false);
            return;
        }
        m_pending.append(chunk, int(n));
        int newline;
        // A chunk may hold several lines or only part of one. After "live once\nqu" the first
        // command runs and "qu" waits in m_pending for the rest.
        while ((newline = m_pending.indexOf('\n')) >= 0) {
            // The line is copied out and removed before it runs, so m_pending holds only input not
            // yet handled while the command is at work.
            const QByteArray line = m_pending.left(newline);
            m_pending.remove(0, newline + 1);
            // Decoding waits for the whole line, so a UTF-8 character split between two reads
            // stays intact. simplified() also removes the carriage return of a Windows line end
            // and reduces runs of blanks to one.
            run(QString::fromUtf8(line).simplified());
        }
        // Complete lines have been run by now, so only an unfinished one is measured: 4096 bytes
        // are kept, 4097 are dropped.
        if (m_pending.size() > kMaxLine) {
            err() << "lanpeer: input line too long, dropped" << Qt::endl;
            m_pending.clear();
        }
    }

    // The verb and the number of words together choose the branch, so the at() calls inside stay
    // in range. A known verb with the wrong number of words falls through to the list of commands
    // at the end.
    void run(const QString& line)
    {
        // Skipping empty parts makes a blank line give no words at all, where a plain split would
        // give one empty word and so an error message.
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            return;
        const QString& verb = words.first();
        // main() calls stop() once more after the event loop has ended, so stop() has to bear a
        // second call.
        if (verb == QLatin1String("quit") && words.size() == 1) {
            m_peer->stop();
            QCoreApplication::quit();
        } else if (verb == QLatin1String("state") && words.size() == 3) {
            // toInt() gives 0 for text that is no number, and 0 is a valid state. isNumber is
            // therefore tested first, and the short circuit keeps the push from being made.
            bool isNumber = false;
            const int state = words.at(2).toInt(&isNumber);
            if (!isNumber || !m_peer->pushMachineState(words.at(1), state))
                err() << "lanpeer: no machine " << words.at(1) << " or state not 0-3" << Qt::endl;
        } else if (verb == QLatin1String("worklog") && (words.size() == 4 || words.size() == 5)) {
            // secondsOk starts out true because the seconds may be left out; pushWorkLog then gets
            // 0 for them.
            bool isNumber = false;
            bool secondsOk = true;
            const int pieces = words.at(3).toInt(&isNumber);
            const int seconds = words.size() == 5 ? words.at(4).toInt(&secondsOk) : 0;
            if (!isNumber || !secondsOk || !m_peer->pushWorkLog(words.at(1), words.at(2), pieces, seconds))
                err() << "lanpeer: no machine " << words.at(1) << " or pieces below 1" << Qt::endl;
        } else if (verb == QLatin1String("live") && words.size() == 2) {
            // "once" is no number and is matched by its text. A period of 0 passes the test, since
            // it is the value that stops live mode.
            bool isNumber = false;
            const int ms = words.at(1).toInt(&isNumber);
            if (words.at(1) == QLatin1String("once"))
                m_peer->pushLiveRound();
            else if (isNumber && ms >= 0)
                m_peer->setLiveInterval(ms);
            else
                err() << "lanpeer: live takes a period in ms (0 stops) or once" << Qt::endl;
        } else if (verb == QLatin1String("abnormal") && words.size() == 4) {
            // The reason is a single word, because the line is split at blanks; a reason of two
            // words makes five words and ends at the list of commands.
            bool isNumber = false;
            const int seconds = words.at(3).toInt(&isNumber);
            if (!isNumber || !m_peer->pushOeeAbnormal(words.at(1), words.at(2), seconds))
                err() << "lanpeer: no machine " << words.at(1) << " or seconds below 1" << Qt::endl;
        } else if (verb == QLatin1String("runtime") && words.size() == 4) {
            // The date goes on as text; its form is not checked here.
            bool isNumber = false;
            const int seconds = words.at(3).toInt(&isNumber);
            if (!isNumber || !m_peer->pushOeeRunTime(words.at(1), words.at(2), seconds))
                err() << "lanpeer: no machine " << words.at(1) << Qt::endl;
        } else if (verb == QLatin1String("name") && words.size() >= 3) {
            // All words after the uuid make up the name, joined by single blanks: "name u1 Big
            // Loom" gives "Big Loom".
            if (!m_peer->pushMachineName(words.at(1), words.mid(2).join(QLatin1Char(' '))))
                err() << "lanpeer: no machine " << words.at(1) << Qt::endl;
        } else if (verb == QLatin1String("ungroup") && (words.size() == 2 || words.size() == 3)) {
            // value(2) gives an empty string when no second group is named, where at(2) would be
            // out of range. "ungroup A" thus passes "A" and "".
            if (!m_peer->pushGroupRemoval(words.at(1), words.value(2)))
                err() << "lanpeer: no group " << words.mid(1).join(QLatin1Char(' ')) << Qt::endl;
        } else if (verb == QLatin1String("rmfile") && words.size() == 3) {
            if (!m_peer->removeMachineFile(words.at(1), words.at(2)))
                err() << "lanpeer: machine " << words.at(1) << " holds no file " << words.at(2) << Qt::endl;
        } else if (verb == QLatin1String("rights") && words.size() == 3) {
            bool isNumber = false;
            const int value = words.at(2).toInt(&isNumber);
            if (!isNumber || !m_peer->setUserRights(words.at(1), value))
                err() << "lanpeer: no account " << words.at(1) << " or rights not a number" << Qt::endl;
        } else if (verb == QLatin1String("close") && words.size() == 1) {
            m_peer->closeAllConnections();
        } else if (verb == QLatin1String("close") && words.size() == 2) {
            // The number is checked first, so that a mistyped id is not passed on as connection 0.
            bool isNumber = false;
            const int id = words.at(1).toInt(&isNumber);
            if (!isNumber || !m_peer->closeConnection(id))
                err() << "lanpeer: no open connection " << words.at(1) << Qt::endl;
        } else if (verb == QLatin1String("logout") && (words.size() == 2 || words.size() == 3)) {
            // idOk starts out true when no id is given, and id 0 then stands for all connections.
            // A result of 0 from pushLogout means that no login was ended, which is reported as an
            // error.
            bool codeOk = false;
            bool idOk = words.size() == 2;
            const int code = words.at(1).toInt(&codeOk);
            const int id = words.size() == 3 ? words.at(2).toInt(&idOk) : 0;
            if (!codeOk || !idOk || id < 0 || m_peer->pushLogout(code, id) == 0)
                err() << "lanpeer: no logged-in connection for logout " << words.mid(1).join(QLatin1Char(' ')) << Qt::endl;
        } else if (verb == QLatin1String("refuse") && (words.size() == 2 || words.size() == 3)) {
            // As with the id of logout, a missing count is in order and means 1.
            bool methodOk = false;
            bool countOk = words.size() == 2;
            // Hexadecimal with its 0x, else decimal: "0503" is not octal here.
            const QString& text = words.at(1);
            // The prefix alone decides the base: "0x0503" is read as hexadecimal 0503, which is
            // 1283, while "0503" is 503.
            const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
            // Read into a wider type so that the check against 0xFFFF comes before the cast to
            // quint16; otherwise 0x10503 would be cut down to 0x0503 and refuse another method.
            const uint method = (hex ? text.mid(2) : text).toUInt(&methodOk, hex ? 16 : 10);
            const int count = words.size() == 3 ? words.at(2).toInt(&countOk) : 1;
            if (!methodOk || method > 0xFFFF || !countOk || count < 1 || count > 1000)
                err() << "lanpeer: refuse takes a method id up to 0xffff and a count of 1 to 1000" << Qt::endl;
            else
                for (int i = 0; i < count; ++i)
                    m_peer->refuseNext(quint16(method));
        } else if (verb == QLatin1String("refuserights") && (words.size() == 2 || words.size() == 3)) {
            // A third word other than "off" is an error and not taken as a wish to refuse. Whether
            // the machine exists is not checked here.
            const bool off = words.size() == 3;
            if (off && words.at(2) != QLatin1String("off"))
                err() << "lanpeer: refuserights takes a machine uuid and optionally off" << Qt::endl;
            else
                m_peer->setRightsRefused(words.at(1), !off);
        } else if (verb == QLatin1String("clock") && words.size() == 2) {
            // Uses the same check as --clock-offset, so the option and the command accept the same
            // range.
            qint64 seconds = 0;
            if (!clockOffset(words.at(1), &seconds))
                err() << "lanpeer: clock takes seconds off the system clock, " << kClockRange << Qt::endl;
            else
                lanpeerclock::setOffset(seconds);
        } else if (verb == QLatin1String("failtasks") && words.size() == 2) {
            // 0 is allowed, so isNumber is what keeps a typing slip from passing as a count of 0.
            bool isNumber = false;
            const int n = words.at(1).toInt(&isNumber);
            if (!isNumber || n < 0)
                err() << "lanpeer: failtasks takes a count of 0 or more" << Qt::endl;
            else
                m_peer->failNextTasks(n);
        } else {
            // Reached by unknown verbs and by known ones with a wrong number of words. A new
            // command needs its entry here as well as its branch above.
            err() << "lanpeer: commands are: state <uuid> <0-3> | name <uuid> <name> | ungroup <lv1> [lv2] | rmfile <uuid> <path> | rights <account> <value> | worklog <uuid> <file> <pieces> [seconds] | live <ms>|once | abnormal <uuid> <reason> <seconds> | runtime <uuid> <yyyy-MM-dd> <seconds> | close [id] | logout <code> [id] | refuse <method> [n] | refuserights <uuid> [off] | failtasks <n> | clock <seconds> | quit" << Qt::endl;
        }
    }

    // Not owned; main() declares the peer before the reader, so the reader is destroyed first.
    LanPeer* m_peer;
    QSocketNotifier m_notifier;
    // Holds raw bytes, not text, from the last newline on; between two activations it never
    // contains a complete line.
    QByteArray m_pending;
};

// Pads to four digits, so 1283 prints as 0x0503, a form that the refuse command accepts.
QString hexId(quint16 method)
{
    return QStringLiteral("0x%1").arg(method, 4, 16, QLatin1Char('0'));
}

} // namespace

// The order is options, clock, seed, changes to the seed, peer, event loop; each step relies on
// the ones before it. The exit code is 2 for an option value out of range and 1 when the seed does
// not load or the port cannot be opened.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lanpeer"));
    zvapi_init(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("LAN test peer: serves a seeded data set on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption({QStringLiteral("p"), QStringLiteral("port")},
        QStringLiteral("TCP port on 127.0.0.1 (default 6001; 0 picks a free port)."), QStringLiteral("port"),
        QString::number(LanPeer::kDefaultPort));
    const QCommandLineOption seedOption({QStringLiteral("s"), QStringLiteral("seed")},
        QStringLiteral("Seed data file (default: the seed.json beside the peer's sources)."), QStringLiteral("file"),
        LanPeerSeed::defaultPath());
    const QCommandLineOption intervalOption(QStringLiteral("state-interval"),
        QStringLiteral("Push a machine state change every ms milliseconds (default 0: off)."), QStringLiteral("ms"),
        QStringLiteral("0"));
    const QCommandLineOption machinesOption(QStringLiteral("machines"),
        QStringLiteral("Serve n machines in 50 level-2 groups, built from the seed (default: the seed as it is)."),
        QStringLiteral("n"));
    const QCommandLineOption logScaleOption(QStringLiteral("log-scale"),
        QStringLiteral("Serve about n generated records of each log kind and n production records over the last "
                       "31 days on up to 1000 machines, in place of the seed's log and production records."),
        QStringLiteral("n"));
    const QCommandLineOption datesToTodayOption(QStringLiteral("dates-to-today"),
        QStringLiteral("Move the seed's dated log records so that their last day is today, and leave out what of "
                       "the seeded day lies after the peer's current time."));
    const QCommandLineOption liveOption(QStringLiteral("live"),
        QStringLiteral("Live mode: every ms milliseconds each working machine finishes a piece and pushes its "
                       "spindle speed and bobbin thread (default 0: off)."),
        QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption dayScaleOption(QStringLiteral("day-scale"),
        QStringLiteral("Serve 1000 machines, the first with a day of n processing records today (benchmarks)."),
        QStringLiteral("n"));
    const QCommandLineOption bigOption(QStringLiteral("big-workshop"),
        QStringLiteral("Serve a big workshop built from the seed: 500 machines in 20 groups, a month of logs, "
                       "production and prices, 5000 files on the first machine, 500 more operators and 300 "
                       "orders (also when LANPEER_BIG_WORKSHOP=1)."));
    const QCommandLineOption clockOption(QStringLiteral("clock-offset"),
        QStringLiteral("Run the peer's clock that many seconds ahead of the system clock (negative: behind; "
                       "default 0): its today, its seed's days and every time it stamps follow it."),
        QStringLiteral("seconds"), QStringLiteral("0"));
    const QCommandLineOption verboseOption({QStringLiteral("v"), QStringLiteral("verbose")},
        QStringLiteral("Print connections and the method id of every request."));
    const QCommandLineOption paceOption(QStringLiteral("transfer-pace"),
        QStringLiteral("Send fetched files n chunks of 4096 bytes per 100 ms (default 0: at once)."), QStringLiteral("n"),
        QStringLiteral("0"));
    const QCommandLineOption screenOption(QStringLiteral("screen-interval"),
        QStringLiteral("Push a new frame of a watched machine screen every ms milliseconds (default 500; 0: off)."),
        QStringLiteral("ms"), QStringLiteral("500"));
    const QCommandLineOption screenPngOption(QStringLiteral("screen-png"),
        QStringLiteral("Push screen frames as side x side PNG pictures, recoloured every frame (default 0: "
                       "16-bit bitmaps of the seed's screen size)."),
        QStringLiteral("side"), QStringLiteral("0"));
    parser.addOptions({portOption, seedOption, intervalOption, machinesOption, logScaleOption, datesToTodayOption,
        liveOption, dayScaleOption, bigOption, verboseOption, paceOption, screenOption, screenPngOption, clockOption});
    // Ends the program by itself on --help or an unknown option, so the code below sees only
    // options it knows.
    parser.process(app);

    // The three options have defaults, so a conversion fails only on text that was really given.
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    bool intervalOk = false;
    const int interval = parser.value(intervalOption).toInt(&intervalOk);
    bool liveOk = false;
    const int live = parser.value(liveOption).toInt(&liveOk);
    // The limit on the port makes the later cast to quint16 lossless. Port 0 passes and leaves the
    // choice to the system.
    if (!portOk || port > 65535 || !intervalOk || interval < 0 || !liveOk || live < 0) {
        err() << "lanpeer: --port takes 0 to 65535, --state-interval and --live 0 or more" << Qt::endl;
        return 2;
    }

    // Before the seed: its days count from the peer's today.
    qint64 clockSeconds = 0;
    if (!clockOffset(parser.value(clockOption), &clockSeconds)) {
        err() << "lanpeer: --clock-offset takes seconds, " << kClockRange << Qt::endl;
        return 2;
    }
    lanpeerclock::setOffset(clockSeconds);

    LanPeerSeed seed;
    QString problem;
    if (!LanPeerSeed::load(parser.value(seedOption), &seed, &problem)) {
        err() << "lanpeer: " << problem << Qt::endl;
        return 1;
    }

    // Each of the following blocks replaces or changes the seed left by the one before, so options
    // given together build on one another in this order, whatever their order on the command line.
    if (parser.isSet(machinesOption)) {
        bool machinesOk = false;
        const int machines = parser.value(machinesOption).toInt(&machinesOk);
        if (!machinesOk || machines < 1 || machines > 100000) {
            err() << "lanpeer: --machines takes 1 to 100000" << Qt::endl;
            return 2;
        }
        seed = LanPeerSeed::scaled(seed, machines);
    }

    if (parser.isSet(datesToTodayOption)) {
        // The dates are moved first, because placeBeforeNow compares them with the current time;
        // the other way round it would test the records under their old dates.
        seed.shiftLogDatesToToday();
        seed.placeBeforeNow(lanpeerclock::now());
    }
    // Comes after the move of the dates because logScale puts its own records, dated up to today,
    // in place of the logs and the production.
    if (parser.isSet(logScaleOption)) {
        bool scaleOk = false;
        const int records = parser.value(logScaleOption).toInt(&scaleOk);
        if (!scaleOk || records < 1 || records > 1000000) {
            err() << "lanpeer: --log-scale takes 1 to 1000000" << Qt::endl;
            return 2;
        }
        // The number of machines follows from the records: 50000 give 50000 / 100 = 500, with at
        // least 6 and at most 1000. The first ones are taken from the seed as it stands, so a
        // larger set made by --machines is cut to that number.
        seed = LanPeerSeed::logScale(seed, records);
    }

    if (parser.isSet(dayScaleOption)) {
        bool dayOk = false;
        const int records = parser.value(dayScaleOption).toInt(&dayOk);
        if (!dayOk || records < 1 || records > 1000000) {
            err() << "lanpeer: --day-scale takes 1 to 1000000" << Qt::endl;
            return 2;
        }
        seed = LanPeerSeed::dayScale(seed, 1000, records);
    }

    // The variable counts only when its value is the number 1; unset or not a number reads as 0.
    if (parser.isSet(bigOption) || qEnvironmentVariableIntValue("LANPEER_BIG_WORKSHOP") == 1)
        seed = LanPeerSeed::bigWorkshop(seed);

    // The peer is built from the finished seed, so every change to the seed has to stand above
    // this line.
    LanPeer peer(seed);
    // Connected before the peer listens, so that the first connection is reported too.
    if (parser.isSet(verboseOption)) {
        QObject::connect(&peer, &LanPeer::connectionOpened, [](int id) { out() << "connection " << id << " opened" << Qt::endl; });
        QObject::connect(&peer, &LanPeer::connectionClosed, [](int id) { out() << "connection " << id << " closed" << Qt::endl; });
        QObject::connect(&peer, &LanPeer::loginAccepted, [](int id, const QString& account) {
            out() << "connection " << id << " logged in as " << account << Qt::endl;
        });
        QObject::connect(&peer, &LanPeer::requestReceived, [](const LanPeerRequest& r) {
            out() << "connection " << r.connection << " request " << hexId(r.method) << " flag " << r.flag << Qt::endl;
        });
    }
    // Nothing can connect before this point, when the data set is complete.
    if (!peer.listen(quint16(port))) {
        err() << "lanpeer: cannot listen on 127.0.0.1:" << port << ": " << peer.errorString() << Qt::endl;
        return 1;
    }
    // Prints the port the peer really has, which differs from the option when that is 0. Qt::endl
    // flushes, so a program waiting for this line on a pipe gets it at once.
    out() << "lanpeer listening on 127.0.0.1:" << peer.port() << Qt::endl;
    peer.setStateInterval(interval);
    peer.setLiveInterval(live);
    // Text that is no number reads as 0 for these options, and the setters below are called only
    // for values above 0.
    const int pace = parser.value(paceOption).toInt();
    const int screenMs = parser.value(screenOption).toInt();
    // At most 1000 chunks of 4096 bytes per 100 ms, which is about 41 MB a second.
    if (pace > 0)
        peer.setTransferPace(qMin(pace, 1000), 100);
    // A period below 20 ms is raised to 20, so a watched screen gets at most 50 frames a second.
    if (screenMs > 0)
        peer.setScreenFrames(qMax(screenMs, 20));
    if (const int side = parser.value(screenPngOption).toInt(); side > 0)
        peer.setScreenPng(side);

    // Input that arrived during the start waits in the descriptor until exec() runs, so commands
    // meet a peer that is already listening and set up.
    CommandReader commands(&peer);
    const int code = app.exec();
    // Covers an event loop that ended in some other way than by the quit command, and puts the
    // peer at rest before zvapi_fini().
    peer.stop();
    zvapi_fini();
    return code;
}
