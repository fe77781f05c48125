// Frameless window behaviour, GUI thread only. On Linux the border resize is
// a system resize (QWindow::startSystemResize) started by a left press at an
// edge; the edge comes from the plain hit-test function with one-screen
// values in logical pixels. Child widgets, maximised and non-resizable
// windows never resize.
#include "zvframelesscore.h"

#include <utility>

#include <QApplication>
#include <QBitmap>
#include <QDesktopWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QStyleOption>
#include <QWindow>

#include "zvframelesshittest.h"

namespace {

// Each text carries the complete hover rule, because setStyleSheet() replaces whatever the button
// had before.
const char* const kMaximizeStyle =
    "QPushButton:hover{background:url(:/image/images/maximize_hover);background-color:transparent;background-position:"
    "center;background-repeat:no-repeat;}";
const char* const kRestoreStyle =
    "QPushButton:hover{background:url(:/image/images/restore_hover);background-color:transparent;background-position:"
    "center;background-repeat:no-repeat;}";

} // namespace

bool zvWindowsPlacedBySystem(const QString& platformName)
{
    // "wayland", "wayland-egl", "wayland-xcomposite-glx" and the like.
    return platformName.startsWith(QLatin1String("wayland"));
}

namespace {

// Returns false off Wayland, so the caller falls back to moving the window itself. The native
// handle is null until the window has been created, hence the check before use.
bool compositorMove(QWidget* window)
{
    if (!zvWindowsPlacedBySystem(QGuiApplication::platformName()))
        return false;
    QWindow* handle = window->windowHandle();
    return handle && handle->startSystemMove();
}

// Never null: it starts as compositorMove and zvSetSystemMove() swaps null for it, so
// zvStartSystemMove() calls it unchecked.
ZVSystemMove g_systemMove = compositorMove;

} // namespace

bool zvStartSystemMove(QWidget* window)
{
    return window && window->isWindow() && g_systemMove(window);
}

ZVSystemMove zvSetSystemMove(ZVSystemMove move)
{
    return std::exchange(g_systemMove, move ? move : compositorMove);
}

// Only stores its arguments, so an owner may build the core in its own initialiser list. The
// window pointer is not owned, and closeAction must be callable by the time the close button is
// clicked.
ZVFramelessCore::ZVFramelessCore(QWidget* window, std::function<void()> closeAction)
    : m_window(window)
    , m_closeAction(std::move(closeAction))
{
}

// Any argument may be null: a missing button is skipped, and without a title bar no drag starts.
// Call it once per set of buttons, since each call connects again and a doubled connection would
// run maxRestore() twice per click, undoing itself. The lambdas use this core, so it has to live
// as long as the window can receive clicks.
void ZVFramelessCore::setTitleBarButtons(QWidget* titleBar, QPushButton* close, QPushButton* maximize,
                                         QPushButton* minimize)
{
    m_titleBar = titleBar;
    m_close = close;
    m_maximize = maximize;
    m_minimize = minimize;
    if (close) {
        close->setFocusPolicy(Qt::ClickFocus);
        close->setIcon(QIcon(QStringLiteral(":/image/images/close.png")));
        close->setStyleSheet(QStringLiteral(
            "QPushButton:hover{background-image:url(:/image/images/close_hover);background-color:transparent;}"));
        close->setToolTip(QApplication::translate("ZVFramelessWidget", "关闭"));
        QObject::connect(close, &QPushButton::clicked, m_window, [this] { m_closeAction(); });
    }
    if (maximize) {
        maximize->setFocusPolicy(Qt::ClickFocus);
        setMaximizeLook(false);
        QObject::connect(maximize, &QPushButton::clicked, m_window, [this] { maxRestore(); });
    }
    if (minimize) {
        minimize->setFocusPolicy(Qt::ClickFocus);
        minimize->setIcon(QIcon(QStringLiteral(":/image/images/minimize.png")));
        minimize->setStyleSheet(QStringLiteral("QPushButton:hover{background:url(:/image/images/minimize_hover);}"));
        minimize->setToolTip(QApplication::translate("ZVFramelessWidget", "最小化"));
        QObject::connect(minimize, &QPushButton::clicked, m_window, &QWidget::showMinimized);
    }
}

void ZVFramelessCore::setMaximizeLook(bool maximized)
{
    if (!m_maximize)
        return;
    m_maximize->setIcon(QIcon(maximized ? QStringLiteral(":/image/images/restore.png")
                                        : QStringLiteral(":/image/images/maximize.png")));
    m_maximize->setStyleSheet(QString::fromLatin1(maximized ? kRestoreStyle : kMaximizeStyle));
    m_maximize->setToolTip(maximized ? QApplication::translate("ZVFramelessWidget", "还原")
                                     : QApplication::translate("ZVFramelessWidget", "最大化"));
}

// The geometry is saved before showMaximized(), because afterwards geometry() would describe the
// maximised window. Restoring applies whatever m_normalGeometry holds at that moment, which
// mouseMove() relies on to choose where the window lands.
void ZVFramelessCore::maxRestore()
{
    if (m_window->isMaximized()) {
        m_window->showNormal();
        m_window->setGeometry(m_normalGeometry);
        setMaximizeLook(false);
    } else {
        m_normalGeometry = m_window->geometry();
        m_window->showMaximized();
        setMaximizeLook(true);
    }
}

int ZVFramelessCore::resizeEdgeAt(const QPoint& local) const
{
    if (!m_resizable || !m_window->isWindow() || m_window->isMaximized() || m_window->isFullScreen())
        return static_cast<int>(ZVHitEdge::None);
    return static_cast<int>(
        zvFramelessHitTest(local.x(), local.y(), m_window->width(), m_window->height(), kBorder));
}

// Edges are tested before the title bar, so a press on the top border resizes instead of starting
// a drag.
void ZVFramelessCore::mousePress(QMouseEvent* event)
{
    if (m_window->isFullScreen()) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const auto edge = static_cast<ZVHitEdge>(resizeEdgeAt(event->pos()));
        if (edge != ZVHitEdge::None && m_window->windowHandle()) {
            m_window->windowHandle()->startSystemResize(zvHitEdges(edge));
            event->accept();
            return;
        }
        if (m_titleBar) {
            // Offset of the cursor from the frame's corner: a press at (500, 310) on a frame at
            // (400, 300) gives (100, 10), and a later move to (520, 330) puts the window at (420,
            // 320).
            m_dragOffset = event->globalPos() - m_window->frameGeometry().topLeft();
            // The position is local to the window, so this treats the title bar as lying along its
            // top: a height of 40 accepts y up to 39.
            if (event->pos().y() <= m_titleBar->height() - 1 && event->pos().x() <= m_window->frameGeometry().width() - 1)
                m_dragging = true;
        }
    }
    event->accept();
}

void ZVFramelessCore::mouseMove(QMouseEvent* event)
{
    if (m_window->isFullScreen()) {
        event->ignore();
        return;
    }
    // Moves without a button arrive only when the window has mouse tracking on.
    if (event->buttons() == Qt::NoButton) {
        // Hover: show the resize cursor over a border.
        const auto edge = static_cast<ZVHitEdge>(resizeEdgeAt(event->pos()));
        if (edge != ZVHitEdge::None) {
            m_window->setCursor(zvHitCursor(edge));
            m_cursorSet = true;
        } else {
            leave();
        }
    }
    if ((event->buttons() & Qt::LeftButton) && m_dragging) {
        if (zvStartSystemMove(m_window)) {
            // The compositor moves it (and restores a maximised one) until
            // the button goes up; the release does not come back to us.
            m_dragging = false;
        } else if (!m_window->isMaximized()) {
            m_window->move(event->globalPos() - m_dragOffset);
        } else {
            // Leave the maximised state under the cursor, at the same relative
            // horizontal place of the restored window.
            const QRect saved = m_normalGeometry;
            // Keeps the cursor at the same fraction of the width. With a saved left of 100 and
            // width of 800, a cursor at x 1200 of a 1600 wide maximised window at global x 1200
            // gives 1200 + 100 - 700 = 600; the cursor is then 600 into 800, again three quarters.
            const int left = event->globalPos().x() + saved.left()
                             - static_cast<int>(saved.left() + double(saved.width()) * event->pos().x() / m_window->width());
            // Must come before maxRestore(), which applies this rectangle. Only the position
            // changes; the saved size stays.
            m_normalGeometry.moveTo(left, event->globalPos().y() - event->pos().y());
            maxRestore();
            // The old offset was measured against the maximised frame, so the next move needs a
            // new one.
            m_dragOffset = event->globalPos() - m_window->frameGeometry().topLeft();
        }
    }
    event->accept();
}

void ZVFramelessCore::leave()
{
    // The flag limits this to a cursor set by mouseMove(), leaving one that the window set for
    // itself alone.
    if (m_cursorSet) {
        m_window->unsetCursor();
        m_cursorSet = false;
    }
}

void ZVFramelessCore::mouseRelease(QMouseEvent* event)
{
    if (m_window->isFullScreen()) {
        event->ignore();
        return;
    }
    m_dragging = false;
    event->accept();
}

void ZVFramelessCore::mouseDoubleClick(QMouseEvent* event)
{
    // A window lacking either button does not maximise on a double-click.
    if (!m_maximize || !m_minimize)
        return;
    if (m_window->isFullScreen()) {
        maxRestore();
        return;
    }
    if ((event->buttons() & Qt::LeftButton) && m_titleBar && event->pos().y() <= m_titleBar->height() - 1
        && event->pos().x() <= m_window->frameGeometry().width() - 1)
        maxRestore();
    event->accept();
}

// Shrinks a window that outgrows its screen in either direction. On a 1920x1080 screen with 1040
// available rows, a 2000x900 window becomes 1890x1010. The resize event this causes finds a size
// below the limit, so it does not repeat. A window exactly as large as the screen is left alone.
void ZVFramelessCore::resize(QResizeEvent* event)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return;
    int index = QApplication::desktop()->screenNumber(m_window);
    // Falls back to the first screen when the desktop's number does not fit the list.
    if (index < 0 || index >= screens.size())
        index = 0;
    const QScreen* screen = screens.at(index);
    const QRect full = screen->geometry();
    if (event->size().width() > full.width() || event->size().height() > full.height()) {
        const QRect available = screen->availableGeometry();
        m_window->setGeometry(0, 0, available.width() - 30, available.height() - 30);
    }
}

void ZVFramelessCore::paint()
{
    QWidget* w = m_window;
    QPainter painter(w);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(QRectF(0, 0, w->width(), w->height()), 3, 3);
    QLinearGradient gradient(0, 0, w->width(), w->height());
    gradient.setColorAt(0, QColor(QRgb(0x72edf2)));
    gradient.setColorAt(1, QColor(QRgb(0x5151e5)));
    // Stays in force for the rest of this painter's work, so the logo and the black border are
    // drawn at 30 percent too.
    painter.setOpacity(0.3);
    painter.fillPath(path, gradient);
    if (m_logoVisible) {
        painter.drawRect(QRect(QPoint(0, 0), QPoint(w->width() - 1, w->height() - 1)));
        painter.drawPixmap(QRect(0, 0, w->width(), w->height()), QPixmap(QStringLiteral(":/image/images/onlyLogo.png")));
    }
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::NoBrush);
    // The inset keeps the two pixel pen inside the widget: at width 100 the outline runs from x 1
    // to 99 and covers 0 to 100.
    painter.drawRect(QRect(QPoint(1, 1), QPoint(w->width() - 2, w->height() - 2)));
    QStyleOption option;
    option.initFrom(w);
    // Lets a style sheet background or border set on the window be drawn, which a plain QWidget
    // subclass does not get by itself.
    w->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, w);

    // Rebuilt on each paint so that it fits the current size.
    QBitmap mask(w->size());
    mask.fill(Qt::color0);
    {
        // color1 is the kept (opaque) part of a mask bitmap.
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        maskPainter.setPen(Qt::NoPen);
        maskPainter.setBrush(Qt::color1);
        maskPainter.drawRoundedRect(mask.rect(), 12, 12);
    }
    // The mask painter has ended with its block, so the bitmap is complete here. The mask's radius
    // of 12 decides the visible corners, and the parts cut off receive no mouse events either.
    w->setMask(mask);
}
