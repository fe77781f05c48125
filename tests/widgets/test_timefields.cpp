// The number wheels, the time pop-up and the time field.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVector>
#include <QWheelEvent>

#include "input_method.h"
#include "zvdatetimeedit.h"
#include "zvdatetimewidget.h"
#include "zvtimeedit.h"
#include "zvtimescrollwidget.h"
#include "zvtimewidget.h"

namespace {

using Motion = ZVTimeScrollWidget::Motion;

// Steps a motion as repeated paints would, until it rests.
Motion settle(Motion m, int h, int min, int max)
{
    for (int i = 0; i < 100 && ZVTimeScrollWidget::stepMotion(&m, h, min, max, 1); ++i) {
    }
    return m;
}

// A wheel of 40 x 150 (item height 30, snap at 15) in a shown window.
struct Wheel {
    QWidget host;
    ZVTimeScrollWidget* wheel = new ZVTimeScrollWidget(&host);

    Wheel(int min, int max, int value)
    {
        wheel->setFixedSize(40, 150);
        wheel->setRange(min, max);
        wheel->setValue(value);
        host.resize(40, 150);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // Paints until the value rests (each paint takes at most one step).
    int rest()
    {
        for (int i = 0; i < 100; ++i)
            wheel->repaint();
        return wheel->value();
    }
    void drag(int fromY, int toY)
    {
        QTest::mousePress(wheel, Qt::LeftButton, Qt::NoModifier, QPoint(20, fromY));
        QMouseEvent move(QEvent::MouseMove, QPointF(20, toY), wheel->mapToGlobal(QPoint(20, toY)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(wheel, &move);
        QTest::mouseRelease(wheel, Qt::LeftButton, Qt::NoModifier, QPoint(20, toY));
    }
};

} // namespace

TEST(TimeWheelTest, SteppingIsAPlainFunctionOfTheMotion)
{
    struct Case {
        Motion in;
        int min, max;
        Motion out;
        bool stepped;
    } const cases[] = {
        {{7, 30, 100}, 0, 59, {6, 0, 130}, true},
        {{7, -30, 100}, 0, 59, {8, 0, 70}, true},
        {{7, 29, 100}, 0, 59, {7, 29, 100}, false},
        {{0, 30, 100}, 0, 59, {0, 0, 100}, false},    // at the minimum: no step, offset dropped
        {{59, -30, 100}, 0, 59, {59, 0, 100}, false}, // at the maximum
        {{1, 30, 100}, 0, 59, {0, 0, 130}, true},     // arrives at the minimum
    };
    for (const Case& c : cases) {
        Motion m = c.in;
        EXPECT_EQ(ZVTimeScrollWidget::stepMotion(&m, 30, c.min, c.max, 1), c.stepped) << c.in.value;
        EXPECT_EQ(m.value, c.out.value);
        EXPECT_EQ(m.offset, c.out.offset);
        EXPECT_EQ(m.pressY, c.out.pressY);
    }
    // A whole item per paint: a notch of three items takes three steps.
    EXPECT_EQ(settle({10, 90, 0}, 30, 0, 59).value, 7);
    EXPECT_EQ(settle({1, 90, 0}, 30, 0, 59).value, 0);
}

TEST(TimeWheelTest, SnapOnRelease)
{
    struct Case {
        int offset, snapped;
    } const cases[] = {{0, 0}, {14, 0}, {15, 30}, {29, 30}, {-14, 0}, {-15, -30}, {-30, -30}};
    for (const Case& c : cases)
        EXPECT_EQ(ZVTimeScrollWidget::snapOffset(c.offset, 30, 15), c.snapped) << c.offset;
}

TEST(TimeWheelTest, ValueTextHasTwoDigitsUpToNine)
{
    EXPECT_EQ(ZVTimeScrollWidget::valueText(0), QStringLiteral("00"));
    EXPECT_EQ(ZVTimeScrollWidget::valueText(9), QStringLiteral("09"));
    EXPECT_EQ(ZVTimeScrollWidget::valueText(10), QStringLiteral("10"));
    EXPECT_EQ(ZVTimeScrollWidget::valueText(59), QStringLiteral("59"));
}

TEST(TimeWheelTest, DragsStepByOneAcrossHalfAnItem)
{
    struct Case {
        int min, max, value, fromY, toY, expected;
        const char* what;
    } const cases[] = {
        {0, 59, 7, 75, 91, 6, "down just over half"},
        {0, 59, 7, 75, 89, 7, "down just under half"},
        {0, 59, 7, 75, 59, 8, "up just over half"},
        {0, 59, 7, 75, 61, 7, "up just under half"},
        {0, 59, 0, 75, 120, 0, "down at the minimum"},
        {0, 23, 23, 75, 20, 23, "up at the maximum"},
    };
    for (const Case& c : cases) {
        Wheel w(c.min, c.max, c.value);
        w.drag(c.fromY, c.toY);
        EXPECT_EQ(w.rest(), c.expected) << c.what;
        EXPECT_EQ(w.wheel->offset(), 0) << c.what;
    }
}

TEST(TimeWheelTest, NotchesStepTowardsTheUserButNotPastTheEnds)
{
    struct Case {
        int max, value, delta, expected;
    } const cases[] = {{59, 7, 120, 6}, {59, 7, -120, 8}, {59, 59, -120, 59}, {59, 0, 120, 0}, {23, 22, -240, 23}};
    for (const Case& c : cases) {
        Wheel w(0, c.max, c.value);
        QWheelEvent notch(QPointF(20, 75), QPointF(w.wheel->mapToGlobal(QPoint(20, 75))), QPoint(), QPoint(0, c.delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.wheel, &notch);
        EXPECT_EQ(w.rest(), c.expected) << c.value << " " << c.delta;
    }
}

// Touchpads and fine wheels send parts of a notch, often several before a
// paint; free-spinning wheels may send many notches in one event. Parts add
// up to whole notches, quick notches all count, and no amount passes an end.
TEST(TimeWheelTest, PartsOfNotchesAddUpAndLargeTurnsStopAtTheEnds)
{
    struct Case {
        const char* what;
        int value;
        QVector<QPoint> deltas;
        int expected;
    } const cases[] = {
        {"eight touchpad steps of 15", 7, QVector<QPoint>(8, QPoint(0, 15)), 6},
        {"seven steps fall short of a notch", 7, QVector<QPoint>(7, QPoint(0, 15)), 7},
        {"high-resolution wheel, 4 x 30", 7, QVector<QPoint>(4, QPoint(0, 30)), 6},
        {"sixteen steps towards the user", 7, QVector<QPoint>(16, QPoint(0, -15)), 9},
        {"two notches before a paint", 7, {QPoint(0, 120), QPoint(0, 120)}, 5},
        {"back and forth cancel", 7, {QPoint(0, 90), QPoint(0, -90), QPoint(0, 60)}, 7},
        {"fifty notches in one event", 20, {QPoint(0, 120 * 50)}, 0},
        {"fifty notches the other way", 20, {QPoint(0, -120 * 50)}, 59},
        {"horizontal swipe", 7, QVector<QPoint>(8, QPoint(15, 0)), 7},
    };
    for (const Case& c : cases) {
        Wheel w(0, 59, c.value);
        const QPoint at(20, 75);
        const QPointF global = w.wheel->mapToGlobal(at);
        QWheelEvent begin(at, global, QPoint(), QPoint(), Qt::NoButton, Qt::NoModifier, Qt::ScrollBegin, false);
        QApplication::sendEvent(w.wheel, &begin);
        for (const QPoint& d : c.deltas) {
            QWheelEvent step(at, global, d / 8, d, Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
            QApplication::sendEvent(w.wheel, &step);
        }
        QWheelEvent end(at, global, QPoint(), QPoint(), Qt::NoButton, Qt::NoModifier, Qt::ScrollEnd, false);
        QApplication::sendEvent(w.wheel, &end);
        EXPECT_EQ(w.rest(), c.expected) << c.what;
        EXPECT_EQ(w.wheel->offset(), 0) << c.what;
    }
}

TEST(TimeWheelTest, RangeBoundsTheValueAndEveryPaintReportsIt)
{
    ZVTimeScrollWidget wheel;
    wheel.setValue(30);
    wheel.setRange(0, 23);
    EXPECT_EQ(wheel.value(), 23);
    Wheel w(0, 59, 7);
    QSignalSpy spy(w.wheel, &ZVTimeScrollWidget::sValueChanged);
    w.wheel->repaint();
    w.wheel->repaint();
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.last().at(0).toInt(), 7);
    // An empty range draws and reports nothing.
    Wheel empty(5, 5, 5);
    QSignalSpy none(empty.wheel, &ZVTimeScrollWidget::sValueChanged);
    empty.wheel->repaint();
    EXPECT_EQ(none.count(), 0);
}

TEST(TimeEditTest, TimeReadsBothHourForms)
{
    struct Case {
        const char* text;
        QTime time;
    } const cases[] = {
        {"09:05", QTime(9, 5)}, {"9:05", QTime(9, 5)}, {"23:59", QTime(23, 59)}, {"0:00", QTime(0, 0)},
        {"12:", QTime()},       {"", QTime()},         {"24:00", QTime()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZVTimeEdit::parseTime(QString::fromLatin1(c.text)), c.time) << c.text;
    ZVTimeEdit field;
    field.lineEdit()->setText(QStringLiteral("9:05"));
    EXPECT_EQ(field.time(), QTime(9, 5));
}

TEST(TimeEditTest, ValidatorAcceptsOnlyWholeTimesOfDay)
{
    ZVTimeEdit field;
    const QValidator* v = field.lineEdit()->validator();
    ASSERT_NE(v, nullptr);
    struct Case {
        const char* text;
        QValidator::State state;
    } const cases[] = {
        {"9:05", QValidator::Acceptable},  {"09:05", QValidator::Acceptable}, {"23:59", QValidator::Acceptable},
        {"24:00", QValidator::Invalid},    {"9:60", QValidator::Invalid},     {"12:", QValidator::Intermediate},
        {"ab:cd", QValidator::Invalid},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        int pos = 0;
        EXPECT_EQ(v->validate(text, pos), c.state) << c.text;
    }
    EXPECT_EQ(field.lineEdit()->placeholderText(), QStringLiteral("HH:mm(例如12:00)"));
}

TEST(TimeEditTest, AColonFromAChineseInputMethodIsTaken)
{
    // In Chinese mode the input method commits each digit as it is typed
    // and a full-width colon after a digit; full-width digits come from its
    // full-width mode.
    const struct {
        QStringList commits;
        const char* text;
    } cases[] = {
        {{"1", "2", "：", "3", "0"}, "12:30"},
        {{"１２：３０"}, "12:30"},
        {{"9", "："}, "9:"},
        {{"1", "2", "。"}, "12"}, // no pattern takes a full stop here
    };
    for (const auto& c : cases) {
        ZVTimeEdit field;
        for (const QString& commit : c.commits)
            inputmethod::commitText(field.lineEdit(), commit);
        EXPECT_EQ(field.lineEdit()->text(), QString::fromUtf8(c.text)) << c.commits.join(' ').toStdString();
    }
}

TEST(TimeEditTest, SetTimeWritesTheTextAndThePopUpsTime)
{
    ZVTimeEdit field;
    QSignalSpy spy(&field, &ZVTimeEdit::sTimeChanged);
    field.setTime(QTime(8, 5, 30));
    EXPECT_EQ(field.lineEdit()->text(), QStringLiteral("08:05"));
    EXPECT_EQ(field.popupWidget()->time(), QTime(8, 5, 30));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("08:05"));
    // An invalid time empties the text; the pop-up keeps a valid time.
    field.setTime(QTime());
    EXPECT_TRUE(field.lineEdit()->text().isEmpty());
    EXPECT_TRUE(field.popupWidget()->time().isValid());
}

TEST(TimeEditTest, ConfirmWritesTheWheelsAndCancelKeepsTheText)
{
    ZVTimeEdit field;
    field.resize(180, 28);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    field.setTime(QTime(8, 5));
    field.popup();
    ASSERT_TRUE(field.popupFrame()->isVisible());
    EXPECT_EQ(field.popupWidget()->hourWheel()->value(), 8);
    EXPECT_EQ(field.popupWidget()->minuteWheel()->value(), 5);
    field.popupWidget()->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    EXPECT_FALSE(field.popupFrame()->isVisible());
    EXPECT_EQ(field.lineEdit()->text(), QStringLiteral("08:05"));

    field.lineEdit()->setText(QStringLiteral("10:00"));
    field.popup();
    field.popupWidget()->findChild<QPushButton*>(QStringLiteral("btnConfirm"))->click();
    EXPECT_FALSE(field.popupFrame()->isVisible());
    EXPECT_EQ(field.lineEdit()->text(), QStringLiteral("08:05"));
}

TEST(TimeEditTest, PressOpensAndDoubleClickLeadsToTyping)
{
    ZVTimeEdit field;
    field.resize(180, 28);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    QTest::mousePress(&field, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_TRUE(field.popupFrame()->isVisible());
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(20, 10), field.mapToGlobal(QPoint(20, 10)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field, &dbl);
    EXPECT_FALSE(field.popupFrame()->isVisible());
    // Let go of the button: held, it would turn a later test's hover into
    // a drag.
    QTest::mouseRelease(&field, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
}

TEST(TimeEditTest, PopUpOpensBelowOrAboveTheFieldAndStaysOnTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    struct Case {
        QPoint topLeft;
        int fieldHeight;
        QSize popup;
        QRect screen;
        QPoint at;
    } const cases[] = {
        {{100, 100}, 28, {180, 260}, screen, {100, 133}},
        {{100, 900}, 28, {180, 260}, screen, {100, 635}},
        {{100, 787}, 28, {180, 260}, screen, {100, 820}},  // exactly fits
        {{100, 788}, 28, {180, 260}, screen, {100, 523}},
        {{100, 1900}, 28, {180, 260}, {0, 1080, 1920, 1080}, {100, 1635}},  // a second screen below the first
        // A laptop screen with the calendar fitting neither below nor above
        // the field: as low as the screen lets it, not cut at the top.
        {{100, 350}, 50, {280, 380}, {0, 0, 1366, 768}, {100, 388}},
        {{100, 550}, 50, {280, 380}, {0, 200, 1366, 768}, {100, 588}},
        // Wider than its field at the right edge: moved left to end there.
        {{1300, 100}, 28, {280, 380}, {0, 0, 1366, 768}, {1086, 133}},
        {{3200, 100}, 28, {280, 380}, {1920, 0, 1366, 768}, {3006, 133}},
        {{100, 100}, 28, {280, 380}, QRect(), {100, 133}},  // no screen: no limit
    };
    for (const Case& c : cases)
        EXPECT_EQ(zvPopupPosition(c.topLeft, c.fieldHeight, c.popup, c.screen), c.at) << c.topLeft.y();
}

// A field narrower than its pop-up's content (the weekday dialog squeezes
// its time fields to 100 px on a laptop screen) still opens the whole
// pop-up: wheels and buttons inside the container, none cut at its right.
TEST(TimeEditTest, PopUpsOfNarrowFieldsOpenWhole)
{
    struct Case {
        bool date;
        int fieldWidth, popupWidth;
    } const cases[] = {
        {false, 100, 150}, {false, 180, 180}, {true, 239, 280}, {true, 400, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date ? "date " : "time ") + std::to_string(c.fieldWidth));
        ZVTimeEdit timeField;
        ZVDateTimeEdit dateField;
        QWidget* field = c.date ? static_cast<QWidget*>(&dateField) : &timeField;
        QWidget* frame = c.date ? dateField.popupFrame() : timeField.popupFrame();
        QWidget* content = c.date ? static_cast<QWidget*>(dateField.popupWidget()) : timeField.popupWidget();
        field->setFixedSize(c.fieldWidth, 28);
        field->move(50, 50);
        field->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(field));
        QMetaObject::invokeMethod(field, "popup");
        ASSERT_TRUE(frame->isVisible());
        EXPECT_EQ(frame->width(), c.popupWidth);
        EXPECT_TRUE(frame->rect().contains(content->geometry()));
        QStringList parts{QStringLiteral("btnConfirm"), QStringLiteral("btnCancel")};
        parts << (c.date ? QStringLiteral("btnNext") : QStringLiteral("wdgMin"));
        for (const QString& name : parts) {
            auto* part = content->findChild<QWidget*>(name);
            ASSERT_NE(part, nullptr);
            const QRect at(part->mapTo(frame, QPoint(0, 0)), part->size());
            EXPECT_TRUE(frame->rect().contains(at)) << name.toStdString();
        }
    }
}
