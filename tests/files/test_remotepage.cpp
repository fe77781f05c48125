// The remote page without a server: mode answers, pictures and state
// changes are emitted as the dispatcher would deliver them.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QLabel>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QToolButton>

#include <atomic>

#include "dkremotepage.h"
#include "zvscreendecoder.h"
#include "files_testing.h"
#include "qdealcenter.h"

using filestest::FileSeam;

namespace {

const QString kMac = QStringLiteral("mac-r1");
const QString kOther = QStringLiteral("mac-r2");

QDealCenter* dealer()
{
    return QDealCenter::instance();
}

QByteArray picture(const QColor& colour, const char* format = "BMP", const QSize& size = QSize(48, 32))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// What the label shows once the frames pushed so far are decoded (off the
// GUI thread).
QRgb shownPixel(DKRemotePage& page)
{
    EXPECT_TRUE(filestest::waitUntil([&] { return page.decoder()->idle(); }));
    const QPixmap pixmap = page.form()->label->pixmap(Qt::ReturnByValue);
    return pixmap.isNull() ? 0 : pixmap.toImage().pixel(1, 1);
}

struct Checks {
    bool monitor, control, close;
};

Checks checks(DKRemotePage& page)
{
    return {page.form()->monitor->isChecked(), page.form()->control->isChecked(), page.form()->close->isChecked()};
}

// A page whose records know kMac (online) and kOther, kMac selected.
struct RemoteFixture {
    RemoteFixture()
    {
        page.setRemoteMacs({{kMac, 1}, {kOther, 2}});
        page.setCurrentMac(kMac);
        page.refresh();
    }
    void monitorAnswered(int width = 800, int height = 480)
    {
        seam.duringBusy = [=] { emit dealer()->sSetModeResult(kMac, true, 1, width, height); };
        page.on_monitor_clicked();
        seam.duringBusy = nullptr;
    }
    FileSeam seam;
    DKRemotePage page;
};

} // namespace

TEST(RemotePage, NothingSelectedDisablesTheButtons)
{
    DKRemotePage page;
    page.refresh();
    EXPECT_FALSE(page.form()->monitor->isEnabled());
    EXPECT_FALSE(page.form()->control->isEnabled());
    EXPECT_FALSE(page.form()->close->isEnabled());
    EXPECT_EQ(page.form()->monitor->text(), QStringLiteral("远程监控"));
}

TEST(RemotePage, ModeAnswersMoveTheRecordAndTheChecks)
{
    RemoteFixture f;
    EXPECT_EQ(f.page.records().value(kMac).mode, 0);
    EXPECT_TRUE(checks(f.page).close);
    bool endedByOther = false;
    f.seam.duringBusy = [&] {
        // Another machine's answer neither ends this wait nor touches kMac.
        emit dealer()->sSetModeResult(kOther, true, 2, 10, 10);
        endedByOther = !f.page.waitsForMode();
        emit dealer()->sSetModeResult(kMac, true, 1, 480, 272);
    };
    f.page.on_monitor_clicked();
    EXPECT_FALSE(endedByOther);
    ASSERT_EQ(f.seam.busyTexts.size(), 1);
    EXPECT_EQ(f.seam.busyTexts.first(), (QStringList{"远程监控", "正在获取设备……"}));
    const RemoteMacState state = f.page.records().value(kMac);
    EXPECT_EQ(state.mode, 1);
    EXPECT_EQ(state.screenWidth, 480);
    EXPECT_EQ(state.screenHeight, 272);
    EXPECT_EQ(f.page.records().value(kOther).mode, 2);
    EXPECT_TRUE(checks(f.page).monitor);

    // Monitor again: the click unchecked it; it is checked again and no
    // wait starts.
    f.page.form()->monitor->setChecked(false);
    f.page.on_monitor_clicked();
    EXPECT_EQ(f.seam.busyTexts.size(), 1);
    EXPECT_TRUE(f.page.form()->monitor->isChecked());

    // A refused control request puts the checks back on monitor.
    f.page.form()->control->setChecked(true);
    f.seam.duringBusy = [] { emit dealer()->sSetModeResult(kMac, false, 2, 0, 0); };
    f.page.on_control_clicked();
    const Checks after = checks(f.page);
    EXPECT_TRUE(after.monitor);
    EXPECT_FALSE(after.control);
    EXPECT_EQ(f.page.records().value(kMac).mode, 1);

    // A cancelled wait ends; the answer that comes later still updates the
    // record but ends nothing of someone else's.
    f.seam.duringBusy = nullptr;
    f.page.on_control_clicked();
    EXPECT_FALSE(f.page.waitsForMode());
    emit dealer()->sSetModeResult(kMac, true, 2, 480, 272);
    EXPECT_EQ(f.page.records().value(kMac).mode, 2);
    EXPECT_TRUE(checks(f.page).control);
}

TEST(RemotePage, OnlyGoodPicturesOfTheWatchedMachineShow)
{
    RemoteFixture f;
    emit dealer()->sSyncScreen(kMac, picture(Qt::red));
    EXPECT_EQ(shownPixel(f.page), 0u) << "mode 0 shows nothing";
    f.monitorAnswered();
    emit dealer()->sSyncScreen(kMac, picture(Qt::red));
    EXPECT_EQ(shownPixel(f.page), QColor(Qt::red).rgb());
    emit dealer()->sSyncScreen(kOther, picture(Qt::green));
    emit dealer()->sSyncScreen(kMac, QByteArray("not a picture at all"));
    emit dealer()->sSyncScreen(kMac, picture(Qt::blue).left(30));
    emit dealer()->sSyncScreen(kMac, picture(Qt::blue, "PPM"));
    EXPECT_EQ(shownPixel(f.page), QColor(Qt::red).rgb());
    emit dealer()->sSyncScreen(kMac, picture(Qt::blue, "PNG"));
    EXPECT_EQ(shownPixel(f.page), QColor(Qt::blue).rgb());
    f.page.retranslate();
    EXPECT_EQ(shownPixel(f.page), QColor(Qt::blue).rgb()) << "a change of language keeps the picture";

    // A true answer with mode 0 clears the picture; later pictures stay out.
    emit dealer()->sSetModeResult(kMac, true, 0, 0, 0);
    EXPECT_EQ(shownPixel(f.page), 0u);
    emit dealer()->sSyncScreen(kMac, picture(Qt::red));
    EXPECT_EQ(shownPixel(f.page), 0u);
    EXPECT_TRUE(checks(f.page).close);
}

TEST(RemotePage, GoingOfflineClosesOnlyTheSelectedMachine)
{
    RemoteFixture f;
    f.monitorAnswered();
    emit dealer()->sSetModeResult(kOther, true, 1, 800, 480);
    emit dealer()->sSyncScreen(kMac, picture(Qt::red));
    emit dealer()->sUpdateMacState(kOther, 0, QStringLiteral("B"), QString());
    EXPECT_EQ(f.page.records().value(kOther).mode, 1);
    EXPECT_EQ(f.page.records().value(kOther).workState, 0);
    EXPECT_TRUE(f.page.form()->monitor->isEnabled());

    emit dealer()->sUpdateMacState(kMac, 0, QStringLiteral("A"), QString());
    EXPECT_EQ(f.page.records().value(kMac).mode, 0);
    EXPECT_EQ(shownPixel(f.page), 0u);
    EXPECT_FALSE(f.page.form()->monitor->isEnabled());
    EXPECT_TRUE(checks(f.page).close);
}

TEST(RemotePage, RecordsBelongToOneSession)
{
    DKRemotePage page;
    // Before any session with the remote right no login adds a record.
    emit dealer()->sMacLoginForRemote(kMac);
    EXPECT_TRUE(page.records().isEmpty());

    page.setRemoteMacs({{kOther, 0}});
    emit dealer()->sMacLoginForRemote(kMac);
    const RemoteMacState added = page.records().value(kMac);
    EXPECT_EQ(added.workState, 1);
    EXPECT_EQ(added.mode, 0);
    EXPECT_EQ(added.screenWidth, 0);
    EXPECT_EQ(page.records().size(), 2);

    page.clearScreen();
    EXPECT_TRUE(page.records().isEmpty());
    emit dealer()->sMacLoginForRemote(kMac);
    EXPECT_TRUE(page.records().isEmpty());
}

TEST(RemotePage, MousePressesAreConsumedInEveryMode)
{
    RemoteFixture f;
    QLabel* label = f.page.form()->label;
    label->resize(800, 480);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QObject& filter = f.page;
    EXPECT_TRUE(filter.eventFilter(label, &press));
    EXPECT_TRUE(filter.eventFilter(label, &dbl));
    EXPECT_FALSE(filter.eventFilter(&f.page, &press));
}

// One frame decodes at a time and one waits behind it: a newer frame takes
// the waiting one's place, which is never decoded. The first decode is held
// at the decoder's gate while the others come, so the order is the same on
// any machine.
TEST(ScreenDecoder, ANewerFrameReplacesTheWaitingOne)
{
    QSemaphore entered;
    QSemaphore go;
    std::atomic<bool> holdNext{true};
    ZVScreenDecoder::setDecodeGate([&] {
        if (holdNext.exchange(false)) {
            entered.release();
            go.acquire();
        }
    });
    const auto ungate = qScopeGuard([] { ZVScreenDecoder::setDecodeGate(nullptr); });
    ZVScreenDecoder decoder;
    QSignalSpy shown(&decoder, &ZVScreenDecoder::decoded);
    decoder.submit(kMac, picture(Qt::red), QSize(), 1);
    ASSERT_TRUE(entered.tryAcquire(1, 5000)) << "the first decode never began";
    // While red is held: green waits, blue replaces it, then white does.
    decoder.submit(kMac, picture(Qt::green), QSize(), 2);
    decoder.submit(kMac, picture(Qt::blue), QSize(), 3);
    decoder.submit(kMac, picture(Qt::white), QSize(), 4);
    EXPECT_FALSE(decoder.idle());
    go.release();
    ASSERT_TRUE(filestest::waitUntil([&] { return decoder.idle(); }));
    QList<quint64> tags;
    QList<QRgb> colours;
    for (const QVariantList& args : qAsConst(shown)) {
        tags << args.at(2).value<quint64>();
        colours << args.at(1).value<QImage>().pixel(1, 1);
    }
    EXPECT_EQ(tags, (QList<quint64>{1, 4}));
    EXPECT_EQ(colours, (QList<QRgb>{QColor(Qt::red).rgb(), QColor(Qt::white).rgb()}));
    const ZVScreenDecoder::Counts counts = decoder.counts();
    EXPECT_EQ(counts.submitted, 4);
    EXPECT_EQ(counts.decoded, 2);
    EXPECT_EQ(counts.dropped, 2);
    EXPECT_EQ(counts.refused, 0);

    // Dropping the waiting frame leaves the one decoding to finish alone.
    holdNext = true;
    decoder.submit(kMac, picture(Qt::red), QSize(), 5);
    ASSERT_TRUE(entered.tryAcquire(1, 5000));
    decoder.submit(kMac, picture(Qt::green), QSize(), 6);
    decoder.dropWaiting();
    go.release();
    ASSERT_TRUE(filestest::waitUntil([&] { return decoder.idle(); }));
    ASSERT_EQ(shown.count(), 3);
    EXPECT_EQ(shown.last().at(2).value<quint64>(), 5u);
    EXPECT_EQ(decoder.counts().dropped, 3);
}

// Frames larger than a picture may be are told once on the page, in its
// language, and the notice goes when a frame shows again.
TEST(RemotePage, FramesTooLargeToShowAreToldOnThePage)
{
    RemoteFixture f;
    f.monitorAnswered();
    emit dealer()->sSyncScreen(kMac, picture(Qt::red));
    EXPECT_EQ(shownPixel(f.page), QColor(Qt::red).rgb());
    QLabel* notice = f.page.form()->label_notice;
    EXPECT_TRUE(notice->isHidden());
    const QByteArray bytes = picture(Qt::blue, "PNG", QSize(4100, 8));
    QSignalSpy refused(f.page.decoder(), &ZVScreenDecoder::tooLarge);
    for (int i = 0; i < 3; ++i) {
        emit dealer()->sSyncScreen(kMac, bytes);
        ASSERT_TRUE(filestest::waitUntil([&] { return f.page.decoder()->idle(); }));
    }
    EXPECT_EQ(refused.count(), 3);
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->text(), QStringLiteral("设备的画面为 4100×8 像素，超过可显示的 4096×4096 像素，无法显示"));
    EXPECT_TRUE(f.seam.boxes.isEmpty()) << "told on the page, not in a box per frame";
    // The other machine has no notice; coming back shows it again.
    f.page.setCurrentMac(kOther);
    EXPECT_TRUE(notice->isHidden());
    f.page.setCurrentMac(kMac);
    EXPECT_FALSE(notice->isHidden());
    emit dealer()->sSyncScreen(kMac, picture(Qt::green));
    EXPECT_EQ(shownPixel(f.page), QColor(Qt::green).rgb());
    EXPECT_TRUE(notice->isHidden());
    // Closing the view takes the notice with it.
    emit dealer()->sSyncScreen(kMac, bytes);
    ASSERT_TRUE(filestest::waitUntil([&] { return !notice->isHidden(); }));
    emit dealer()->sSetModeResult(kMac, true, 0, 0, 0);
    EXPECT_TRUE(notice->isHidden());
}
