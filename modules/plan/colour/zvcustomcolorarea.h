// ZVCustomColorArea: the colour dialog's 16 custom swatches, white at
// first; added colours fill them in turn, the oldest overwritten from the
// seventeenth on. Nothing keeps them beyond the dialog.
#ifndef ZVCUSTOMCOLORAREA_H
#define ZVCUSTOMCOLORAREA_H

#include <QColor>
#include <QMap>
#include <QWidget>

namespace zvplan {

class ZVBasicColorItem;

namespace Ui {
class ZVCustomColorArea;
}

class ZVCustomColorArea : public QWidget
{
    Q_OBJECT

public:
    explicit ZVCustomColorArea(QWidget* parent = nullptr);
    ~ZVCustomColorArea() override;

    // A slot with no swatch (or outside 0-15) takes nothing; addColor
    // still moves on to the next slot.
    void addColor(const QColor& c);
    void setColor(int slot, const QColor& c);

signals:
    void sColorItemSelect(QColor color);

private:
    Ui::ZVCustomColorArea* ui;
    QMap<int, ZVBasicColorItem*> m_slots;
    int m_added = 0;
};

} // namespace zvplan

#endif
