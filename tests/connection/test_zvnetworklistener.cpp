// ZVNetworkListener relays the configuration manager's notices one for one.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QtGlobal>

// Finds the configuration manager inside a ZVNetworkListener, raises its signals by hand and
// compares what the listener emits; deprecation warnings are off wherever Qt's deprecated network
// configuration classes are used.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
#include <QNetworkConfiguration>
#include <QNetworkConfigurationManager>
QT_WARNING_POP

#include "zvnetworklistener.h"

namespace {

TEST(ZVNetworkListenerTest, RelaysEveryOnlineChangeAndConfigurationChange)
{
    ZVNetworkListener listener;
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    auto* manager = listener.findChild<QNetworkConfigurationManager*>();
    // The emits below dereference the manager, so a missing child has to end the test here.
    ASSERT_NE(manager, nullptr);
    QSignalSpy online(&listener, &ZVNetworkListener::sOnlineStateChanged);
    QSignalSpy changed(&listener, &ZVNetworkListener::sNetworkChanged);

    // The manager's own signals, raised as the platform would raise them.
    const bool states[] = {false, true, true, false};
    for (bool state : states)
        emit manager->onlineStateChanged(state);
    QNetworkConfiguration configuration;
    emit manager->configurationChanged(configuration);
    emit manager->configurationChanged(configuration);
    QT_WARNING_POP

    ASSERT_EQ(online.count(), 4);
    // The states contain true twice running, so a relay that passed on only real changes would
    // give fewer than four signals.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(online.at(i).at(0).toBool(), states[i]) << i;
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
