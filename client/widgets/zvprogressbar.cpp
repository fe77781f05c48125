// The busy indicator. The logo's working copy keeps every pixel's colour
// while its alpha is switched, and the drawn logo (m_logoSource) says which
// pixels belong to it, so a hidden logo pixel is never taken for background.
#include "zvprogressbar.h"

#include <QAtomicPointer>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QTimerEvent>

#include "dkmodalseam.h"
#include "dkprogressbar.h"
#include "zv_trace.h"
#include "zvresources.h"

namespace {

QAtomicPointer<ZVProgressBar> g_instance;
// Guards creation only; once the window exists, instance() reads the pointer without it.
QMutex g_instanceMutex;

bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

ZVProgressBar* ZVProgressBar::instance()
{
    ZVProgressBar* bar = g_instance.loadAcquire();
    if (bar)
        return bar;
    QMutexLocker lock(&g_instanceMutex);
    // Read again under the lock: another thread may have made the window between the first read
    // and here.
    bar = g_instance.loadAcquire();
    if (!bar) {
        // A window made on a worker thread would belong to it.
        ZV_ASSERT(onGuiThread());
        bar = new ZVProgressBar(nullptr);
        g_instance.testAndSetOrdered(nullptr, bar);
    }
    return bar;
}

ZVProgressBar::ZVProgressBar(QWidget* parent)
    : QDialog(parent)
{
    zvInitResources();
    setObjectName(QStringLiteral("ZVProgressBar"));
    resize(400, 300);
    setWindowTitle(QString());
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_closeIcon = QPixmap(QStringLiteral(":/image/images/close_hover.png"));
    m_logo = QPixmap(QStringLiteral(":/image/images/onlyLogo.png"));
    // In this format each pixel is one QRgb with its alpha in the top byte and its colour not
    // multiplied by it, so hideLogo and revealRows can change the alpha without losing the colour.
    m_logoSource = m_logo.toImage().convertToFormat(QImage::Format_ARGB32);
    // The copy shares its pixels until hideLogo asks for a writable scan line; Qt then detaches it
    // and m_logoSource stays as drawn.
    m_logoImage = m_logoSource;
    hideLogo();
    installEventFilter(this);
    resize(400, 400);
}

ZVProgressBar::~ZVProgressBar()
{
    // Clears the pointer only if it names this window; another one made through the public
    // constructor leaves the shared one registered.
    g_instance.testAndSetOrdered(this, nullptr);
}

void ZVProgressBar::setText(const QString& text)
{
    m_text = text;
}

void ZVProgressBar::setWhiteText()
{
    m_textColor = QColor(255, 255, 255);
}

void ZVProgressBar::setBlackText()
{
    m_textColor = Qt::black;
}

void ZVProgressBar::setStaticLogo(bool closable)
{
    m_closable = closable;
}

int ZVProgressBar::start(QWidget* parent)
{
    // Comes before the test, so a second start during a run still moves the window, even though it
    // returns -1.
    move(zvCentredPosition(size(), parent, this));
    if (m_running || isVisible())
        return -1;
    stopAnimation();
    m_timerId = startTimer(50, Qt::CoarseTimer);
    m_running = true;
    // Returns when the run ends. m_running covers the stretch in which the window is not visible
    // yet, or no longer is, while the run is not over.
    execResult = DKModalSeam::current()->runBusy(this);
    m_running = false;
    stopAnimation();
    return execResult;
}

void ZVProgressBar::stop()
{
    if (!isVisible())
        return;
    stopAnimation();
    accept();
}

void ZVProgressBar::cancel()
{
    if (!isVisible())
        return;
    stopAnimation();
    reject();
}

void ZVProgressBar::stopAnimation()
{
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

// For example 0xFF3BB6FE becomes 0x003BB6FE: invisible, colour kept. Pixels that are wholly 0 in
// the source are background and stay untouched, here and in revealRows.
void ZVProgressBar::hideLogo()
{
    const int h = m_logoImage.height(), w = m_logoImage.width();
    for (int y = 0; y < h; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(m_logoSource.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(m_logoImage.scanLine(y));
        for (int x = 0; x < w; ++x)
            if (src[x] != 0)
                dst[x] = src[x] & 0x00FFFFFFu;
    }
}

// Works on the rows from `from` up to but not including `to`, clamped to the image; equal bounds
// do nothing. A half-transparent logo pixel comes out fully opaque.
void ZVProgressBar::revealRows(int from, int to)
{
    const int w = m_logoImage.width();
    to = qMin(to, m_logoImage.height());
    for (int y = qMax(from, 0); y < to; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(m_logoSource.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(m_logoImage.scanLine(y));
        for (int x = 0; x < w; ++x)
            if (src[x] != 0)
                dst[x] = src[x] | 0xFF000000u;
    }
}

void ZVProgressBar::tick()
{
    m_angleCount += 10.0;
    m_angle += 10;
    // The angle runs 10, 20 and so on to 360 and then 0, so a cycle takes 37 ticks. The row count
    // has to go back to 0 together with hideLogo, or the rows just hidden would not be revealed
    // again.
    if (m_angle > 360) {
        m_angle = 0;
        m_revealedRows = 0;
        m_angleCount = 0.0;
        hideLogo();
    }
    m_percent = m_angleCount / 360.0 * 100.0;
    // For a logo 200 rows high, angle 90 gives 25 percent and 50 rows; angle 360 gives all 200.
    const int target = static_cast<int>(m_logoImage.height() * m_percent / 100.0);
    revealRows(m_revealedRows, target);
    m_revealedRows = target;
    update();
}

void ZVProgressBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId || m_timerId == 0)
        return;
    tick();
}

// The close icon's square, relative to the window centre, at the ring's
// upper right; kept for the click test.
void ZVProgressBar::placeCloseIcon()
{
    const int r = ringRadius();
    // QRect counts both corners as inside, hence the - 1: at a width of 400 the radius is 160 and
    // the square runs from (120, -200) to (159, -161), 40 pixels each way.
    m_closeRect = QRect(QPoint(r - 40, -r - 40), QPoint(r - 1, -r - 1));
}

void ZVProgressBar::resizeEvent(QResizeEvent* event)
{
    if (m_closable)
        placeCloseIcon();
    QDialog::resizeEvent(event);
}

void ZVProgressBar::paintEvent(QPaintEvent*)
{
    const int r = ringRadius();
    QPainter painter(this);
    painter.translate(width() / 2, height() / 2);
    painter.rotate(m_angle);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    QConicalGradient gradient(0, 0, 0);
    gradient.setColorAt(0, QColor(59, 182, 254));
    gradient.setColorAt(1, Qt::white);
    painter.setBrush(gradient);

    // Two three-quarter pies, the inner one 10 pixels smaller in radius; their difference is the
    // ring.
    QPainterPath outer;
    outer.moveTo(0, 0);
    outer.arcTo(QRectF(-r, -r, 2 * r, 2 * r), 0, 270);
    QPainterPath inner;
    inner.moveTo(0, 0);
    inner.arcTo(QRectF(10 - r, 10 - r, 2 * r - 20, 2 * r - 20), 0, 270);
    painter.drawPath(outer.subtracted(inner));
    // Undoes the turn, so the icon, the logo and the text stay upright.
    painter.rotate(-m_angle);

    if (m_closable) {
        // Placed again here because setStaticLogo(true) may have come after the last resize.
        placeCloseIcon();
        painter.drawPixmap(QRect(r - 40, -40 - r, 40, 40), m_closeIcon);
    }
    painter.drawImage(QRect(10 - r, 10 - r, 2 * r - 20, 2 * r - 20), m_logoImage);

    painter.setBrush(m_textColor);
    const QFontMetrics metrics(m_font);
    QPainterPath text;
    // The pen is off, so the text is a path filled with the text colour, centred on x = 0 with its
    // baseline one text height below the ring.
    text.addText(-(metrics.horizontalAdvance(m_text) / 2), r + metrics.boundingRect(m_text).height(), m_font, m_text);
    painter.drawPath(text);
}

bool ZVProgressBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != this)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress && m_closable) {
        const QPoint at = static_cast<QMouseEvent*>(event)->localPos().toPoint();
        // m_closeRect counts from the centre, the click from the top left corner: in a 400 x 400
        // window the square is x 320 to 359, y 0 to 39.
        const QRect square(width() / 2 + m_closeRect.left(), height() / 2 + m_closeRect.top(), 40, 40);
        if (square.contains(at)) {
            cancel();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && !m_closable) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Escape would otherwise reach QDialog and reject the run.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
            return true;
    }
    return QObject::eventFilter(watched, event);
}
