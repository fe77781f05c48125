#include "globaldock.h"

#include <QVariant>

// Every instance is marked, so a test can tell these apart from a module's.
ZVOEEDockTitleBar::ZVOEEDockTitleBar(QWidget* parent)
    : QWidget(parent)
{
    setProperty("zvtestGlobal", true);
    setFixedHeight(3);
}

int ZVOEEDockTitleBar::titleFontSize() const
{
    return -1;
}

ZVDockTitleBar::ZVDockTitleBar(QWidget* parent)
    : QWidget(parent)
{
    setProperty("zvtestGlobal", true);
    setFixedHeight(3);
}

ZVDockWidget::ZVDockWidget(QWidget* parent)
    : QDockWidget(parent)
{
    setProperty("zvtestGlobal", true);
    // The dock becomes the bar's parent and deletes it with itself.
    setTitleBarWidget(new ZVOEEDockTitleBar);
}

ZVDockWidget::~ZVDockWidget() = default;

void ZVDockWidget::setTitle(const QString& text)
{
    // setTitle("A") shows "global A".
    setWindowTitle(QStringLiteral("global ") + text);
}

int ZVDockWidget::titleFontSize() const
{
    return -1;
}

// The size is dropped: after setTitleFontSize(12), titleFontSize() still returns -1.
void ZVDockWidget::setTitleFontSize(int)
{
}
