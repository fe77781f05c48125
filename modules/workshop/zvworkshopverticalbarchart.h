// The production-state dock: one pair of vertical bars per row
// [label, first count, second count] (the main page passes each level-1
// group with its ordered and produced pieces) over a value axis of six
// labelled grid lines, with the unit in the top left corner.
#pragma once

#include <QVariantList>
#include <QWidget>

namespace zvworkshop {

class ZVWorkshopVerticalBarchart : public QWidget
{
    Q_OBJECT

public:
    explicit ZVWorkshopVerticalBarchart(QWidget* parent = nullptr);

    void setData(const QVariantList& rows);
    QVariantList data() const { return m_rows; }

    struct Axis {
        qint64 max;
        qint64 step;
    };
    // The axis for the largest first count of rowCount rows: a little head
    // room above it, split into six steps. Computed in 64 bits, so a count
    // near INT_MAX still ends the power-of-ten search.
    static Axis axisFor(qint64 maxValue, int rowCount);
    // Asks for as much height as the time-line beside it, so the two share
    // the room the state icons leave.
    QSize sizeHint() const override { return QSize(400, 280); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantList m_rows;
};

} // namespace zvworkshop
