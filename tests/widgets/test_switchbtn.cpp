// The switch: its slide, step and end positions, and what a state change
// emits.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "dkswitchbtn.h"

namespace {

// Ticks until the timer stops (bounded); the positions seen after each tick.
QList<int> slide(DKSwitchBtn& b)
{
    QList<int> seen;
    // updateValue() is called directly and no event loop runs here, so the timer adds no ticks of
    // its own. The tick that stops the slide is recorded too, which is why an end position can
    // appear twice.
    for (int i = 0; i < 1000 && b.isSliding(); ++i) {
        b.updateValue();
        seen.append(b.sliderX());
    }
    return seen;
}

} // namespace

TEST(SwitchBtnTest, PressSlidesToTheEndInTwentiethsAndStopsOnTheNextTick)
{
    DKSwitchBtn b;
    EXPECT_EQ(b.buttonStyle(), DKSwitchBtn::ButtonStyleCircleIn);
    EXPECT_FALSE(b.isChecked());
    b.resize(60, 30);
    // Finishes any slide left from the set-up, so the positions below start from rest.
    slide(b);
    QSignalSpy spy(&b, &DKSwitchBtn::checkedChanged);
    QTest::mouseClick(&b, Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toBool(), true);
    EXPECT_TRUE(b.isChecked());
    EXPECT_EQ(b.step(), 3);
    // The end is 60 - 30 = 30, ten steps of 60 / 20 = 3 away. The eleventh tick finds the slider
    // there and stops the timer.
    EXPECT_EQ(slide(b), (QList<int>{3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 30}));
    EXPECT_FALSE(b.isSliding());
    QTest::mouseClick(&b, Qt::RightButton);  // any button
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(slide(b).first(), 27);
    EXPECT_EQ(b.sliderX(), 0);
}

// A switch narrower than 20 px still moves one pixel per tick and arrives.
TEST(SwitchBtnTest, NarrowSwitchStillArrives)
{
    DKSwitchBtn b;
    b.resize(15, 10);
    slide(b);
    b.setChecked(true);
    // 15 / 20 is 0 in whole numbers and is raised to 1, or the slider would never move. The end is
    // 15 - 10 = 5.
    EXPECT_EQ(b.step(), 1);
    EXPECT_EQ(slide(b), (QList<int>{1, 2, 3, 4, 5, 5}));
    EXPECT_EQ(DKSwitchBtn::stepFor(0), 1);
    EXPECT_EQ(DKSwitchBtn::stepFor(19), 1);
    EXPECT_EQ(DKSwitchBtn::stepFor(60), 3);
}

TEST(SwitchBtnTest, EndPositionsByStyle)
{
    struct Case {
        DKSwitchBtn::ButtonStyle style;
        int width, height, space, end;
    } const cases[] = {
        {DKSwitchBtn::ButtonStyleRect, 61, 30, 2, 31},
        {DKSwitchBtn::ButtonStyleCircleIn, 60, 30, 2, 30},
        {DKSwitchBtn::ButtonStyleCircleOut, 60, 30, 2, 32},
        {DKSwitchBtn::ButtonStyleImage, 60, 30, 2, -1},
    };
    // The odd width tells 61 - 30 = 31 from half the width, which would round to 30. The outer
    // circle adds the space: 60 - 30 + 2 = 32. For the image style -1 means no end.
    for (const Case& c : cases)
        EXPECT_EQ(DKSwitchBtn::checkedEnd(c.style, c.width, c.height, c.space), c.end) << c.style;
    // The image style leaves the end where it was.
    DKSwitchBtn b;
    b.resize(60, 30);
    b.setButtonStyle(DKSwitchBtn::ButtonStyleImage);
    slide(b);
    b.setChecked(true);
    // Still the unchecked end: the -1 must not be stored as a position.
    EXPECT_EQ(b.sliderEndX(), 0);
}

TEST(SwitchBtnTest, SettingTheSameStateDoesNothing)
{
    DKSwitchBtn b;
    b.resize(60, 30);
    slide(b);
    QSignalSpy spy(&b, &DKSwitchBtn::checkedChanged);
    b.setChecked(false);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(b.isSliding());
    b.setChecked(true);
    // Repeated while the first slide is still under way, so the state counts as set before the
    // slider arrives.
    b.setChecked(true);
    EXPECT_EQ(spy.count(), 1);
}

TEST(SwitchBtnTest, ShrinkingMovesTheSliderAtOnceOrOnTheNextTick)
{
    // Resize events reach shown widgets only.
    DKSwitchBtn off;
    off.resize(60, 30);
    off.show();
    off.setChecked(true);
    off.updateValue();
    off.updateValue();
    // Two ticks of 3 brought the slider to 6. Turning back changes its direction but does not move
    // it until a tick.
    off.setChecked(false);
    ASSERT_EQ(off.sliderX(), 6);  // sliding home
    off.resize(40, 20);
    EXPECT_EQ(off.sliderX(), 0);  // unchecked: home at once

    DKSwitchBtn on;
    on.resize(60, 30);
    on.show();
    on.setChecked(true);
    slide(on);
    ASSERT_EQ(on.sliderX(), 30);
    // The end drops from 30 to 40 - 30 = 10, but a checked slider waits for the next tick. That
    // tick puts it on the new end in one go, not by a step of 2, and stops the slide.
    on.resize(40, 30);
    EXPECT_EQ(on.sliderX(), 30);
    on.updateValue();
    EXPECT_EQ(on.sliderX(), 10);
    EXPECT_FALSE(on.isSliding());
}

TEST(SwitchBtnTest, ImageStyleWithoutImagesDrawsNothing)
{
    DKSwitchBtn b;
    b.resize(60, 30);
    b.setButtonStyle(DKSwitchBtn::ButtonStyleImage);
    QImage drawn(60, 30, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    // Empty render flags leave out the window background, so what lands in the image comes from
    // the switch's own painting.
    b.render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
    QImage empty(60, 30, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    EXPECT_EQ(drawn, empty);
    // The other styles do draw.
    b.setButtonStyle(DKSwitchBtn::ButtonStyleRect);
    b.render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_NE(drawn, empty);
}
