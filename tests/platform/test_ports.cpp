// Processes behind local ports: against a fixture /proc tree (exact port
// match, states, IPv6, an fd folder that cannot be read, a program that
// changed) and live (this test's own listener, a LAN test peer child).
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "zv_platform_desktop.h"
#include "zv_platform_ports.h"
#include "zv_platform_unsupported.h"

namespace fs = std::filesystem;
using zvplatform::Status;

namespace {

// Stands as the first line of both socket tables, so a reader has to get past a line that holds no
// socket.
const char* const kHead =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";

std::string tcpLine(const char* local, const char* remote, const char* state, unsigned long inode)
{
    return std::string("   0: ") + local + " " + remote + " " + state
           + " 00000000:00000000 00:00000000 00000000  1000        0 " + std::to_string(inode)
           + " 1 0000000000000000 100 0 0 10 0\n";
}

// A /proc look-alike: net/tcp, net/tcp6 and a few process folders whose fd
// links name sockets. The pids are far above any real pid.
class ProcFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString();
        fs::create_directories(root + "/net");
        std::ofstream tcp(root + "/net/tcp");
        tcp << kHead
            // 60010 listening: must not answer for 6001.
            << tcpLine("0100007F:EA6A", "00000000:0000", "0A", 111)
            // a connection accepted on local port 6001
            << tcpLine("0100007F:1771", "0100007F:C350", "01", 222)
            // a client whose remote port is 6001: its local port is 50001
            << tcpLine("0100007F:C351", "0100007F:1771", "01", 444)
            << tcpLine("00000000:1B58", "00000000:0000", "01", 555)   // 7000, established only
            << tcpLine("00000000:1BBC", "00000000:0000", "0A", 666)   // 7100, owner's fd unreadable
            << tcpLine("0100007F:1F40", "0100007F:C352", "06", 0);    // 8000, time-wait: no owner
        // Port 6001 is here a second time, listening on ::1 with inode 333, so a lookup that
        // stopped at the connection in the first table would name the wrong process. Both streams
        // are flushed and closed when SetUp returns, before a test body reads the files.
        std::ofstream tcp6(root + "/net/tcp6");
        tcp6 << kHead
             << tcpLine("00000000000000000000000001000000:1771", "00000000000000000000000000000000:0000", "0A", 333);
        // These inodes tie each process to its rows above. Inode 7 is in neither table and comes
        // before 333, so the search must go on past a socket that does not match; the client owns
        // two sockets, for ports 50001 and 7000.
        process(900000001, "/opt/other/server60010", {111});
        process(900000002, "/opt/dk/worker", {222});
        process(900000003, "/opt/dk/ZVLanServer", {7, 333});
        process(900000004, "/opt/dk/client", {444, 555});
        // The fd "folder" of this one cannot be opened (a file stands in for
        // a folder that another user's process keeps closed to us).
        fs::create_directories(root + "/900000005");
        std::ofstream(root + "/900000005/fd") << "";
        // Inode 666 of port 7100 appears in no fd folder that can be read, so that port is in use
        // but has no owner to be found.
        fs::create_symlink("/opt/dk/hidden", root + "/900000005/exe");
    }

    // Lays out one process folder as the lookup reads it. Socket links are numbered from 3, and
    // descriptor 0 points to /dev/null, a link that names no socket and must be passed over. The
    // exe link may dangle: its target is only read as text.
    void process(int pid, const std::string& exe, std::initializer_list<unsigned long> inodes)
    {
        const std::string folder = root + "/" + std::to_string(pid);
        fs::create_directories(folder + "/fd");
        fs::create_symlink(exe, folder + "/exe");
        int fd = 3;
        for (unsigned long inode : inodes)
            fs::create_symlink("socket:[" + std::to_string(inode) + "]", folder + "/fd/" + std::to_string(fd++));
        fs::create_symlink("/dev/null", folder + "/fd/0");
        // Each argument ends with a zero byte, the last one included, as in a real cmdline file.
        std::ofstream(folder + "/cmdline", std::ios::binary) << exe << '\0' << "--port" << '\0' << "6001" << '\0';
    }

    // Owns the tree on disk and removes it with the fixture; root is only its path as a string.
    QTemporaryDir dir;
    std::string root;
};

} // namespace

TEST_F(ProcFixture, FindsTheOwnerOfExactlyThatLocalPort)
{
    // Port 600 is the start of both 6001 and 60010 when written in decimal, so it catches a match
    // on part of the number. Where nothing is found, pid must be 0 and the path empty.
    struct Case {
        int port;
        bool found;
        int pid;
        const char* exe;
    } const cases[] = {
        {6001, true, 900000003, "/opt/dk/ZVLanServer"},  // IPv6 listener wins over the connection
        {60010, true, 900000001, "/opt/other/server60010"},
        {600, false, 0, ""},
        {50001, true, 900000004, "/opt/dk/client"},
        {7000, true, 900000004, "/opt/dk/client"},  // established only
        {7100, false, 0, ""},                       // the owner's fd folder cannot be read
        {8000, false, 0, ""},                       // no inode
        {0, false, 0, ""},
        {70000, false, 0, ""},
    };
    for (const Case& c : cases) {
        const zvplatform::PortProcess p = zvplatform::findPortProcess(c.port, root);
        EXPECT_EQ(p.status == Status::Ok, c.found) << c.port;
        EXPECT_EQ(p.pid, c.pid) << c.port;
        EXPECT_EQ(p.exePath, c.exe) << c.port;
    }
}

TEST_F(ProcFixture, PortUseComesFromTheSocketTablesAlone)
{
    // Ports 7100 and 8000 count as used although no owner can be found for them. Port 50000 occurs
    // only as the remote end of the connection on 6001, so it is not used locally.
    struct Case {
        int port;
        bool used;
    } const cases[] = {{6001, true}, {60010, true}, {600, false}, {6000, false}, {7100, true},
                       {8000, true}, {50001, true}, {50000, false}, {1, false}, {-1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(zvplatform::isPortUsed(c.port, root), c.used) << c.port;
}

TEST_F(ProcFixture, CommandLineHasItsArgumentsSeparatedByBlanks)
{
    // The zero bytes between arguments become blanks, while the one at the end leaves no trailing
    // blank.
    EXPECT_EQ(zvplatform::processCommandLine(900000003, root), "/opt/dk/ZVLanServer --port 6001");
    EXPECT_EQ(zvplatform::processCommandLine(900000099, root), "");
}

TEST_F(ProcFixture, NothingIsKilledForAPortWithoutAReadableOwner)
{
    // Port 7100 has a socket without a readable owner and 600 has no socket at all; both end as
    // Failed.
    EXPECT_EQ(zvplatform::killPortProcess(7100, root), Status::Failed);
    EXPECT_EQ(zvplatform::killPortProcess(600, root), Status::Failed);
}

// A live child whose program, as the fixture tree tells it, changed between
// the lookup and the kill: it is not killed. Named as it runs, it is.
TEST_F(ProcFixture, KillOnlyWhileTheProgramIsStillTheSame)
{
    QProcess child;
    // Without arguments cat waits for input, so it stays alive until it is killed.
    child.start(QStringLiteral("/bin/cat"), QStringList());
    ASSERT_TRUE(child.waitForStarted());
    // The pid is a real one, so the kill reaches the real child; only the program's path is read
    // from the fixture tree.
    const int pid = static_cast<int>(child.processId());
    const std::string folder = root + "/" + std::to_string(pid);
    fs::create_directories(folder);
    fs::create_symlink("/opt/other/program", folder + "/exe");
    EXPECT_EQ(zvplatform::killProcess(pid, "/bin/cat", root), Status::Failed);
    // Signal 0 delivers nothing and only tells whether the pid exists.
    EXPECT_EQ(kill(pid, 0), 0) << "the child must still run";
    EXPECT_EQ(child.state(), QProcess::Running);

    // The old link has to go first, since create_symlink fails on a name that is taken.
    fs::remove(folder + "/exe");
    fs::create_symlink("/bin/cat", folder + "/exe");
    EXPECT_EQ(zvplatform::killProcess(pid, "/bin/cat", root), Status::Ok);
    // Waiting also reaps the child, so its pid no longer exists when the last kill is tried.
    ASSERT_TRUE(child.waitForFinished(5000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    // The tree still holds a matching exe link for this pid, so the failure comes from the process
    // being gone.
    EXPECT_EQ(zvplatform::killProcess(pid, "/bin/cat", root), Status::Failed);  // gone
}

namespace {

std::string selfExe()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length. An
    // error returns -1 and gives an empty string.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

} // namespace

TEST(LivePortTest, FindsThisTestsOwnListener)
{
    struct Case {
        QHostAddress address;
    } const cases[] = {{QHostAddress(QHostAddress::LocalHost)}, {QHostAddress(QHostAddress::LocalHostIPv6)}};
    for (const Case& c : cases) {
        QTcpServer server;
        // Port 0 lets the system choose a free port. A machine without IPv6 loopback skips that
        // case, but failing to listen on IPv4 fails the test.
        if (!server.listen(c.address, 0)) {
            EXPECT_EQ(c.address.protocol(), QAbstractSocket::IPv6Protocol) << "IPv4 loopback must listen";
            continue;
        }
        const zvplatform::PortProcess p = zvplatform::findPortProcess(server.serverPort());
        EXPECT_EQ(p.status, Status::Ok) << c.address.toString().toStdString();
        EXPECT_EQ(p.pid, static_cast<int>(getpid()));
        EXPECT_EQ(p.exePath, selfExe());
        EXPECT_TRUE(zvplatform::isPortUsed(server.serverPort()));
        // Kept before close, after which serverPort returns 0.
        const quint16 port = server.serverPort();
        server.close();
        // Another process may take the freed port at once, so the check is only that this process
        // no longer owns it.
        EXPECT_NE(zvplatform::findPortProcess(port).pid, static_cast<int>(getpid()));
    }
}

#ifdef ZV_LANPEER_PROGRAM
TEST(LivePortTest, FindsAndKillsALanPeerChild)
{
    QProcess peer;
    peer.start(QStringLiteral(ZV_LANPEER_PROGRAM), {QStringLiteral("--port"), QStringLiteral("0")});
    ASSERT_TRUE(peer.waitForStarted(5000));
    QByteArray out;
    int port = 0;
    // Output may arrive in pieces, so it is collected until the whole line is there. The loop also
    // ends when ten seconds pass without output or the peer exits.
    while (port == 0 && peer.waitForReadyRead(10000)) {
        out += peer.readAllStandardOutput();
        const int at = out.indexOf("listening on 127.0.0.1:");
        // The line end must have arrived too, or a port such as 54321 could be read as 543. The 23
        // used below is the length of the text searched for above.
        const int end = out.indexOf('\n', at);
        if (at >= 0 && end > at)
            port = out.mid(at + 23, end - at - 23).trimmed().toInt();
    }
    ASSERT_GT(port, 0) << out.toStdString();
    const zvplatform::PortProcess p = zvplatform::findPortProcess(port);
    EXPECT_EQ(p.status, Status::Ok);
    EXPECT_EQ(p.pid, static_cast<int>(peer.processId()));
    // The exe link names the resolved file, so the expected path is made canonical to match even
    // when the program is reached through a symbolic link.
    EXPECT_EQ(QString::fromStdString(p.exePath), QFileInfo(QStringLiteral(ZV_LANPEER_PROGRAM)).canonicalFilePath());
    EXPECT_EQ(zvplatform::killPortProcess(port), Status::Ok);
    ASSERT_TRUE(peer.waitForFinished(5000));
    // CrashExit is how QProcess reports an end by signal; a peer that had quit by itself would
    // show NormalExit.
    EXPECT_EQ(peer.exitStatus(), QProcess::CrashExit);
    // The port may still stand in the socket table; it only must not be used and have a process
    // behind it at once.
    EXPECT_FALSE(zvplatform::isPortUsed(port) && zvplatform::findPortProcess(port).status == Status::Ok);
}
#endif

namespace {

// Globals, because countLine is a plain function and gets nothing but the line.
int g_lines = 0;
std::string g_last;

void countLine(const char* line)
{
    ++g_lines;
    // Copied into a string, so the text can be compared after the sink has returned.
    g_last = line;
}

} // namespace

TEST(UnsupportedTest, EachCallReportsUnsupportedWithOneTraceLine)
{
    using Call = Status (*)();
    // addFirewallRule takes an argument, so a lambda without captures wraps it to fit the common
    // pointer type.
    struct Case {
        Call call;
        const char* name;
    } const cases[] = {
        {[] { return zvplatform::addFirewallRule("/opt/dk/DKManager"); }, "addFirewallRule"},
        {zvplatform::setFirewallState, "setFirewallState"},
        {zvplatform::queryFirewallRule, "queryFirewallRule"}, {zvplatform::runElevated, "runElevated"},
        {zvplatform::newConsole, "newConsole"}, {zvplatform::toTraditionalChinese, "toTraditionalChinese"},
    };
    zvplatform::setTraceSink(countLine);
    for (const Case& c : cases) {
        // Reset for each call, so a call that traces nothing, or twice, shows up under its own
        // name.
        g_lines = 0;
        EXPECT_EQ(c.call(), Status::Unsupported) << c.name;
        EXPECT_EQ(g_lines, 1) << c.name;
        EXPECT_EQ(g_last, std::string("zvplatform: ") + c.name + " is not supported on this system");
    }
    // Takes countLine out again, so that tests running later in this process do not trace into it.
    zvplatform::setTraceSink(nullptr);
    EXPECT_STREQ(zvplatform::statusText(Status::Unsupported), "unsupported");
}
