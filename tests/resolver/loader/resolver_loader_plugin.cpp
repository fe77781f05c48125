// A plug-in that starts the runtime, sends a login from one resolver to
// another on two threads at once, and stops the runtime again.
#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "zv_crc.h"
#include "zvprotocolresolver.h"

namespace {

std::atomic<int> g_logins{0};

void keepFrame(void* context, char* frame, int length)
{
    static_cast<QList<QByteArray>*>(context)->append(QByteArray(frame, length));
    std::free(frame);
}

void countLogin(void*, const QString& account, const QString& password)
{
    if (account == QLatin1String("admin") && password == QLatin1String("pw"))
        ++g_logins;
}

void loginOnce()
{
    QList<QByteArray> frames;
    ZVProtocolResolver client(0, nullptr);
    ZVProtocolResolver server(10240, nullptr);
    client.setReceiveData(&frames);
    client.setParsePackResult(keepFrame);
    server.setLanLoginCB(countLogin);
    client.lanLogin(QStringLiteral("admin"), QStringLiteral("pw"));
    for (const QByteArray& frame : frames)
        server.parseReceive(frame);
}

} // namespace

// The logins that arrived: 2 when both threads got theirs through.
extern "C" __attribute__((visibility("default"))) int resolver_loader_run(void)
{
    g_logins = 0;
    zvapi_init(0, nullptr);
    std::thread other(loginOnce);
    loginOnce();
    other.join();
    zvapi_fini();
    return g_logins;
}
