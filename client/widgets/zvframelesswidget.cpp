/*
 * A window that hands its mouse, leave, paint and resize events to m_core and keeps for itself the
 * window setup and the closing. m_core gets a callback to closeWindow, a virtual method, so a
 * derived class can change what closing does. closeEvent calls the same method, so both ways of
 * closing meet there.
 */
#include "zvframelesswidget.h"

#include <QCloseEvent>
#include <QPushButton>

#include "zvresources.h"

ZVFramelessWidget::ZVFramelessWidget(QWidget* parent)
    : QWidget(parent)
    , m_core(this, [this] { closeWindow(); })
{
    zvInitResources();
    setObjectName(QStringLiteral("ZVFramelessWidget"));
    resize(400, 300);
    setWindowTitle(tr("Form"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFocusPolicy(Qt::ClickFocus);
    // Larger than the size set above, so Qt grows the window at once from 400 x 300 to 750 x 650.
    setMinimumSize(750, 650);
    // Hover moves show the resize cursor at the borders.
    setMouseTracking(true);
}

ZVFramelessWidget::~ZVFramelessWidget() = default;

void ZVFramelessWidget::setTitleBarButtons(QWidget* titleBar, QPushButton* close, QPushButton* maximize,
                                           QPushButton* minimize)
{
    m_core.setTitleBarButtons(titleBar, close, maximize, minimize);
}

void ZVFramelessWidget::setCloudSyncButton(QPushButton* button)
{
    if (!button)
        return;
    button->setFocusPolicy(Qt::ClickFocus);
    button->setIcon(QIcon(QStringLiteral(":/image/images/cloudSync_48.png")));
}

void ZVFramelessWidget::setResizable(bool resizable)
{
    m_core.setResizable(resizable);
}

void ZVFramelessWidget::setLogoVisible(bool visible)
{
    m_core.setLogoVisible(visible);
    update();
}

void ZVFramelessWidget::onClickMaxRestore()
{
    m_core.maxRestore();
}

void ZVFramelessWidget::mousePressEvent(QMouseEvent* event)
{
    m_core.mousePress(event);
}

void ZVFramelessWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_core.mouseRelease(event);
}

void ZVFramelessWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_core.mouseDoubleClick(event);
}

void ZVFramelessWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_core.mouseMove(event);
}

void ZVFramelessWidget::leaveEvent(QEvent* event)
{
    m_core.leave();
    QWidget::leaveEvent(event);
}

void ZVFramelessWidget::paintEvent(QPaintEvent* event)
{
    m_core.paint();
    QWidget::paintEvent(event);
}

void ZVFramelessWidget::resizeEvent(QResizeEvent* event)
{
    m_core.resize(event);
}

void ZVFramelessWidget::closeEvent(QCloseEvent* event)
{
    // closeWindow calls close() again from inside the close; Qt sees that the widget is already
    // closing and returns at once. When closeWindow is what started the close, it is entered a
    // second time through this event, and an override has to bear that. The event is accepted
    // whatever closeWindow did.
    closeWindow();
    event->accept();
}

void ZVFramelessWidget::closeWindow()
{
    close();
}
