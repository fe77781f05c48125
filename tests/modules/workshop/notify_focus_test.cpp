// On a real display: a window whose line edit has the focus stays the
// active window and keeps receiving the user's keys while notices pop up.
// Run under Xvfb (xvfb-run); skipped on the offscreen platform.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "zvnotifymanager.h"
#include "zvnotifywidget.h"

TEST(NotifyFocusTest, TypingKeepsItsWindowWhileNoticesArrive)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "needs a display";
    QWidget window;
    auto* edit = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(edit);
    window.setGeometry(100, 100, 400, 100);
    window.show();
    window.activateWindow();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 20000));
    QTest::keyClicks(edit, "ab");

    zvnotify::ZVNotifyManager manager;
    for (int i = 0; i < 10; ++i) {
        manager.notify(QStringLiteral("title"), QStringLiteral("notice %1").arg(i));
        // Judged once the new toast is on the screen (the first five; the
        // rest wait behind them), not after a fixed time that a slow
        // machine may spend before the toast is even mapped.
        if (i < zvnotify::ZVNotifyManager::kMaxShown) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.shownToasts().at(i), 20000)) << i;
        }
        QTest::qWait(30); // and the display's answers to the mapping have come in
        EXPECT_EQ(QApplication::activeWindow(), &window) << i;
        EXPECT_EQ(QApplication::focusWidget(), edit) << i;
    }
    QTest::keyClicks(edit, "cd");
    EXPECT_EQ(edit->text(), QStringLiteral("abcd"));
    EXPECT_EQ(manager.shownToasts().size(), 5);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
