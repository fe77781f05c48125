/*
 * Collects the form's swatches into numbered slots, forwards their clicks as one signal, and fills
 * the slots round-robin through a running counter.
 */
#include "zvcustomcolorarea.h"

#include "ui_zvcustomcolorarea.h"
#include "zvbasiccoloritem.h"

namespace zvplan {

ZVCustomColorArea::ZVCustomColorArea(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZVCustomColorArea)
{
    ui->setupUi(this);
    int next = 0;
    for (int row = 1; row <= 2; ++row) {
        for (int column = 1; column <= 8; ++column) {
            // Needs setupUi to have run. Names go from item11 to item28; with all present, item21
            // is slot 8.
            auto* item = findChild<ZVBasicColorItem*>(QStringLiteral("item%1%2").arg(row).arg(column));
            if (!item)
                continue;
            m_slots.insert(next++, item);
            item->setColor(QColor(255, 255, 255));
            connect(item, &ZVBasicColorItem::sItemClicked, this, &ZVCustomColorArea::sColorItemSelect);
        }
    }
}

ZVCustomColorArea::~ZVCustomColorArea()
{
    delete ui;
}

void ZVCustomColorArea::addColor(const QColor& c)
{
    // The seventeenth colour arrives with m_added at 16, and 16 % 16 puts it in slot 0.
    setColor(m_added % 16, c);
    ++m_added;
}

void ZVCustomColorArea::setColor(int slot, const QColor& c)
{
    // value() gives a null pointer for an unknown slot.
    if (ZVBasicColorItem* item = m_slots.value(slot))
        item->setColor(c);
}

} // namespace zvplan
