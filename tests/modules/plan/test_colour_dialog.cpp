// The colour selection dialog driven with key and mouse events: the hex
// field, the spin boxes and their Tab order, the strip, the swatches, OK
// and Cancel; the item colour dialog; and a colour picked from the plan
// window's dock menu through the settings file and back.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "colour_test_util.h"
#include "focus_walk.h"
#include "planseams.h"
#include "ui_zvcolorselectdlg.h"
#include "zvbasiccoloritem.h"
#include "zvpreviewcolorarea.h"
#include "zvcolorselectdlg.h"
#include "zvdocktitlebar.h"
#include "zvitemsetdlg.h"
#include "zvplanpage.h"

using namespace zvplan;

namespace {

// A snapshot of the six spin boxes in form order, compared as a whole so that one EXPECT_EQ covers
// all of them and a failure prints the full set.
struct Boxes {
    int h, s, v, r, g, b;
    bool operator==(const Boxes& o) const
    {
        return h == o.h && s == o.s && v == o.v && r == o.r && g == o.g && b == o.b;
    }
};

// Sits in the same namespace as Boxes, so that argument-dependent lookup finds it when googletest
// prints a mismatch.
std::ostream& operator<<(std::ostream& os, const Boxes& x)
{
    return os << "H" << x.h << " S" << x.s << " V" << x.v << " R" << x.r << " G" << x.g << " B" << x.b;
}

// Reads what the widgets display, not the colour the dialog holds. The two can differ: a hue of -1
// is shown as 0 and a hue of 360 as 359.
Boxes boxes(const ZVColorSelectDlg& d)
{
    const Ui::ZVColorSelectDlg* ui = d.form();
    return {ui->hSpinBox->value(), ui->sSpinBox->value(), ui->vSpinBox->value(), ui->rSpinBox->value(),
        ui->gSpinBox->value(), ui->bSpinBox->value()};
}

QString hexField(const ZVColorSelectDlg& d)
{
    return d.form()->lineEdit_colorHValue->text();
}

// Clears with select-all and Backspace before typing, because keyClicks sends nothing for an empty
// text and the old content would stay. The text goes in one key at a time, so "f80" passes through
// "f" and "f8" on the way.
void typeHex(ZVColorSelectDlg& d, const QString& text)
{
    QLineEdit* field = d.form()->lineEdit_colorHValue;
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// Selecting first makes the first digit replace the old number. With QSpinBox's default keyboard
// tracking the box also reports the values in between: typing 128 gives 1, 12 and then 128.
void typeSpin(QSpinBox* box, int value)
{
    box->selectAll();
    QTest::keyClicks(box, QString::number(value));
}

} // namespace

TEST(ColourSelectDialog, OpensBlackWithItsForm)
{
    ZVColorSelectDlg d;
    EXPECT_EQ(d.windowTitle(), "选择颜色");
    // Masking with the one flag leaves an empty set exactly when the help button is off, whatever
    // other window flags are set.
    EXPECT_EQ(d.windowFlags() & Qt::WindowContextHelpButtonHint, Qt::WindowFlags());
    EXPECT_EQ(boxes(d), (Boxes{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(hexField(d), "000000");
    EXPECT_EQ(d.color().rgba(), QColor(Qt::black).rgba());
    // isHidden is true only for a widget that is itself hidden. isVisible would be false for each
    // child here, as the dialog has not been shown.
    EXPECT_TRUE(d.form()->AlphaWidget->isHidden());
    EXPECT_EQ(d.form()->hSpinBox->maximum(), 359);
    EXPECT_EQ(d.form()->svColorWidget->size(), QSize(256, 256));
    EXPECT_EQ(d.form()->previewWidget->curColor(), QColor(Qt::black));
}

// The spin boxes are made in a scattered order; Tab walks them as they
// stand, hue to blue, between the hex field's row and OK and Cancel.
TEST(ColourSelectDialog, TabOrder)
{
    ZVColorSelectDlg d;
    // Tab order can only be walked in a window that has focus, so the test stops here if it gets
    // none.
    ASSERT_TRUE(focuswalk::openWindow(&d));
    EXPECT_EQ(focuswalk::currentFocus().toStdString(), "lineEdit_colorHValue");
    // Ten steps for ten stops: the last one comes back to the hex field, which shows that the
    // chain closes with no other widget in it.
    EXPECT_EQ(focuswalk::walk(10).join(QLatin1Char(' ')).toStdString(),
              "btnAddCustomColor hSpinBox sSpinBox vSpinBox rSpinBox gSpinBox bSpinBox btnOk btnCancel "
              "lineEdit_colorHValue");
}

TEST(ColourSelectDialog, HexField)
{
    // Three digits are doubled one by one, so f80 means ff8800. Other short texts are filled with
    // zeros on the left: 80ff means 0080ff, and an empty field means black.
    const struct {
        const char* typed;
        Boxes rgb; // only r, g, b checked
        const char* afterReturn;
    } cases[] = {
        {"f80", {0, 0, 0, 255, 136, 0}, "ff8800"},
        {"80ff", {0, 0, 0, 0, 128, 255}, "0080ff"},
        {"f", {0, 0, 0, 0, 0, 15}, "00000f"},
        {"", {0, 0, 0, 0, 0, 0}, "000000"},
        {"ff0080", {0, 0, 0, 255, 0, 128}, "ff0080"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ZVColorSelectDlg d;
        // Moves the dialog off black first. Without this the empty case would find the zeros of a
        // new dialog and prove nothing.
        typeHex(d, "abc");
        typeHex(d, QString::fromLatin1(c.typed));
        const Boxes b = boxes(d);
        EXPECT_EQ(b.r, c.rgb.r);
        EXPECT_EQ(b.g, c.rgb.g);
        EXPECT_EQ(b.b, c.rgb.b);
        EXPECT_EQ(hexField(d), QString::fromLatin1(c.typed)); // kept as typed
        QTest::keyClick(d.form()->lineEdit_colorHValue, Qt::Key_Return);
        EXPECT_EQ(hexField(d), QString::fromLatin1(c.afterReturn));
        // Return writes the long form of the same colour, so the boxes must not move.
        EXPECT_EQ(boxes(d).r, c.rgb.r);
    }

    // Whole-number HSV: ff0080 comes back as (255, 0, 132).
    ZVColorSelectDlg d;
    typeHex(d, "ff0080");
    // The hue of ff0080 is 360 - 60 * 128 / 255 = 329.88, kept as 329. The RGB boxes still show
    // the typed 128.
    EXPECT_EQ(boxes(d), (Boxes{329, 255, 255, 255, 0, 128}));
    // The dialog's colour is rebuilt from the whole hue: 329 lies 29/60 into the last sextant, so
    // blue is 255 * 31 / 60 = 131.75, rounded to 132.
    EXPECT_EQ(d.color().rgba(), qRgb(255, 0, 132));
    EXPECT_EQ(d.rgb(), qRgb(255, 0, 132));
    EXPECT_EQ(d.form()->hColorWidget->hue(), 329);
    // The preview gets the typed colour, before the hue is cut to a whole number.
    EXPECT_EQ(d.form()->previewWidget->newColor(), QColor(255, 0, 128));

    // Six characters at most; upper case and other characters are refused.
    typeHex(d, "1a2b3c4");
    EXPECT_EQ(hexField(d), "1a2b3c");
    typeHex(d, "AB#g");
    // The field is empty because typeHex cleared it and none of the four characters was then let
    // in.
    EXPECT_EQ(hexField(d), "");
}

// Return in the hex field only rewrites the field: no button of the open
// dialog is pressed by it (none is a default button).
TEST(ColourSelectDialog, ReturnInTheOpenDialogOnlyPadsTheField)
{
    ZVColorSelectDlg d;
    QLineEdit* field = d.form()->lineEdit_colorHValue;
    field->setFocus(); // as the user who opens the dialog and types
    d.show();
    typeHex(d, "f80");
    // Checked after show, since QDialog can make an auto-default button the default one when it is
    // shown.
    for (QPushButton* b : d.findChildren<QPushButton*>())
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(hexField(d), "ff8800");
    EXPECT_TRUE(d.isVisible());
    // 0 is also QDialog::Rejected, so the result only rules out OK; the visibility check before it
    // rules out Cancel.
    EXPECT_EQ(d.result(), 0);
    // The first custom slot is still white. A press of btnAddCustomColor would have put the orange
    // there.
    EXPECT_EQ(d.form()->customColorWgt->findChild<ZVBasicColorItem*>("item11")->color(), QColor(255, 255, 255));
}

TEST(ColourSelectDialog, SpinBoxes)
{
    ZVColorSelectDlg d;
    const Ui::ZVColorSelectDlg* ui = d.form();
    // A grey from the RGB boxes: hue -1, H shows 0.
    typeSpin(ui->rSpinBox, 128);
    typeSpin(ui->gSpinBox, 128);
    typeSpin(ui->bSpinBox, 128);
    // QColor gives hue -1 to colours without saturation, and the dialog keeps it, while the box
    // cannot show it as such.
    EXPECT_EQ(d.hue(), -1);
    EXPECT_EQ(boxes(d), (Boxes{0, 0, 128, 128, 128, 128}));
    EXPECT_EQ(hexField(d), "808080");
    EXPECT_EQ(d.color().rgba(), qRgb(128, 128, 128));

    // H moves the strip's marker and recolours the square; S and V move only
    // the square's marker.
    typeSpin(ui->sSpinBox, 255);
    // Full saturation and value make the hue visible in RGB. At saturation 0 a hue of 120 would
    // still be a grey, not 00ff00.
    typeSpin(ui->vSpinBox, 255);
    const QImage layerBefore = ui->svColorWidget->hueLayer().toImage();
    const double stripBefore = ui->hColorWidget->hueFraction();
    typeSpin(ui->hSpinBox, 120);
    EXPECT_NE(ui->hColorWidget->hueFraction(), stripBefore);
    EXPECT_EQ(ui->hColorWidget->hue(), 120);
    EXPECT_NE(ui->svColorWidget->hueLayer().toImage(), layerBefore);
    EXPECT_EQ(boxes(d), (Boxes{120, 255, 255, 0, 255, 0}));
    EXPECT_EQ(hexField(d), "00ff00");
    // Taken again after the hue change, so that the comparisons below see only what S and V do.
    const QImage layer = ui->svColorWidget->hueLayer().toImage();
    const double strip = ui->hColorWidget->hueFraction();
    typeSpin(ui->sSpinBox, 100);
    typeSpin(ui->vSpinBox, 200);
    EXPECT_EQ(ui->svColorWidget->saturation(), 100);
    EXPECT_EQ(ui->svColorWidget->value(), 200);
    EXPECT_EQ(ui->svColorWidget->hueLayer().toImage(), layer);
    EXPECT_EQ(ui->hColorWidget->hueFraction(), strip);
    // QColor's == also compares the colour spec, so the dialog must return an HSV colour here. The
    // next check compares rgba and accepts either spec.
    EXPECT_EQ(d.color(), QColor::fromHsv(120, 100, 200));
    EXPECT_EQ(ui->previewWidget->newColor().rgba(), QColor::fromHsv(120, 100, 200).rgba());
}

TEST(ColourSelectDialog, StripAndSwatches)
{
    ZVColorSelectDlg d;
    const Ui::ZVColorSelectDlg* ui = d.form();
    typeHex(d, "ff0080");

    // One update of the fields per strip press, each box written once.
    QSignalSpy chain(ui->previewWidget, &ZVPreviewColorArea::sSvChanged);
    // valueChanged is emitted only when the value differs, so a count of one means a single write
    // that changed the box, with no passing value in between.
    QSignalSpy hBox(ui->hSpinBox, QOverload<int>::of(&QSpinBox::valueChanged));
    QSignalSpy rBox(ui->rSpinBox, QOverload<int>::of(&QSpinBox::valueChanged));
    press(ui->hColorWidget, QPointF(12, 135));
    EXPECT_EQ(chain.size(), 1);
    EXPECT_EQ(hBox.size(), 1);
    EXPECT_LE(rBox.size(), 1);
    // The strip counts down from 360 at the top; this press lands on 180, which at full saturation
    // and value is cyan.
    EXPECT_EQ(boxes(d), (Boxes{180, 255, 255, 0, 255, 255}));
    EXPECT_EQ(hexField(d), "00ffff");

    // The top of the strip: H shows 359, the colour is that of hue 0.
    press(ui->hColorWidget, QPointF(12, 0));
    // The dialog keeps 360 as it is; only the box stops at its maximum of 359. Both 0 and 360 give
    // pure red.
    EXPECT_EQ(d.hue(), 360);
    EXPECT_EQ(ui->hSpinBox->value(), 359);
    EXPECT_EQ(d.color().rgba(), qRgb(255, 0, 0));
    EXPECT_EQ(hexField(d), "ff0000");

    // A drag on the square leaves the strip alone.
    press(ui->svColorWidget, QPointF(0, 0));
    // The top left corner of the square is saturation 0 and value 255, so the colour turns white
    // while H stays at 359.
    EXPECT_EQ(boxes(d), (Boxes{359, 0, 255, 255, 255, 255}));

    // A swatch sets everything.
    press(ui->basicColorWgt->findChild<ZVBasicColorItem*>("item26"), QPointF(4, 4));
    const QColor blue(43, 120, 228);
    // The HSV boxes show QColor's own whole numbers, a hue of 215 here, while the RGB boxes show
    // the swatch exactly.
    EXPECT_EQ(boxes(d), (Boxes{blue.hue(), blue.saturation(), blue.value(), 43, 120, 228}));
    EXPECT_EQ(hexField(d), "2b78e4");
    EXPECT_EQ(ui->hColorWidget->hue(), blue.hue());
    EXPECT_EQ(ui->svColorWidget->hue(), blue.hue());
    EXPECT_EQ(ui->svColorWidget->saturation(), blue.saturation());
    EXPECT_EQ(ui->previewWidget->newColor().rgba(), blue.rgba());
    // A grey swatch: hue -1 throughout.
    press(ui->basicColorWgt->findChild<ZVBasicColorItem*>("item12"), QPointF(4, 4));
    EXPECT_EQ(d.hue(), -1);
    EXPECT_EQ(boxes(d), (Boxes{0, 0, 51, 51, 51, 51}));
    // The fraction is hue / 360 with no special case for greys, so it goes slightly below zero.
    EXPECT_EQ(ui->hColorWidget->hueFraction(), -1 / 360.0);

    // Added custom colours land in turn; the current half stays black until OK.
    QTest::mouseClick(ui->btnAddCustomColor, Qt::LeftButton);
    typeHex(d, "f80");
    QTest::mouseClick(ui->btnAddCustomColor, Qt::LeftButton);
    // Object names such as item12 occur in both the basic and the custom group, so each lookup
    // starts from the group's own widget.
    EXPECT_EQ(ui->customColorWgt->findChild<ZVBasicColorItem*>("item11")->color().rgba(), qRgb(51, 51, 51));
    EXPECT_EQ(ui->customColorWgt->findChild<ZVBasicColorItem*>("item12")->color().rgba(), d.color().rgba());
    EXPECT_EQ(ui->previewWidget->curColor(), QColor(Qt::black));
    press(ui->customColorWgt->findChild<ZVBasicColorItem*>("item11"), QPointF(4, 4));
    EXPECT_EQ(hexField(d), "333333");
}

TEST(ColourSelectDialog, OkCancelAndClose)
{
    {
        ZVColorSelectDlg d;
        typeHex(d, "80ff");
        QTest::mouseClick(d.form()->btnOk, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // OK moves the picked colour into the current half of the preview, in the rounded form
        // that color() returns.
        EXPECT_EQ(d.form()->previewWidget->curColor().rgba(), d.color().rgba());
    }
    {
        ZVColorSelectDlg d;
        QTest::mouseClick(d.form()->btnCancel, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    {
        ZVColorSelectDlg d;
        d.show();
        // Rejected is 0, the value a new dialog starts with. Setting Accepted first proves that
        // closing wrote the result. The dialog is shown before because QDialog turns a close into
        // a reject only while it is visible.
        d.setResult(QDialog::Accepted);
        d.close();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
}

TEST(ColourItemDialog, RowsInNameOrderAndNothingChosen)
{
    ZVItemSetDlg d;
    EXPECT_EQ(d.windowTitle(), "Dialog");
    d.setItemColors({});
    EXPECT_EQ(d.windowTitle(), "设置子项颜色");
    // Given out of order on purpose: QMap sorts by key, so the rows must come out as a, b, c, each
    // with its own colour.
    const QMap<QString, QColor> items{{"b", QColor(1, 2, 3)}, {"a", QColor(200, 100, 50)}, {"c", QColor(0, 0, 255)}};
    d.setItemColors(items);
    d.resize(400, 300);
    d.show();
    // Lets the layout place the rows, since the sort below relies on their y positions.
    QCoreApplication::processEvents();
    QList<QLabel*> names;
    QList<QLabel*> swatches;
    // A label with a pixmap is a swatch and one without is a name. findChildren does not return
    // them by position, hence the sort by y.
    for (QLabel* l : d.findChildren<QLabel*>()) {
        if (!l->pixmap(Qt::ReturnByValue).isNull())
            swatches << l;
        else
            names << l;
    }
    auto byY = [](QLabel* x, QLabel* y) { return x->y() < y->y(); };
    std::sort(names.begin(), names.end(), byY);
    std::sort(swatches.begin(), swatches.end(), byY);
    ASSERT_EQ(names.size(), 3);
    ASSERT_EQ(swatches.size(), 3);
    EXPECT_EQ(names.at(0)->text() + names.at(1)->text() + names.at(2)->text(), "abc");
    const QColor expected[] = {QColor(200, 100, 50), QColor(1, 2, 3), QColor(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        const QImage img = swatches.at(i)->pixmap(Qt::ReturnByValue).toImage();
        ASSERT_EQ(img.size(), QSize(25, 25));
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 25; ++x)
                ASSERT_EQ(img.pixelColor(x, y), expected[i]) << i << " at " << x << "," << y;
    }
    // "选择颜色" changes nothing; itemColors stays empty.
    auto state = [&] {
        QStringList out{d.windowTitle()};
        for (QLabel* l : d.findChildren<QLabel*>())
        {
            const QImage img = l->pixmap(Qt::ReturnByValue).toImage();
            out << l->text() << (img.isNull() ? QString() : QString::number(img.pixel(3, 3), 16));
        }
        return out;
    };
    const QStringList before = state();
    // The widget count would show a dialog or row added as a child by the clicks.
    const int widgets = d.findChildren<QWidget*>().size();
    int clicked = 0;
    for (QPushButton* b : d.findChildren<QPushButton*>()) {
        if (b->text() != "选择颜色")
            continue;
        QTest::mouseClick(b, Qt::LeftButton);
        ++clicked;
    }
    EXPECT_EQ(clicked, 3);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(d.findChildren<QWidget*>().size(), widgets);
    EXPECT_TRUE(d.itemColors().isEmpty());
    EXPECT_TRUE(d.isVisible());
    QTest::mouseClick(d.findChild<QPushButton*>("btn_ok"), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// The dialog opens at the dock's colour, in its fields and in the left half
// of the preview, not at black; a dock of another colour opens at that one.
TEST(ColourSelectDialog, OpensAtTheDocksColour)
{
    // The second colour matters because white is what a dock has by default.
    for (const QColor& dockColour : {QColor(Qt::white), QColor(0x00, 0x84, 0xff)}) {
        SCOPED_TRACE(dockColour.name().toStdString());
        QTemporaryDir dir;
        QColor shown, preview, previewNew;
        QString hex;
        // Takes the place of running the dialog: it reads the fields as they stand on opening and
        // then rejects. It holds references to the locals of this pass, so it is cleared before
        // they go.
        setDialogRunner([&](QDialog& dialog) {
            if (auto* d = qobject_cast<ZVColorSelectDlg*>(&dialog)) {
                shown = d->color();
                hex = d->form()->lineEdit_colorHValue->text();
                preview = d->form()->previewWidget->curColor();
                previewNew = d->form()->previewWidget->newColor();
            }
            return int(QDialog::Rejected);
        });
        ZVPlanPage page;
        page.loadPlanInit(dir.path(), {}, {});
        page.readSettings();
        // Set after readSettings, so that loading the settings cannot replace it.
        page.dock("dockWidget_macPlan")->setBackgroundColor(dockColour);
        std::unique_ptr<QMenu> menu(page.buildDockMenu(page.dock("dockWidget_macPlan")));
        for (QAction* a : menu->actions())
            if (a->text() == "设置背景颜色")
                a->trigger();
        setDialogRunner({});
        // The fields hold whole-number HSV: a channel may move by a step.
        const auto near = [&dockColour](const QColor& c) {
            // For 0084ff the hue is 208.94; cut to 208 it gives a green of 136 instead of 132,
            // just inside the limit of 4.
            return qAbs(c.red() - dockColour.red()) <= 4 && qAbs(c.green() - dockColour.green()) <= 4
                && qAbs(c.blue() - dockColour.blue()) <= 4;
        };
        EXPECT_TRUE(near(shown)) << shown.name().toStdString();
        // The hex field shows the rounded colour; mid(1) drops the # that name() puts in front.
        EXPECT_EQ(hex.toLower(), shown.name().mid(1));
        // The current half takes the dock's colour unrounded, so this one must match exactly.
        EXPECT_EQ(preview.name(), dockColour.name());
        EXPECT_TRUE(near(previewNew)) << previewNew.name().toStdString();
        EXPECT_EQ(page.dock("dockWidget_macPlan")->backgroundColor().name(), dockColour.name()) << "rejected";
    }
}

// A dock colour picked in the real dialog from the dock menu, written to
// the settings file and read back by the next window.
TEST(ColourSelectDialog, DockColourRoundTrip)
{
    // The stored values carry the rounding of the hue: 80ff has hue 209.88, kept as 209, and its
    // green of 128 comes back as 132, or 84 in hex.
    const struct {
        const char* what;
        std::function<void(ZVColorSelectDlg&)> pick;
        const char* stored;
    } cases[] = {
        {"ff0080", [](ZVColorSelectDlg& d) { typeHex(d, "ff0080"); }, "#ff0084"},
        {"80ff", [](ZVColorSelectDlg& d) { typeHex(d, "80ff"); }, "#0084ff"},
        {"strip top",
            [](ZVColorSelectDlg& d) {
                // The dock starts white, and at saturation 0 a press on the strip would leave the
                // colour white. Typing a full colour first lets the hue show.
                typeHex(d, "80ff");
                press(d.form()->hColorWidget, QPointF(12, 2));
            },
            "#ff0000"},
        {"grey", [](ZVColorSelectDlg& d) { typeSpin(d.form()->vSpinBox, 128); }, "#808080"},
        // Confirmed untouched, the dock keeps its colour.
        {"unchanged", [](ZVColorSelectDlg&) {}, "#ffffff"},
        {"white", [](ZVColorSelectDlg& d) { typeHex(d, "ffffff"); }, "#ffffff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        QRgb picked = 0;
        // Picks and confirms through the real OK button, then notes the colour while the dialog
        // still exists. Any other dialog is rejected.
        setDialogRunner([&](QDialog& dialog) {
            auto* d = qobject_cast<ZVColorSelectDlg*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            c.pick(*d);
            QTest::mouseClick(d->form()->btnOk, Qt::LeftButton);
            picked = d->color().rgba();
            return d->result();
        });
        {
            // This window lives in its own block and is gone before the file is read and the
            // second window opens.
            ZVPlanPage page;
            page.loadPlanInit(dir.path(), {}, {});
            page.readSettings();
            std::unique_ptr<QMenu> menu(page.buildDockMenu(page.dock("dockWidget_macPlan")));
            for (QAction* a : menu->actions())
                if (a->text() == "设置背景颜色")
                    a->trigger();
            EXPECT_EQ(page.dock("dockWidget_macPlan")->backgroundColor().rgba(), picked);
            // The neighbouring dock must keep its white: the choice belongs to the dock whose menu
            // was used.
            EXPECT_EQ(page.dock("dockWidget_filePlan")->backgroundColor().rgba(), qRgb(255, 255, 255));
        }
        setDialogRunner({});
        QSettings s(dir.filePath("planpagebgcolor.ini"), QSettings::IniFormat);
        EXPECT_EQ(s.value("mac").toString(), QString::fromLatin1(c.stored));
        // A new window on the same directory has to find the colour in the settings file.
        ZVPlanPage again;
        again.loadPlanInit(dir.path(), {}, {});
        again.readSettings();
        EXPECT_EQ(again.dock("dockWidget_macPlan")->backgroundColor().rgba(), picked);
    }
}
