/*
 * Shows a frameless picture that fades while the package is made on a pool thread, then gives way
 * to the main window. The end of the fade and the end of the pack can come in either order, and
 * whichever comes second calls handOver.
 */
#include "zvtopanimation.h"

#include <QPainter>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QtConcurrent>

#include "mainwindow.h"
#include "zvextractcompresstool.h"

ZVTopAnimation::ZVTopAnimation(QWidget* parent, int fadeMs, std::function<void()> pack) : QMainWindow(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZVTopAnimation"));
    resize(724, 420);
    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("centralwidget"));
    setCentralWidget(m_central);
    setWindowTitle(QString());
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);

    m_fade = new QPropertyAnimation(this, "windowOpacity");
    m_fade->setDuration(fadeMs);
    m_fade->setKeyValueAt(0, 1.0);
    m_fade->setKeyValueAt(0.5, 0.5);
    m_fade->setKeyValueAt(1, 0.1);
    connect(m_fade, &QPropertyAnimation::finished, this, &ZVTopAnimation::onFadeEnd);
    m_fade->start();

    ZVExtractCompressTool* tool = ZVExtractCompressTool::instance();
    // Connected before the pack starts, so a quick end is not missed; queued, so the slot runs on
    // the window's thread.
    connect(tool, &ZVExtractCompressTool::sCompressModuleEnd, this, &ZVTopAnimation::onPackEnd, Qt::QueuedConnection);
    if (!pack)
        pack = [tool] { tool->compressModule(); };
    QtConcurrent::run(pack);
}

ZVTopAnimation::~ZVTopAnimation()
{
    m_fade->deleteLater();
}

QRect ZVTopAnimation::placement(const QRect& screen)
{
    // A 1920x1080 screen at 0,0 gives 1536x864 at 192,108.
    const int w = int(screen.width() * 0.8);
    const int h = int(screen.height() * 0.8);
    return QRect(screen.x() + (screen.width() - w) / 2, screen.y() + (screen.height() - h) / 2, w, h);
}

void ZVTopAnimation::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPixmap picture(QStringLiteral(":/image/logoTopAnimation.png"));
    p.drawPixmap(QRect(0, 0, width(), height()), picture);
}

void ZVTopAnimation::onFadeEnd()
{
    if (m_packDone)
        handOver();
    else
        setWindowOpacity(0.2);
}

void ZVTopAnimation::onPackEnd()
{
    m_packDone = true;
    if (m_fade->state() == QAbstractAnimation::Stopped)
        handOver();
}

void ZVTopAnimation::handOver()
{
    // A pack end already queued before the disconnect can still arrive, and must not open a second
    // main window.
    if (m_handedOver)
        return;
    m_handedOver = true;
    // The tool outlives this window; a later pack must not reach it.
    disconnect(ZVExtractCompressTool::instance(), nullptr, this, nullptr);
    // With WA_DeleteOnClose the deletion is deferred to the event loop, so the emit below still
    // has a live object.
    close();
    auto* window = new MainWindow;
    window->show();
    emit sHandedOver(window);
}
