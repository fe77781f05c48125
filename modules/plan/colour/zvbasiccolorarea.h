// ZVBasicColorArea: the colour dialog's 56 basic swatches in seven rows
// of eight, found in the form by their names ("item" row column).
#ifndef ZVBASICCOLORAREA_H
#define ZVBASICCOLORAREA_H

#include <QColor>
#include <QWidget>

namespace zvplan {

namespace Ui {
class ZVBasicColorArea;
}

class ZVBasicColorArea : public QWidget
{
    Q_OBJECT

public:
    explicit ZVBasicColorArea(QWidget* parent = nullptr);
    ~ZVBasicColorArea() override;

    // The palette colour of a swatch name's row and column (1-based).
    static QColor paletteColor(int row, int column);

signals:
    void sColorItemSelect(QColor color);

private:
    Ui::ZVBasicColorArea* ui;
};

} // namespace zvplan

#endif
