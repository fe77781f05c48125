// The pop-up notices: slots, the waiting queue and its bounds, the count
// bubble, closing toasts, the text cut and the fade-out race. Each test
// uses a manager of its own with a fixed anchor.
#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "zvnotifycountwidget.h"
#include "zvnotifymanager.h"
#include "zvnotifytext.h"
#include "zvnotifywidget.h"

using namespace zvnotify;

namespace {

const QPoint kAnchor(1500, 1000);

class NotifyTest : public ::testing::Test
{
protected:
    void SetUp() override { manager->setAnchor(kAnchor); }

    void post(int n, const QString& prefix = QStringLiteral("n"))
    {
        for (int i = 0; i < n; ++i)
            manager->notify(QStringLiteral("t"), prefix + QString::number(m_next++));
    }

    bool animationsDone()
    {
        for (ZVNotifyWidget* w : manager->shownToasts())
            if (w->runningAnimation())
                return false;
        return !manager->countWidget()->runningAnimation();
    }
    bool settle() { return QTest::qWaitFor([this] { return animationsDone(); }, 5000); }

    void close(int index)
    {
        ZVNotifyWidget* w = manager->shownToasts().at(index);
        QSignalSpy gone(w, &QObject::destroyed);
        QTest::mouseClick(w->form()->btn_close, Qt::LeftButton);
        ASSERT_TRUE(gone.wait(5000));
    }

    QStringList contents()
    {
        QStringList out;
        for (ZVNotifyWidget* w : manager->shownToasts())
            out << w->content();
        return out;
    }

    void expectInSlots()
    {
        const auto shown = manager->shownToasts();
        for (int i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown.at(i)->posIndex(), i + 1);
            EXPECT_EQ(shown.at(i)->pos(), manager->slotPosition(i + 1)) << "slot " << i + 1;
        }
    }

    std::unique_ptr<ZVNotifyManager> manager = std::make_unique<ZVNotifyManager>();
    int m_next = 1;
};

} // namespace

TEST_F(NotifyTest, SlotsStackUpFromTheAnchor)
{
    const int ys[] = {-81, -167, -253, -339, -425, -511};
    for (int slot = 1; slot <= 6; ++slot)
        EXPECT_EQ(manager->slotPosition(slot) - kAnchor, QPoint(-300, ys[slot - 1])) << slot;
}

TEST_F(NotifyTest, AnchorIsTheScreenUnderThePointerElseThePrimary)
{
    const QList<QRect> full{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QList<QRect> avail{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 984)};
    EXPECT_EQ(ZVNotifyManager::anchorFor(full, avail, 0, QPoint(2000, 10)), QPoint(1920 + 1279 - 10, 983 - 10));
    EXPECT_EQ(ZVNotifyManager::anchorFor(full, avail, 0, QPoint(1919, 1079)), QPoint(1909, 1029));
    EXPECT_EQ(ZVNotifyManager::anchorFor(full, avail, 1, QPoint(-50, -50)), QPoint(3189, 973));
    EXPECT_EQ(ZVNotifyManager::anchorFor({}, {}, 0, QPoint(5, 5)), QPoint());
}

TEST_F(NotifyTest, ToastIsAFramelessToolThatNeverTakesTheFocus)
{
    post(1);
    ASSERT_EQ(manager->shownToasts().size(), 1);
    ZVNotifyWidget* w = manager->shownToasts().first();
    const Qt::WindowFlags f = w->windowFlags();
    EXPECT_TRUE(f.testFlag(Qt::Tool) && f.testFlag(Qt::FramelessWindowHint) && f.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(f.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(w->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(w->size(), QSize(300, 81));
    EXPECT_EQ(w->objectName(), QStringLiteral("ZVNotifyWidget"));
    EXPECT_EQ(w->form()->label_title->text(), QStringLiteral("t"));
    EXPECT_EQ(w->form()->label_title->textFormat(), Qt::PlainText);
    EXPECT_FALSE(w->form()->label_icon->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_TRUE(manager->countWidget()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(settle());
    EXPECT_DOUBLE_EQ(w->windowOpacity(), 1.0);
    expectInSlots();
}

TEST_F(NotifyTest, TheSixthWaitsAndTheBubbleCounts)
{
    post(5);
    EXPECT_EQ(manager->shownToasts().size(), 5);
    EXPECT_FALSE(manager->countWidget()->isVisible());
    post(1);
    EXPECT_EQ(manager->shownToasts().size(), 5);
    EXPECT_EQ(manager->pending().size(), 1);
    ZVNotifyCountWidget* bubble = manager->countWidget();
    EXPECT_EQ(bubble->posIndex(), 6);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(bubble->countText(), QStringLiteral("1"));
    post(2);
    EXPECT_EQ(bubble->countText(), QStringLiteral("3"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(bubble->pos(), manager->slotPosition(6));
    EXPECT_EQ(bubble->pulse()->state(), QAbstractAnimation::Running);
    expectInSlots();
}

TEST_F(NotifyTest, ClosingAToastSlidesTheOnesAboveDown)
{
    post(7);
    ASSERT_TRUE(settle());
    close(1); // slot 2 of 5
    EXPECT_EQ(contents(), (QStringList{"n1", "n3", "n4", "n5", "n6"}));
    EXPECT_EQ(manager->countWidget()->countText(), QStringLiteral("1"));
    ASSERT_TRUE(settle());
    expectInSlots();

    close(0);
    EXPECT_EQ(contents(), (QStringList{"n3", "n4", "n5", "n6", "n7"}));
    ASSERT_TRUE(settle());
    expectInSlots();
    // Nothing waits any more: the bubble has faded out and stopped.
    EXPECT_EQ(manager->countWidget()->posIndex(), 0);
    EXPECT_FALSE(manager->countWidget()->isVisible());
    EXPECT_NE(manager->countWidget()->pulse()->state(), QAbstractAnimation::Running);
}

TEST_F(NotifyTest, ClosingTheTopToastMovesNothing)
{
    post(5);
    ASSERT_TRUE(settle());
    close(4);
    EXPECT_EQ(manager->shownToasts().size(), 4);
    for (ZVNotifyWidget* w : manager->shownToasts())
        EXPECT_EQ(w->runningAnimation(), nullptr);
    expectInSlots();
    post(1);
    EXPECT_EQ(manager->shownToasts().last()->posIndex(), 5);
}

TEST_F(NotifyTest, APressOnTheTextClosesTheToast)
{
    post(2);
    ZVNotifyWidget* w = manager->shownToasts().first();
    QSignalSpy gone(w, &QObject::destroyed);
    QTest::mousePress(w->form()->label_content, Qt::LeftButton);
    ASSERT_TRUE(gone.wait(5000));
    EXPECT_EQ(contents(), QStringList{"n2"});
}

TEST_F(NotifyTest, SameNoticeTwiceShowsTwoToastsButWaitsOnce)
{
    for (int i = 0; i < 1000; ++i)
        manager->notify(QStringLiteral("t"), QStringLiteral("same"));
    EXPECT_EQ(manager->shownToasts().size(), 5);
    EXPECT_EQ(manager->pending().size(), 1);
    EXPECT_EQ(manager->countWidget()->countText(), QStringLiteral("1"));
}

TEST_F(NotifyTest, ABurstKeepsSixWidgetsAndTheNewest99)
{
    post(1000);
    EXPECT_EQ(manager->shownToasts().size(), 5);
    const auto pending = manager->pending();
    ASSERT_EQ(pending.size(), ZVNotifyManager::kMaxPending);
    EXPECT_EQ(pending.first().content, QStringLiteral("n902"));
    EXPECT_EQ(pending.last().content, QStringLiteral("n1000"));
    EXPECT_EQ(manager->countWidget()->countText(), QStringLiteral("99"));
    int widgets = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ZVArrangedWidget*>(w))
            ++widgets;
    EXPECT_LE(widgets, 6);
}

TEST_F(NotifyTest, ANoticeDuringTheBubblesFadeOutKeepsTheBubble)
{
    post(6);
    ASSERT_TRUE(settle());
    ZVNotifyCountWidget* bubble = manager->countWidget();
    close(0); // the waiting notice comes in: the bubble starts fading out
    EXPECT_EQ(bubble->posIndex(), 0);
    ASSERT_NE(bubble->runningAnimation(), nullptr);
    post(1); // within the 300 ms
    EXPECT_EQ(bubble->posIndex(), 6);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(bubble->pos(), manager->slotPosition(6));
    EXPECT_EQ(bubble->countText(), QStringLiteral("1"));
}

TEST_F(NotifyTest, DeletingTheManagerTakesItsWidgets)
{
    post(7);
    QPointer<ZVNotifyWidget> toast = manager->shownToasts().first();
    QPointer<ZVNotifyCountWidget> bubble = manager->countWidget();
    manager.reset();
    EXPECT_TRUE(toast.isNull());
    EXPECT_TRUE(bubble.isNull());
}

TEST(NotifyTextTest, ContentIsCutAtTheEstimatedCapacity)
{
    const QChar e(0x2026);
    const struct {
        const char* what;
        QString content;
        int w, h;
        double tw;
        int th;
        QString expect;
    } cases[] = {
        // 10 chars, 100 px of text in a 200 x 40 label of 20 px lines: 2 x 20 = 40.
        {"fits", "abcdefghij", 200, 40, 100.0, 20, "abcdefghij"},
        // 10 chars over 100 px in 100 x 20: capacity 10 = the length, cut.
        {"exact capacity", "abcdefghij", 100, 20, 100.0, 20, QString("abcdefghi") + e},
        // 10 chars over 200 px in 100 x 20: capacity 5.
        {"longer", "abcdefghij", 100, 20, 200.0, 20, QString("abcd") + e},
        {"empty", "", 100, 20, 0.0, 20, ""},
        {"capacity 0", "abcdefghij", 100, 10, 100.0, 20, QString(e)},
        {"no line height", "abc", 100, 10, 30.0, 0, QString(e)},
        // "ab", an emoji (two UTF-16 units), then "cdefgh": capacity 4 would
        // keep "ab" and the emoji's first half, which shows as a broken
        // character; the cut falls before the whole emoji.
        {"no half character", QString::fromUtf8("ab\xF0\x9F\x98\x80" "cdefgh"), 100, 20, 250.0, 20,
         QString("ab") + e},
        {"whole character kept", QString::fromUtf8("ab\xF0\x9F\x98\x80" "cdefgh"), 100, 20, 200.0, 20,
         QString::fromUtf8("ab\xF0\x9F\x98\x80") + e},
        // "cafe" + a combining acute, then " noir": capacity 5 would keep the
        // bare "e" of "é"; the cut falls before the whole letter.
        {"no bare base letter", QString::fromUtf8("cafe\xCC\x81 noir"), 100, 20, 200.0, 20, QString("caf") + e},
        {"accented letter kept", QString::fromUtf8("cafe\xCC\x81 noir"), 100, 20, 160.0, 20,
         QString::fromUtf8("cafe\xCC\x81") + e},
        // A thumb with a skin tone is one character of four units.
        {"no emoji without its tone", QString::fromUtf8("ab\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD" "cd"), 100, 20,
         160.0, 20, QString("ab") + e},
    };
    for (const auto& c : cases)
        EXPECT_EQ(elideNoticeText(c.content, c.w, c.h, c.tw, c.th), c.expect) << c.what;
}

TEST(NotifyInstanceTest, OneManagerPerLibraryFromAnyThread)
{
    ZVNotifyManager* seen[4] = {};
    std::vector<std::unique_ptr<QThread>> threads;
    for (auto& slot : seen)
        threads.emplace_back(QThread::create([&slot] { slot = ZVNotifyManager::instance(); }));
    for (auto& t : threads)
        t->start();
    for (auto& t : threads)
        t->wait();
    ZVNotifyManager* m = ZVNotifyManager::instance();
    for (ZVNotifyManager* s : seen)
        EXPECT_EQ(s, m);
    EXPECT_EQ(m->thread(), QCoreApplication::instance()->thread());
}

// An anchor taken from the screens whose screen has since gone or shrunk:
// the next notice takes it afresh, and the toasts already standing at the
// old place move with it instead of staying out of sight.
TEST_F(NotifyTest, AnAnchorLeftOffTheScreensIsTakenAgain)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint inside = screen.center();
    const QPoint gone = screen.bottomRight() + QPoint(2000, 1500);

    // Still on a screen: kept as it is.
    manager->setAnchor(inside, true);
    post(1);
    EXPECT_EQ(manager->anchor(), inside);

    // Two toasts at a place no screen holds any more, then one more notice.
    manager->dismissAll();
    manager->setAnchor(gone);
    post(2);
    ASSERT_EQ(manager->shownToasts().size(), 2);
    EXPECT_FALSE(screen.contains(manager->shownToasts().first()->geometry()));
    manager->setAnchor(gone, true);
    post(1);
    ASSERT_TRUE(settle());
    ASSERT_EQ(manager->shownToasts().size(), 3);
    EXPECT_TRUE(screen.contains(manager->anchor())) << manager->anchor().x() << "," << manager->anchor().y();
    expectInSlots();
    for (ZVNotifyWidget* w : manager->shownToasts())
        EXPECT_TRUE(screen.contains(w->geometry())) << w->content().toStdString();

    // An anchor set by the caller (not following the screens) is left alone.
    manager->dismissAll();
    manager->setAnchor(gone);
    post(1);
    EXPECT_EQ(manager->anchor(), gone);
}

// Toasts wait for a click, so a monitor unplugged or shrunk under them must
// move them at once, not at some later notice.
TEST_F(NotifyTest, ToastsLeftOffTheScreensMoveWhenTheScreensChange)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect screen = primary->availableGeometry();
    const QPoint gone = screen.bottomRight() + QPoint(2000, 1500);
    const std::function<void()> changes[] = {
        [] { emit qApp->screenRemoved(nullptr); },
        [&] { emit primary->availableGeometryChanged(screen); },
    };
    QCoreApplication::processEvents(); // the manager starts watching the screens
    for (const auto& change : changes) {
        manager->dismissAll();
        manager->setAnchor(gone);
        post(2);
        manager->setAnchor(gone, true);
        ASSERT_FALSE(screen.contains(manager->shownToasts().first()->geometry()));
        change();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (ZVNotifyWidget* w : manager->shownToasts())
                    if (!screen.contains(w->geometry()))
                        return false;
                return animationsDone();
            },
            5000));
        expectInSlots();
    }
}
