// Counters of a peer that runs for months: the machine cursor of the state
// timer, the live rounds and the screen frames keep working past the point
// where they would leave the int range.
#include <gtest/gtest.h>

#include <QtEndian>

#include <climits>

#include "lanpeer.h"
#include "lanpeer_p.h"
#include "zv_misc.h"

namespace {

LanPeerSeed loadSeed()
{
    LanPeerSeed seed;
    QString error;
    EXPECT_TRUE(LanPeerSeed::load(LanPeerSeed::defaultPath(), &seed, &error)) << error.toStdString();
    return seed;
}

} // namespace

TEST(PeerCounters, StateTimerCursorPastTheIntRangeKeepsVisitingTheMachines)
{
    const LanPeerSeed seed = loadSeed();
    const int n = seed.machines.size();
    ASSERT_GE(n, 2);
    LanPeer owner(seed);
    LanPeerPrivate peer(&owner, seed);
    // A 1 ms state timer reaches this after 25 days.
    peer.timerCursor = INT_MAX;
    const int first = INT_MAX % n;
    const int second = (first + 1) % n;
    const int stateOfFirst = peer.data.machines.at(first).state;
    const int stateOfSecond = peer.data.machines.at(second).state;
    peer.advanceTimerMachine();
    peer.advanceTimerMachine();
    EXPECT_EQ(peer.data.machines.at(first).state, (stateOfFirst + 1) % 4);
    EXPECT_EQ(peer.data.machines.at(second).state, (stateOfSecond + 1) % 4);
    EXPECT_GE(peer.timerCursor, 0);
    EXPECT_LE(peer.timerCursor, n);
}

TEST(PeerCounters, LiveSpeedStaysInItsRangeForEveryRound)
{
    // 58 million rounds pass the int range once multiplied: 16 hours of
    // --live 1, 67 days of --live 100.
    const quint32 rounds[] = {0, 1, 399, 400, 58040098, 58040099, quint32(INT_MAX), quint32(INT_MAX) + 1, UINT_MAX};
    for (quint32 round : rounds) {
        for (int index : {0, 1, 999}) {
            const int speed = lanpeer::liveSpeed(round, index);
            EXPECT_GE(speed, 600) << round << " " << index;
            EXPECT_LE(speed, 999) << round << " " << index;
        }
    }
    EXPECT_EQ(lanpeer::liveSpeed(58040099, 0), 600 + int(quint64(58040099) * 37 % 400));
}

TEST(PeerCounters, ScreenBarStaysOnTheFrameAfterManyFrames)
{
    LanPeerSeed seed = loadSeed();
    seed.screen.width = 100;
    seed.screen.height = 1;
    LanPeer owner(seed);
    LanPeerPrivate peer(&owner, seed);
    const auto pixel = [](const QByteArray& frame, int x) {
        return qFromLittleEndian<quint16>(frame.constData() + ZV_BITMAP_RGB565_HEADER_SIZE + 2 * x);
    };
    // 89478486 frames times the bar's step of 24 passes the int range: 17
    // months of the default 500 ms, 3 weeks of the shortest 20 ms.
    const struct {
        quint32 frame;
        int barX;
    } cases[] = {{0, 0}, {5, 20}, {89478486, 64}, {UINT_MAX, 80}};
    for (const auto& c : cases) {
        peer.frameNumber = c.frame;
        const QByteArray frame = lanpeer::screenFrame(peer, QStringLiteral("m"));
        ASSERT_EQ(frame.size(), ZV_BITMAP_RGB565_HEADER_SIZE + 200) << c.frame;
        int first = -1;
        for (int x = 0; x < 100 && first < 0; ++x)
            if (pixel(frame, x) != pixel(frame, (c.barX + 50) % 100))
                first = x;
        EXPECT_EQ(first, c.barX) << c.frame;
    }
}
