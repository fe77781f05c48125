/*
 * Passes a QDialog's mouse, leave, paint and resize events to its ZVFramelessCore, which holds the
 * state for dragging, resizing and maximising. The mouse and resize handlers stop there, while
 * leave and paint go on to QDialog afterwards. The close button wired through the core ends in the
 * dialog's close().
 */
#include "zvframelessdialog.h"

#include "zvresources.h"

ZVFramelessDialog::ZVFramelessDialog(QWidget* parent)
    : QDialog(parent)
    , m_core(this, [this] { close(); })
{
    // Comes first so that resource paths resolve before icons are loaded.
    zvInitResources();
    setObjectName(QStringLiteral("ZVFramelessDialog"));
    resize(400, 300);
    setWindowTitle(tr("Dialog"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, moves arrive only while a button is held, and the core could not show its
    // resize cursor on hover.
    setMouseTracking(true);
}

ZVFramelessDialog::~ZVFramelessDialog() = default;

void ZVFramelessDialog::setTitleBarButtons(QWidget* titleBar, QPushButton* close, QPushButton* maximize,
                                           QPushButton* minimize)
{
    m_core.setTitleBarButtons(titleBar, close, maximize, minimize);
}

void ZVFramelessDialog::setResizable(bool resizable)
{
    m_core.setResizable(resizable);
}

void ZVFramelessDialog::setLogoVisible(bool visible)
{
    m_core.setLogoVisible(visible);
}

void ZVFramelessDialog::onClickMaxRestore()
{
    m_core.maxRestore();
}

void ZVFramelessDialog::mousePressEvent(QMouseEvent* event)
{
    m_core.mousePress(event);
}

void ZVFramelessDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_core.mouseRelease(event);
}

void ZVFramelessDialog::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_core.mouseDoubleClick(event);
}

void ZVFramelessDialog::mouseMoveEvent(QMouseEvent* event)
{
    m_core.mouseMove(event);
}

void ZVFramelessDialog::leaveEvent(QEvent* event)
{
    m_core.leave();
    QDialog::leaveEvent(event);
}

void ZVFramelessDialog::paintEvent(QPaintEvent* event)
{
    // Runs before the base class so that the background lies beneath anything QDialog paints.
    m_core.paint();
    QDialog::paintEvent(event);
}

void ZVFramelessDialog::resizeEvent(QResizeEvent* event)
{
    m_core.resize(event);
}
