// The colour dialog's painted areas driven by mouse events: the hue
// strip's picture against what it reports, the square's layers and
// silent setters, the alpha strip's debug lines, the swatches and grids,
// and the preview.
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

#include "colour_test_util.h"
#include "zvalphaarea.h"
#include "zvbasiccolorarea.h"
#include "zvbasiccoloritem.h"
#include "zvcustomcolorarea.h"
#include "zvhcolorarea.h"
#include "zvpreviewcolorarea.h"
#include "zvsvcolorarea.h"

using namespace zvplan;

namespace {

// Distance around the colour circle: 359 and 1 differ by 358 one way and 2 the other, so the
// result is 2. The remainder makes 360 and 0 the same hue.
int hueDistance(int a, int b)
{
    const int d = std::abs(a - b) % 360;
    return std::min(d, 360 - d);
}

// Renders the widget anew at each call, shown or not, so the pixel reflects its present state.
// Image and widget coordinates agree at a device pixel ratio of 1.
QColor pixel(QWidget* w, int x, int y)
{
    return w->grab().toImage().pixelColor(x, y);
}

} // namespace

TEST(ColourHueStrip, ReportsTheHueUnderThePointer)
{
    ZVHColorArea strip;
    strip.resize(34, 270);
    // One picture serves all the presses below: they move the marker, but column 12 lies left of
    // the triangle, which starts at x 25.
    const QImage picture = strip.grab().toImage();
    QSignalSpy hues(&strip, &ZVHColorArea::sHueChanged);
    for (int y = 8; y <= 262; ++y) {
        press(&strip, QPointF(12, y));
        // Stops the test here if nothing was reported, since last() on an empty list is undefined.
        ASSERT_FALSE(hues.isEmpty());
        const int reported = hues.last().at(0).toInt();
        const int drawn = picture.pixelColor(12, y).hsvHue();
        // Neighbouring rows are about 1.4 degrees apart and the reported hue is cut to a whole
        // number, so a tolerance of 2 covers an offset of one row but not of two.
        EXPECT_LE(hueDistance(reported, drawn), 2) << "y " << y << " reported " << reported << " drawn " << drawn;
    }
    // The top reports 360, the bottom 0; the marker follows.
    press(&strip, QPointF(12, 0));
    EXPECT_EQ(hues.last().at(0).toInt(), 360);
    // The hues 360 and 0 are the same red, so the fraction is what tells the top of the strip from
    // the bottom.
    EXPECT_EQ(strip.hueFraction(), 1.0);
    press(&strip, QPointF(12, 300));
    EXPECT_EQ(hues.last().at(0).toInt(), 0);

    // Every move of a drag reports, also with the hue unchanged.
    hues.clear();
    sendMouse(&strip, QEvent::MouseButtonPress, QPointF(12, 135));
    for (int i = 0; i < 3; ++i)
        sendMouse(&strip, QEvent::MouseMove, QPointF(12 + i, 135));
    sendMouse(&strip, QEvent::MouseButtonRelease, QPointF(14, 135));
    // One report for the press and one for each of the three moves; the release adds none.
    ASSERT_EQ(hues.size(), 4);
    for (const QList<QVariant>& args : qAsConst(hues))
        EXPECT_EQ(args.at(0).toInt(), 180);

    // setHue only moves the marker: a grey puts it at the bottom.
    strip.setHue(-1);
    EXPECT_EQ(hues.size(), 4);
    const QImage marked = strip.grab().toImage();
    // With offset 256 the triangle spans rows 256 to 269 and points at row 263, so x 32 on that
    // row is inside it. At the former hue of 180 it would end at row 141.
    EXPECT_EQ(marked.pixelColor(32, 263), QColor(Qt::black));
}

TEST(ColourSquare, LayersSignalsAndMarker)
{
    ZVSVColorArea square;
    square.resize(256, 256);
    QSignalSpy sv(&square, &ZVSVColorArea::sSVChanged);

    // A grey has hue -1: a white hue layer, so a white-to-black ramp.
    square.setColor(QColor(128, 128, 128));
    // setColor() does report, once, unlike the setters further down. The count of 1 is the
    // baseline they are checked against.
    ASSERT_EQ(sv.size(), 1);
    EXPECT_EQ(sv.last(), (QList<QVariant>{-1, 0, 128}));
    const QImage layer = square.hueLayer().toImage();
    for (int x : {0, 128, 255})
        EXPECT_EQ(layer.pixelColor(x, 100), QColor(255, 255, 255)) << x;
    const QImage ramp = square.grab().toImage();
    EXPECT_EQ(ramp.pixelColor(250, 0).red(), ramp.pixelColor(250, 0).blue());
    // Row 250 stands for value 255 - 250 = 5, hence the bound of 10.
    EXPECT_LT(ramp.pixelColor(250, 250).value(), 10);

    // The silent setters.
    square.setSaturation(10);
    square.setValue(20);
    square.setHsv(120, 30, 40);
    EXPECT_EQ(sv.size(), 1);
    EXPECT_EQ(square.hue(), 120);
    EXPECT_EQ(square.saturation(), 30);
    EXPECT_EQ(square.value(), 40);
    // The top right corner of the layer is the pure hue, so green here shows that setHsv() rebuilt
    // the layer although it sent no signal.
    EXPECT_EQ(square.hueLayer().toImage().pixelColor(255, 0), QColor(0, 255, 0));

    // Mouse: clamped saturation and value with the stored hue.
    press(&square, QPointF(300, -20));
    EXPECT_EQ(sv.last(), (QList<QVariant>{120, 255, 255}));
    press(&square, QPointF(-5, 256));
    EXPECT_EQ(sv.last(), (QList<QVariant>{120, 0, 0}));

    // The ring: white over value 128, black over 129, centred on (s, 255 - v).
    square.setHsv(0, 100, 128);
    // The ring's box is 12 pixels wide, so its outline passes about 5 pixels right of the centre
    // (100, 255 - 128). At value 129 the centre moves up to row 126, which is why the next probe
    // does too.
    EXPECT_EQ(pixel(&square, 105, 127), QColor(Qt::white));
    square.setValue(129);
    EXPECT_EQ(pixel(&square, 105, 126), QColor(Qt::black));
}

namespace {
// A Qt message handler is a plain function pointer and cannot capture, so the lines are gathered
// in a global. It outlives a test and has to be cleared before use.
QStringList g_lines;
// Keeps the module's own category, so that other messages arriving meanwhile do not upset the
// comparison.
void collect(QtMsgType, const QMessageLogContext& ctx, const QString& msg)
{
    if (qstrcmp(ctx.category, "zvplan.module") == 0)
        g_lines << msg;
}
} // namespace

TEST(ColourAlphaStrip, ReportsEveryMoveAndLogsThePreviousAlpha)
{
    ZVAlphaArea strip;
    strip.resize(270, 34);
    QSignalSpy alphas(&strip, &ZVAlphaArea::sAlphaChanged);
    QLoggingCategory::setFilterRules(QStringLiteral("zvplan.module.debug=true"));
    g_lines.clear();
    const QtMessageHandler old = qInstallMessageHandler(collect);
    sendMouse(&strip, QEvent::MouseButtonPress, QPointF(135, 10));
    sendMouse(&strip, QEvent::MouseMove, QPointF(263, 10));
    sendMouse(&strip, QEvent::MouseMove, QPointF(263, 10));
    sendMouse(&strip, QEvent::MouseMove, QPointF(0, 10));
    // The handler and the filter rules are put back before the first ASSERT: a failing one returns
    // from the test at once and would leave them in place for later tests.
    qInstallMessageHandler(old);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_EQ(alphas.size(), 4);
    EXPECT_EQ(alphas.at(0).at(0).toInt(), 127);
    EXPECT_EQ(alphas.at(1).at(0).toInt(), 255);
    EXPECT_EQ(alphas.at(2).at(0).toInt(), 255);
    EXPECT_EQ(alphas.at(3).at(0).toInt(), 0);
    // Four reports but three lines: the press logs nothing, and each move logs the alpha held
    // before it. The final 0 is therefore reported but not logged.
    EXPECT_EQ(g_lines, (QStringList{"alpha: 127", "alpha: 255", "alpha: 255"}));

    // setAlpha reports nothing; at 255 the marker's point stands at x 262.
    strip.setAlpha(255);
    EXPECT_EQ(alphas.size(), 4);
    const QImage img = strip.grab().toImage();
    // The triangle has its point at (262, 25) and its base on row 34 from x 255 to 268, so (262,
    // 30) is inside and x 250 is outside.
    EXPECT_EQ(img.pixelColor(262, 30), QColor(Qt::black));
    EXPECT_NE(img.pixelColor(250, 30), QColor(Qt::black));
}

TEST(ColourSwatches, ItemPaintsHoverAndReports)
{
    ZVBasicColorItem item;
    EXPECT_EQ(item.size(), QSize(25, 25));
    item.setColor(QColor(10, 200, 30, 100));
    // Drawn opaque, reported with its alpha.
    EXPECT_EQ(pixel(&item, 12, 12), QColor(10, 200, 30));
    QSignalSpy clicks(&item, &ZVBasicColorItem::sItemClicked);
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        press(&item, QPointF(5, 5), b);
    ASSERT_EQ(clicks.size(), 3);
    for (const QList<QVariant>& args : qAsConst(clicks))
        EXPECT_EQ(args.at(0).value<QColor>(), QColor(10, 200, 30, 100));

    // The white frame while hovered.
    EXPECT_EQ(pixel(&item, 1, 1), QColor(10, 200, 30));
    // Enter and Leave are sent by hand, so the result does not depend on where the real cursor is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&item, &enter);
    EXPECT_EQ(pixel(&item, 1, 1), QColor(Qt::white));
    EXPECT_EQ(pixel(&item, 12, 12), QColor(10, 200, 30));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&item, &leave);
    EXPECT_EQ(pixel(&item, 1, 1), QColor(10, 200, 30));
}

TEST(ColourSwatches, BasicGrid)
{
    ZVBasicColorArea area;
    area.setFixedSize(214, 191);
    // Showing the area makes its layout place the swatches, which the pixel checks below rely on.
    area.show();
    QSignalSpy chosen(&area, &ZVBasicColorArea::sColorItemSelect);
    const QList<ZVBasicColorItem*> items = area.findChildren<ZVBasicColorItem*>();
    ASSERT_EQ(items.size(), 56);
    for (ZVBasicColorItem* item : items) {
        // Names have the form item, row digit, column digit: item26 is row 2, column 6. A row or
        // column of two digits would be misread here.
        const int row = item->objectName().mid(4, 1).toInt();
        const int column = item->objectName().mid(5, 1).toInt();
        EXPECT_EQ(item->color(), ZVBasicColorArea::paletteColor(row, column)) << item->objectName().toStdString();
    }
    // The top row on screen: r2, r1, r3.
    const QImage img = area.grab().toImage();
    // Swatches are 25 pixels wide and stand 27 apart, so 12 is the middle of the first and 12 + 27
    // the middle of the second.
    EXPECT_EQ(img.pixelColor(12, 12), QColor(51, 51, 51));
    EXPECT_EQ(img.pixelColor(12 + 27, 12), QColor(0, 0, 0));
    EXPECT_EQ(img.pixelColor(12 + 54, 12), QColor(102, 102, 102));
    EXPECT_EQ(img.pixelColor(12, 12 + 27), QColor(255, 153, 0));
    press(area.findChild<ZVBasicColorItem*>("item26"), QPointF(3, 3), Qt::RightButton);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.last().at(0).value<QColor>(), QColor(43, 120, 228));
}

TEST(ColourSwatches, CustomGridFillsInTurn)
{
    ZVCustomColorArea area;
    QSignalSpy chosen(&area, &ZVCustomColorArea::sColorItemSelect);
    auto item = [&](const char* name) { return area.findChild<ZVBasicColorItem*>(name); };
    // Never filled: white.
    press(item("item23"), QPointF(3, 3));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.last().at(0).value<QColor>(), QColor(255, 255, 255));

    QStringList order;
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 8; ++c)
            order << QStringLiteral("item%1%2").arg(r).arg(c);
    for (int i = 0; i < 16; ++i)
        area.addColor(QColor(i, 0, 0));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(item(order.at(i).toLatin1())->color(), QColor(i, 0, 0)) << order.at(i).toStdString();
    // The seventeenth colour wraps round to the first swatch and the eighteenth to the second. In
    // between, item12 must still hold its old colour, so a wrap replaces one swatch and does not
    // clear the grid.
    area.addColor(QColor(0, 99, 0));
    EXPECT_EQ(item("item11")->color(), QColor(0, 99, 0));
    EXPECT_EQ(item("item12")->color(), QColor(1, 0, 0));
    area.addColor(QColor(0, 98, 0));
    EXPECT_EQ(item("item12")->color(), QColor(0, 98, 0));

    // Slots without a swatch take nothing.
    area.setColor(16, QColor(1, 2, 3));
    area.setColor(-1, QColor(1, 2, 3));
    // Slots count from 0 along the rows, so slot 3 is item14; 15 is the last valid one.
    area.setColor(3, QColor(7, 7, 7));
    EXPECT_EQ(item("item14")->color(), QColor(7, 7, 7));
    for (ZVBasicColorItem* i : area.findChildren<ZVBasicColorItem*>())
        EXPECT_NE(i->color(), QColor(1, 2, 3));
}

TEST(ColourPreview, HalvesAndTheChainOn)
{
    ZVPreviewColorArea preview;
    preview.resize(166, 68);
    QSignalSpy on(&preview, &ZVPreviewColorArea::sSvChanged);
    // Hue -1 means grey: saturation 200 is ignored for the colour and value 128 fills the three
    // channels. The signal still carries the numbers as they came, neither -1 nor 360 being
    // normalised.
    preview.svChanged(-1, 200, 128);
    EXPECT_EQ(preview.newColor().rgba(), QColor(128, 128, 128).rgba());
    preview.svChanged(360, 255, 255);
    EXPECT_EQ(preview.newColor().rgba(), QColor(255, 0, 0).rgba());
    ASSERT_EQ(on.size(), 2);
    EXPECT_EQ(on.at(0), (QList<QVariant>{-1, 200, 128}));
    EXPECT_EQ(on.at(1), (QList<QVariant>{360, 255, 255}));
    preview.setNewColor(QColor(0, 0, 255));
    preview.setCurColor(QColor(0, 255, 0));
    EXPECT_EQ(on.size(), 2);
    const QImage img = preview.grab().toImage();
    // The current colour fills columns up to 82 and the new one starts at 83. The outermost
    // columns, 0 and 165, belong to a black border.
    EXPECT_EQ(img.pixelColor(82, 30), QColor(0, 255, 0));
    EXPECT_EQ(img.pixelColor(83, 30), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(0, 30), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(165, 30), QColor(Qt::black));
}
