// Passwords cross the resolver in several messages; decoding them must leave
// no trace of a password in Qt's message output, on stdout or stderr, or in
// the runtime's trace ring, even with every trace level switched on.
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

#include "resolver_link.h"
#include "zv_trace.h"

namespace {

// Distinctive enough not to turn up in output by chance, and plain ASCII, so its bytes are the
// same in Latin-1 and UTF-8 and one byte search finds it in either.
const char kSecret[] = "Pw-7d1f0c-secret";

// A Qt message handler is a plain function without a context argument, so it finds the test's list
// through this pointer. It is null outside the watched stretch, and messages are then dropped.
QStringList* g_messages = nullptr;

void collectMessages(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (g_messages)
        g_messages->append(text);
}

// Sends stdout and stderr into a temporary file while it lives.
class CaptureOutput
{
public:
    // Flushing first keeps text buffered earlier out of the file. The dup() copies are what
    // finish() needs to put the real outputs back.
    CaptureOutput()
    {
        m_file.open();
        std::fflush(stdout);
        std::fflush(stderr);
        m_out = dup(STDOUT_FILENO);
        m_err = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDOUT_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    // Flushes while the file is still the target, so buffered text lands in it, then restores both
    // descriptors. Call it exactly once: it closes the saved copies.
    QByteArray finish()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(m_out, STDOUT_FILENO);
        dup2(m_err, STDERR_FILENO);
        close(m_out);
        close(m_err);
        // The duplicated descriptors share the file's offset, which the captured output has moved
        // forward.
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    QTemporaryFile m_file;
    int m_out = -1;
    int m_err = -1;
};

} // namespace

TEST(ResolverPrivacyTest, DecodedPasswordsLeaveNoTrace)
{
    const QString secret = QString::fromLatin1(kSecret);
    user_info u;
    u.account = "u1";
    u.name = "User";
    u.password = secret;
    u.lv1Name = "A";
    u.lv2Name = "X";
    operator_user o;
    o.user = "o1";
    o.password = secret;

    Link link;
    hookAll(link.client);
    hookAll(link.server);
    link.server.resolver.lanUserInfo({u});
    link.server.resolver.lanOperatorUserInfo({"o1"}, {{"o1", o}});
    link.server.resolver.lanAddUserResult(u);
    link.client.resolver.lanLogin("u1", secret);
    link.client.resolver.lanUpdateClient("u1", "u1", "User", "User", secret, secret, false, false);
    link.client.resolver.lanAddOperatorUser("A", "X", "o1", "Op", secret);
    link.client.resolver.lanUpdateOperator("o1", "Op", "Op", secret, secret, false, false);

    // The default trace object outlives this test, so its level is saved and put back afterwards.
    zv_trace* trace = zv_trace_default();
    const zv_u32_t oldLevel = trace->trace_level;
    zv_trace_set_level(trace, ZV_TRACE_LEVEL_DEBUG);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    QStringList messages;
    g_messages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(collectMessages);
    CaptureOutput capture;

    link.pump();

    // Ends the capture before the first check, so that a failure report reaches the real output.
    const QByteArray output = capture.finish();
    qInstallMessageHandler(previous);
    g_messages = nullptr;
    QLoggingCategory::setFilterRules(QString());
    zv_trace_set_level(trace, zv_trace_level(oldLevel));

    // The passwords did arrive...
    ASSERT_EQ(link.client.calls.size(), 3);
    ASSERT_EQ(link.server.calls.size(), 4);
    EXPECT_EQ(link.client.calls[0], call("setLanUserInfoCB", QList<user_info>{u}));
    // ...and went nowhere else.
    EXPECT_FALSE(output.contains(kSecret));
    EXPECT_FALSE(messages.join(QLatin1Char('\n')).contains(secret));
    // The explicit size makes the search cover the whole ring, past any NUL inside it.
    EXPECT_FALSE(QByteArray(trace->record, ZV_TRACE_RECORD_SIZE).contains(kSecret));
}
