// The dock title's full-screen toggle.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "widget_testing.h"
#include "zvdocktitle.h"

using widgettest::iconShows;

TEST(DockTitleTest, ClicksAlternateTheIconAndEmitOnceAfterIt)
{
    ZVDockTitle title;
    QPushButton* button = title.findChild<QPushButton*>(QStringLiteral("pushButton"));
    ASSERT_NE(button, nullptr);
    const QString cancel = QStringLiteral(":/image/images/cancelfullscreen.png");
    const QString full = QStringLiteral(":/image/images/fullscreen.png");
    EXPECT_TRUE(iconShows(button->icon(), cancel));
    QStringList iconAtSignal;
    // The slot runs inside click(), so it records the icon as it stands when the signal is
    // emitted, not after the click has finished.
    QObject::connect(&title, &ZVDockTitle::sClicked, [&] {
        iconAtSignal.append(iconShows(button->icon(), full) ? QStringLiteral("full") : QStringLiteral("cancel"));
    });
    for (int i = 0; i < 4; ++i)
        button->click();
    // Four entries for four clicks mean one signal each. The first click still shows the cancel
    // icon the title started with, so the icon first changes on the second click.
    EXPECT_EQ(iconAtSignal, (QStringList{"cancel", "full", "cancel", "full"}));
    EXPECT_FALSE(title.isFullScreen());
}

TEST(DockTitleTest, HiddenCaptionLeavesTheButtonAtTheRight)
{
    ZVDockTitle title;
    title.setTitle(QStringLiteral("设备"));
    title.resize(851, 24);
    // Until the title is shown, isVisible() is false for its children, and the check on the hidden
    // label would prove nothing.
    title.show();
    QLabel* label = title.findChild<QLabel*>(QStringLiteral("label"));
    QPushButton* button = title.findChild<QPushButton*>(QStringLiteral("pushButton"));
    EXPECT_EQ(label->text(), QStringLiteral("设备"));
    title.setTitleVisible(false);
    // Hiding the label only queues a new layout, so the button's geometry is current once the
    // events have run.
    QApplication::processEvents();
    EXPECT_FALSE(label->isVisible());
    // QRect::right() is left + width - 1, so in a title 851 wide a button flush with the edge ends
    // at 850.
    EXPECT_EQ(button->geometry().right(), title.width() - 1);
}
