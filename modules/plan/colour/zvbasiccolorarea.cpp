/*
 * Fills a form of colour items from a fixed table of seven rows and eight columns and passes their
 * clicks on as its own signal. The items are found by object name, so the names in the form and
 * the table positions have to match.
 */
#include "zvbasiccolorarea.h"

#include "ui_zvbasiccolorarea.h"
#include "zvbasiccoloritem.h"

namespace zvplan {

QColor ZVBasicColorArea::paletteColor(int row, int column)
{
    static const int rgb[7][8][3] = {
        {{0, 0, 0}, {51, 51, 51}, {102, 102, 102}, {153, 153, 153}, {204, 204, 204}, {221, 221, 221},
            {238, 238, 238}, {255, 255, 255}},
        {{207, 42, 39}, {255, 153, 0}, {255, 255, 0}, {0, 158, 15}, {0, 255, 255}, {43, 120, 228}, {153, 0, 255},
            {255, 0, 255}},
        {{234, 153, 153}, {249, 203, 156}, {255, 229, 153}, {182, 215, 168}, {162, 196, 201}, {159, 197, 248},
            {180, 167, 214}, {213, 166, 189}},
        {{224, 102, 102}, {246, 178, 107}, {255, 217, 102}, {147, 196, 125}, {118, 165, 175}, {111, 168, 220},
            {142, 124, 195}, {194, 123, 160}},
        {{204, 0, 0}, {230, 145, 56}, {241, 194, 50}, {106, 168, 79}, {69, 129, 142}, {89, 126, 170},
            {103, 78, 167}, {166, 77, 121}},
        {{153, 0, 0}, {180, 95, 6}, {119, 144, 0}, {56, 118, 29}, {19, 79, 92}, {8, 83, 148}, {52, 28, 117},
            {116, 27, 71}},
        {{102, 0, 0}, {120, 63, 4}, {127, 96, 0}, {39, 78, 19}, {12, 52, 61}, {7, 55, 99}, {32, 18, 77},
            {71, 17, 48}},
    };
    // Rows and columns count from 1, as in the item names; outside the table the result is an
    // invalid QColor. Row 2, column 1 gives (207, 42, 39).
    if (row < 1 || row > 7 || column < 1 || column > 8)
        return QColor();
    const int* c = rgb[row - 1][column - 1];
    return QColor(c[0], c[1], c[2]);
}

ZVBasicColorArea::ZVBasicColorArea(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZVBasicColorArea)
{
    ui->setupUi(this);
    for (int row = 1; row <= 7; ++row) {
        for (int column = 1; column <= 8; ++column) {
            // Row 3, column 5 looks for "item35". The names exist only after setupUi, and a
            // position without an item is skipped.
            auto* item = findChild<ZVBasicColorItem*>(QStringLiteral("item%1%2").arg(row).arg(column));
            if (!item)
                continue;
            item->setColor(paletteColor(row, column));
            connect(item, &ZVBasicColorItem::sItemClicked, this, &ZVBasicColorArea::sColorItemSelect);
        }
    }
}

ZVBasicColorArea::~ZVBasicColorArea()
{
    delete ui;
}

} // namespace zvplan
