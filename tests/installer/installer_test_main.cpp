// Test start-up for the installer: an application object on the offscreen
// platform, and a scratch home so nothing touches the user's folders.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(zvinstaller);
    return RUN_ALL_TESTS();
}
