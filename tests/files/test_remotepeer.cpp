// The remote page against the LAN test peer: frames that change while a
// machine is watched, touches in control mode scaled and kept on the
// machine's screen, hostile pictures dropped, and an account without the
// remote right after one with it sending no mode or touch request.
#include <gtest/gtest.h>

#include <QtEndian>

#include <algorithm>
#include <functional>

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <QMouseEvent>
#include <QToolButton>

#include "dkremotepage.h"
#include "zvscreendecoder.h"
#include "files_testing.h"
#include "lanpeer.h"
#include "peer_fixture.h"
#include "qdealcenter.h"

using filestest::FileSeam;
using filestest::waitUntil;

namespace {

constexpr quint16 kSetMode = 0x0601;
constexpr quint16 kTouch = 0x0602;

const user_info* userOf(const LanPeerSeed& seed, const char* account)
{
    for (const user_info& u : seed.users)
        if (u.account == QLatin1String(account))
            return &u;
    return nullptr;
}

qint64 pictureKey(DKRemotePage& page)
{
    const QPixmap pixmap = page.form()->label->pixmap(Qt::ReturnByValue);
    return pixmap.isNull() ? 0 : pixmap.cacheKey();
}

class RemotePeerTest : public ::testing::Test
{
protected:
    explicit RemotePeerTest(const LanPeerSeed& seed = peertest::loadSeed())
        : data(seed)
    {
    }
    void SetUp() override
    {
        dealer = QDealCenter::instance();
        dealer->contentClear();
        ASSERT_TRUE(peerOnPort.start());
        seam.waitForEnd = true;
    }
    void TearDown() override
    {
        page.clearScreen();
        peertest::logout(dealer, peer());
        dealer->contentClear();
    }
    LanPeer* peer() const { return peerOnPort.peer(); }

    bool loginAs(const char* account)
    {
        const user_info* user = userOf(data, account);
        if (!user)
            return false;
        const int before = peer()->loggedInConnections().size();
        peertest::login(dealer, user->account, user->password);
        return waitUntil([&] { return peer()->loggedInConnections().size() == before + 1; });
    }
    // A request and its answer: everything the peer sent before the answer
    // has been delivered when it arrives.
    bool roundTrip()
    {
        // Queued to this thread like the page's own connections, so that it
        // comes after every picture sent before it.
        QObject context;
        bool answered = false;
        QObject::connect(dealer, &QDealCenter::sLoadFileList, &context, [&] { answered = true; }, Qt::QueuedConnection);
        dealer->loadFiles(QString(), a01, QStringLiteral("/Work/"), 0);
        // And the pictures decoded, off this thread.
        return waitUntil([&] { return answered; }) && waitUntil([&] { return page.decoder()->idle(); });
    }
    // A-01 in control mode with its first picture shown.
    bool controlA01()
    {
        if (!loginAs("admin"))
            return false;
        page.setRemoteMacs({{a01, 2}});
        page.setCurrentMac(a01);
        page.refresh();
        page.on_control_clicked();
        return page.records().value(a01).mode == 2 && waitUntil([&] { return pictureKey(page) != 0; });
    }
    void press(QEvent::Type type, QPointF at)
    {
        QMouseEvent event(type, at, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(page.form()->label, &event);
    }

    LanPeerSeed data;
    const QString a01 = data.uuidOfMachineNamed("A-01");
    peertest::PeerOnFreePort peerOnPort{data};
    QDealCenter* dealer = nullptr;
    FileSeam seam;
    DKRemotePage page;
};

// A peer whose machines answer a switched-on view with bytes that are no
// picture: a machine then has none until a frame of its own is pushed.
class NoFirstPictureTest : public RemotePeerTest
{
protected:
    NoFirstPictureTest()
        : RemotePeerTest(seedWithoutPicture())
    {
    }
    static LanPeerSeed seedWithoutPicture()
    {
        LanPeerSeed seed = peertest::loadSeed();
        seed.screen.picture = QByteArray("no picture");
        return seed;
    }
    const QString a02 = data.uuidOfMachineNamed("A-02");
};

} // namespace

TEST_F(RemotePeerTest, WatchedScreenMovesAndTouchesScale)
{
    peer()->setScreenFrames(40, 480, 272);
    ASSERT_TRUE(loginAs("admin"));
    page.setRemoteMacs({{a01, 2}});
    page.setCurrentMac(a01);
    page.refresh();
    page.on_monitor_clicked();
    ASSERT_EQ(page.records().value(a01).mode, 1);
    EXPECT_EQ(page.records().value(a01).screenWidth, 480);

    // The frames are 16-bit bitmaps the page can read.
    ASSERT_EQ(remotescreen::decodeScreen(peer()->screenFrame(a01)).size(), QSize(480, 272));
    ASSERT_TRUE(waitUntil([&] { return pictureKey(page) != 0; }));
    const qint64 first = pictureKey(page);
    ASSERT_TRUE(waitUntil([&] { return pictureKey(page) != first; }));
    const QImage shown = page.form()->label->pixmap(Qt::ReturnByValue).toImage();
    EXPECT_EQ(shown.size(), QSize(480, 272));

    // Monitor while monitoring sends nothing; in monitor mode presses are
    // not forwarded.
    page.on_monitor_clicked();
    page.form()->label->setFixedSize(800, 480);
    press(QEvent::MouseButtonPress, QPointF(100, 100));
    EXPECT_EQ(peer()->log().entries(kSetMode).size(), 1);

    page.on_control_clicked();
    ASSERT_EQ(page.records().value(a01).mode, 2);
    press(QEvent::MouseButtonPress, QPointF(799.5, 100.4));
    press(QEvent::MouseMove, QPointF(100.4, 240));
    press(QEvent::MouseMove, QPointF(-3, -3));
    press(QEvent::MouseButtonRelease, QPointF(400, 480));
    ASSERT_TRUE(peer()->log().waitForMethod(kTouch, 5000, nullptr, 4));
    const QList<LanPeerRequest> touches = peer()->log().entries(kTouch);
    const int expected[4][3] = {{1, 480, 56}, {2, 60, 136}, {2, 0, 0}, {0, 240, 272}};
    ASSERT_EQ(touches.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QVariantList& a = touches.at(i).args; // uuid, action, x, y
        EXPECT_EQ(a.at(1).toInt(), expected[i][0]) << i;
        EXPECT_EQ(a.at(2).toInt(), expected[i][1]) << i;
        EXPECT_EQ(a.at(3).toInt(), expected[i][2]) << i;
    }
    EXPECT_TRUE(waitUntil([&] { return peer()->touchMark(a01) == QPoint(240, 272); }));

    // Hostile pictures leave the last good one in place.
    peer()->setScreenFrames(0);
    ASSERT_TRUE(roundTrip());
    const qint64 good = pictureKey(page);
    QByteArray huge = peer()->screenFrame(a01);
    for (int at : {18, 22})
        for (int i = 0; i < 4; ++i)
            huge[at + i] = char((50000 >> (8 * i)) & 0xff);
    const QByteArray bad[] = {QByteArray("garbage"), peer()->screenFrame(a01).left(100), huge};
    for (const QByteArray& bytes : bad)
        EXPECT_EQ(peer()->pushRawScreen(a01, bytes), 1);
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(pictureKey(page), good);
}

TEST_F(RemotePeerTest, AnAccountWithoutTheRightSendsNothing)
{
    ASSERT_TRUE(loginAs("admin"));
    ASSERT_TRUE(userOf(data, "admin")->permissionValue & 32);
    page.setRemoteMacs({{a01, 2}});
    page.setCurrentMac(a01);
    page.on_monitor_clicked();
    ASSERT_EQ(peer()->log().entries(kSetMode).size(), 1);
    // Logout, then an account without bit 5.
    page.clearScreen();
    ASSERT_TRUE(peertest::logout(dealer, peer()));
    dealer->contentClear();
    ASSERT_FALSE(userOf(data, "zhangwei")->permissionValue & 32);
    ASSERT_TRUE(loginAs("zhangwei"));
    peer()->pushMachineState(a01, 1);
    emit dealer->sMacLoginForRemote(a01);
    page.setCurrentMac(a01);
    page.refresh();
    seam.waitForEnd = false;
    page.on_monitor_clicked();
    page.on_control_clicked();
    page.on_close_clicked();
    page.mouseEventPos(1, 10, 10, 800, 480);
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(peer()->log().entries(kSetMode).size(), 1);
    EXPECT_TRUE(peer()->log().entries(kTouch).isEmpty());
    EXPECT_TRUE(seam.busyTexts.size() == 1);
}

// Two machines watched, only the first having sent a frame: selecting the
// second must not leave the first one's picture on screen under its name
// (in control mode a press on it would land on the wrong machine's
// buttons); it shows nothing until its own frame comes.
TEST_F(NoFirstPictureTest, SwitchingMachinesDropsTheOtherMachinesPicture)
{
    ASSERT_TRUE(loginAs("admin"));
    page.setRemoteMacs({{a01, 2}, {a02, 2}});
    for (const QString& uuid : {a02, a01}) {
        page.setCurrentMac(uuid);
        page.refresh();
        page.on_monitor_clicked();
        ASSERT_EQ(page.records().value(uuid).mode, 1);
    }
    ASSERT_EQ(peer()->pushRawScreen(a01, peer()->screenFrame(a01)), 1);
    ASSERT_TRUE(roundTrip());
    const qint64 first = pictureKey(page);
    ASSERT_NE(first, 0);

    page.setCurrentMac(a02);
    page.refresh();
    EXPECT_EQ(pictureKey(page), 0);
    ASSERT_EQ(peer()->pushRawScreen(a02, peer()->screenFrame(a02)), 1);
    EXPECT_TRUE(waitUntil([&] { return pictureKey(page) != 0; }));
    EXPECT_NE(pictureKey(page), first);
    // Selecting the machine already shown keeps its picture.
    const qint64 shown = pictureKey(page);
    page.setCurrentMac(a02);
    page.refresh();
    EXPECT_EQ(pictureKey(page), shown);
}

// Two machines operated; back on the second one its picture has not come
// yet. The operator sees an empty page, so a press there reaches no
// machine; once its picture shows, presses go through again.
TEST_F(NoFirstPictureTest, PressesOnAnEmptyPageReachNoMachine)
{
    ASSERT_TRUE(loginAs("admin"));
    page.setRemoteMacs({{a01, 2}, {a02, 2}});
    for (const QString& uuid : {a02, a01}) {
        page.setCurrentMac(uuid);
        page.refresh();
        page.on_control_clicked();
        ASSERT_EQ(page.records().value(uuid).mode, 2);
    }
    ASSERT_EQ(peer()->pushRawScreen(a01, peer()->screenFrame(a01)), 1);
    ASSERT_TRUE(roundTrip());
    ASSERT_NE(pictureKey(page), 0);
    page.form()->label->setFixedSize(800, 480);
    page.setCurrentMac(a02);
    page.refresh();
    ASSERT_EQ(pictureKey(page), 0);

    struct Case {
        const char* name;
        bool pushPicture;
        int touches; // after press, drag and release
    };
    const Case cases[] = {
        {"no picture yet", false, 1}, // the release alone, so no touch is left held
        {"picture shown", true, 3},
    };
    int before = 0;
    for (const Case& c : cases) {
        if (c.pushPicture) {
            ASSERT_EQ(peer()->pushRawScreen(a02, peer()->screenFrame(a02)), 1);
            ASSERT_TRUE(waitUntil([&] { return pictureKey(page) != 0; }));
        }
        press(QEvent::MouseButtonPress, QPointF(400, 240));
        press(QEvent::MouseMove, QPointF(420, 240));
        press(QEvent::MouseButtonRelease, QPointF(420, 240));
        ASSERT_TRUE(roundTrip());
        const QList<LanPeerRequest> touches = peer()->log().entries(kTouch);
        EXPECT_EQ(touches.size() - before, c.touches) << c.name;
        for (int i = before; i < touches.size(); ++i)
            EXPECT_EQ(touches.at(i).args.at(0).toString(), a02) << c.name;
        before = touches.size();
    }
}

// Two machines operated, each having sent its screen. Going to the other
// and back must show the first one's own last picture at once, not an
// empty page until its next frame: a machine that sends its screen only
// when it changes may not send one for long. A press on it reaches it.
TEST_F(RemotePeerTest, ComingBackShowsTheMachinesOwnLastPicture)
{
    const QString a02 = data.uuidOfMachineNamed("A-02");
    ASSERT_TRUE(loginAs("admin"));
    page.setRemoteMacs({{a01, 2}, {a02, 2}});
    page.form()->label->setFixedSize(800, 480);
    QMap<QString, qint64> own;
    for (const QString& uuid : {a01, a02}) {
        page.setCurrentMac(uuid);
        page.refresh();
        page.on_control_clicked();
        ASSERT_EQ(page.records().value(uuid).mode, 2);
        ASSERT_TRUE(roundTrip());
        ASSERT_NE(pictureKey(page), 0);
        own.insert(uuid, pictureKey(page));
    }
    ASSERT_NE(own.value(a01), own.value(a02));

    page.setCurrentMac(a01);
    page.refresh();
    EXPECT_EQ(pictureKey(page), own.value(a01));
    press(QEvent::MouseButtonPress, QPointF(400, 240));
    press(QEvent::MouseButtonRelease, QPointF(400, 240));
    ASSERT_TRUE(roundTrip());
    const QList<LanPeerRequest> touches = peer()->log().entries(kTouch);
    ASSERT_EQ(touches.size(), 2);
    for (const LanPeerRequest& touch : touches)
        EXPECT_EQ(touch.args.at(0).toString(), a01);
    EXPECT_EQ(touches.at(0).args.at(1).toInt(), 1);
}

// A machine's kept picture goes with its view: once its view was closed,
// or it went offline, coming back to it shows nothing (and takes no press)
// until it sends a new frame, even though its view is open again.
TEST_F(NoFirstPictureTest, AKeptPictureGoesWithTheMachinesView)
{
    ASSERT_TRUE(loginAs("admin"));
    page.setRemoteMacs({{a01, 2}, {a02, 2}});
    page.form()->label->setFixedSize(800, 480);
    for (const QString& uuid : {a02, a01}) {
        page.setCurrentMac(uuid);
        page.refresh();
        page.on_control_clicked();
        ASSERT_EQ(page.records().value(uuid).mode, 2);
    }
    const struct {
        const char* name;
        std::function<void()> loseView;
    } cases[] = {
        {"view closed and opened again",
         [&] {
             page.on_close_clicked();
             ASSERT_TRUE(waitUntil([&] { return page.records().value(a01).mode == 0; }));
             page.on_control_clicked();
             ASSERT_EQ(page.records().value(a01).mode, 2);
             page.setCurrentMac(a02);
             page.refresh();
         }},
        {"offline and back while another is selected",
         [&] {
             page.setCurrentMac(a02);
             page.refresh();
             peer()->pushMachineState(a01, 0);
             ASSERT_TRUE(waitUntil([&] { return page.records().value(a01).workState == 0; }));
             peer()->pushMachineState(a01, 1);
             ASSERT_TRUE(waitUntil([&] { return page.records().value(a01).workState != 0; }));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page.setCurrentMac(a01);
        page.refresh();
        ASSERT_EQ(peer()->pushRawScreen(a01, peer()->screenFrame(a01)), 1);
        ASSERT_TRUE(waitUntil([&] { return pictureKey(page) != 0; }));
        c.loseView();
        page.setCurrentMac(a01);
        page.refresh();
        ASSERT_EQ(page.records().value(a01).mode, 2);
        EXPECT_EQ(pictureKey(page), 0);
        const int before = peer()->log().entries(kTouch).size();
        press(QEvent::MouseButtonPress, QPointF(400, 240));
        ASSERT_TRUE(roundTrip());
        EXPECT_EQ(peer()->log().entries(kTouch).size(), before);
    }
}

// Two quick taps on a machine's button are two presses of it: the second
// press comes as a double click and must reach the machine like the first.
TEST_F(RemotePeerTest, AQuickSecondTapIsASecondTouch)
{
    ASSERT_TRUE(controlA01());
    page.form()->label->setFixedSize(800, 480);
    const int width = page.records().value(a01).screenWidth;
    const int height = page.records().value(a01).screenHeight;

    const struct {
        QEvent::Type type;
        QPointF at;
        int action;
    } steps[] = {
        {QEvent::MouseButtonPress, {400, 240}, 1},
        {QEvent::MouseButtonRelease, {400, 240}, 0},
        {QEvent::MouseButtonDblClick, {402, 240}, 1},
        {QEvent::MouseButtonRelease, {402, 240}, 0},
    };
    for (const auto& step : steps)
        press(step.type, step.at);
    ASSERT_TRUE(roundTrip());
    const QList<LanPeerRequest> touches = peer()->log().entries(kTouch);
    ASSERT_EQ(touches.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QVariantList& a = touches.at(i).args; // uuid, action, x, y
        EXPECT_EQ(a.at(1).toInt(), steps[i].action) << i;
        EXPECT_EQ(a.at(2).toInt(), int(steps[i].at.x()) * width / 800) << i;
        EXPECT_EQ(a.at(3).toInt(), int(steps[i].at.y()) * height / 480) << i;
    }
}

// A touch screen: a finger's press, moves and lift reach the machine once
// each, at the finger's point (the page takes the mouse events Qt makes of
// an unhandled touch, not the touch as well); a second finger of a pinch
// adds nothing.
TEST_F(RemotePeerTest, AFingerIsOneTouchPerStepAtItsPoint)
{
    ASSERT_TRUE(controlA01());
    QLabel* label = page.form()->label;
    label->setFixedSize(800, 480);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const int width = page.records().value(a01).screenWidth;
    const int height = page.records().value(a01).screenHeight;
    static QTouchDevice* screen = QTest::createTouchDevice(QTouchDevice::TouchScreen);
    QWidget* window = page.window();
    const QPoint origin = label->mapTo(window, QPoint(0, 0));
    auto at = [&](int x, int y) { return origin + QPoint(x, y); };

    // One sequence throughout, so that a finger held still keeps its point.
    QTest::QTouchEventSequence finger = QTest::touchEvent(window, screen, false);
    finger.press(0, at(400, 240), window).commit();
    finger.move(0, at(420, 240), window).commit();
    finger.stationary(0).press(1, at(600, 300), window).commit();
    finger.move(0, at(440, 240), window).move(1, at(650, 300), window).commit();
    finger.release(0, at(440, 240), window).release(1, at(650, 300), window).commit();
    ASSERT_TRUE(roundTrip());
    const QList<LanPeerRequest> touches = peer()->log().entries(kTouch);
    const int expected[][3] = {{1, 400, 240}, {2, 420, 240}, {2, 440, 240}, {0, 440, 240}};
    ASSERT_EQ(touches.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QVariantList& a = touches.at(i).args; // uuid, action, x, y
        EXPECT_EQ(a.at(1).toInt(), expected[i][0]) << i;
        EXPECT_EQ(a.at(2).toInt(), expected[i][1] * width / 800) << i;
        EXPECT_EQ(a.at(3).toInt(), expected[i][2] * height / 480) << i;
    }
    page.hide();
}

// A mode the machine refuses leaves the page as it was; asked again, it is
// taken at once, with nothing of the refused try still waiting.
TEST_F(RemotePeerTest, ARefusedModeIsTakenWhenAskedAgain)
{
    ASSERT_TRUE(loginAs("admin"));
    page.setRemoteMacs({{a01, 2}});
    page.setCurrentMac(a01);
    page.refresh();
    peer()->refuseNext(kSetMode);
    page.on_monitor_clicked();
    EXPECT_EQ(peer()->log().entries(kSetMode).size(), 1);
    EXPECT_EQ(page.records().value(a01).mode, 0);
    EXPECT_FALSE(page.form()->monitor->isChecked());
    EXPECT_TRUE(page.form()->monitor->isEnabled());
    page.on_monitor_clicked();
    EXPECT_EQ(peer()->log().entries(kSetMode).size(), 2);
    EXPECT_EQ(page.records().value(a01).mode, 1);
    EXPECT_TRUE(page.form()->monitor->isChecked());
}

// A machine with a 4096 x 4096 screen pushes it twenty times a second for
// five seconds while the page watches: each frame takes longer to decode
// than the next takes to come. The window stays live (a 5 ms timer is
// never more than 50 ms late), frames the page cannot keep up with are
// dropped undecoded, and at the end the page shows the newest frame.
TEST_F(RemotePeerTest, LargeFramesFasterThanTheyDecodeKeepTheWindowLive)
{
    ASSERT_TRUE(loginAs("admin"));
    peer()->setScreenPng(4096);
    page.resize(974, 584);
    page.show();
    page.setRemoteMacs({{a01, 2}});
    page.setCurrentMac(a01);
    page.refresh();
    page.on_monitor_clicked();
    ASSERT_EQ(page.records().value(a01).mode, 1);
    ASSERT_TRUE(roundTrip());

    // Every picture the page put up, counted as it changes.
    int shown = 0;
    QObject watcher;
    qint64 lastKey = pictureKey(page);
    QObject::connect(page.decoder(), &ZVScreenDecoder::decoded, &watcher, [&] {
        if (pictureKey(page) != lastKey) {
            lastKey = pictureKey(page);
            ++shown;
        }
    });
    const ZVScreenDecoder::Counts before = page.decoder()->counts();
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 latest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        latest = std::max(latest, now - last - 5);
        last = now;
    });
    clock.start();
    tick.start();
    peer()->setScreenFrames(50);
    // The page is watched for five seconds, the timer measuring all along.
    waitUntil([&] { return clock.elapsed() >= 5000; }, 6000);
    peer()->setScreenFrames(0);
    // The newest frame comes while older ones still decode or wait.
    const QByteArray newest = peer()->screenFrame(a01);
    ASSERT_EQ(peer()->pushRawScreen(a01, newest), 1);
    ASSERT_TRUE(roundTrip());
    tick.stop();
    EXPECT_LE(latest, 50) << "the GUI thread was held";

    const ZVScreenDecoder::Counts counts = page.decoder()->counts();
    const int submitted = counts.submitted - before.submitted;
    const int decoded = counts.decoded - before.decoded;
    const int dropped = counts.dropped - before.dropped;
    EXPECT_GE(submitted, 60);
    EXPECT_EQ(decoded + dropped + counts.refused - before.refused, submitted);
    EXPECT_GE(decoded, 2);
    // Whatever was decoded was put up, but for a frame the next replaced
    // before its turn came.
    EXPECT_LE(decoded - shown, 2);

    const QImage expected = remotescreen::decodeScreen(newest, QSize(64, 64));
    const QImage picture = page.form()->label->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_FALSE(expected.isNull());
    ASSERT_FALSE(picture.isNull());
    EXPECT_LE(picture.width(), page.form()->label->width() * page.devicePixelRatioF());
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() * 3 / 4), expected.pixel(32, 48));
    EXPECT_NE(picture.pixel(picture.width() / 2, picture.height() / 4), expected.pixel(32, 48));
}

// A machine whose screen is 8192 x 8192 pushes frames the page cannot
// show: the page says so, once, while the frames keep coming, and the
// notice goes with the first frame that shows.
TEST_F(RemotePeerTest, FramesTooLargeToShowAreToldOnce)
{
    ASSERT_TRUE(loginAs("admin"));
    peer()->setScreenPng(8192);
    page.resize(974, 584);
    page.show();
    QLabel* notice = page.form()->label_notice;
    int shows = 0;
    struct ShowCounter : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Show)
                ++*count;
            return false;
        }
    } counter;
    counter.count = &shows;
    notice->installEventFilter(&counter);
    QSignalSpy refused(page.decoder(), &ZVScreenDecoder::tooLarge);
    page.setRemoteMacs({{a01, 2}});
    page.setCurrentMac(a01);
    page.refresh();
    page.on_monitor_clicked();
    ASSERT_EQ(page.records().value(a01).mode, 1);
    EXPECT_EQ(page.records().value(a01).screenWidth, 8192);
    peer()->setScreenFrames(50);
    ASSERT_TRUE(waitUntil([&] { return refused.count() >= 4; }, 10000));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("设备的画面为 8192×8192 像素，超过可显示的 4096×4096 像素，无法显示"));
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(seam.boxes.isEmpty());
    // What showed before the large frames (the screen the view opened
    // with) stays.
    const qint64 still = pictureKey(page);
    ASSERT_TRUE(waitUntil([&] { return refused.count() >= 6; }, 10000));
    EXPECT_EQ(pictureKey(page), still);
    EXPECT_EQ(shows, 1);

    // Frames the page can show again.
    peer()->setScreenPng(0);
    peer()->setScreenFrames(50, 800, 480);
    ASSERT_TRUE(waitUntil([&] { return pictureKey(page) != still; }, 10000));
    EXPECT_FALSE(notice->isVisible());
    peer()->setScreenFrames(0);
    notice->removeEventFilter(&counter);
}
