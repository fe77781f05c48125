// One horizontal pair of bars per row [label, full, achieved]: a dark bar
// for the full value and a light one over it for the part achieved, on an
// axis scaled to the sum of all full values.
#pragma once

#include <QVariantList>
#include <QWidget>

namespace zvworkshop {

class ZVWorkshopHorizontalBarChart : public QWidget
{
    Q_OBJECT

public:
    explicit ZVWorkshopHorizontalBarChart(QWidget* parent = nullptr);

    // 360 high where the screen has room; the dashboard's form lets it
    // give way below that on a short screen.
    QSize sizeHint() const override;

    void setData(const QVariantList& rows);
    QVariantList data() const { return m_rows; }

    // The axis maximum for a sum of full values: 1 without rows, total + 1
    // up to 10 (a negative total counting as 0), else total plus a tenth of the smallest power of ten (at
    // least 100) that is not below the total. Never overflows.
    static qint64 scaleMaximum(bool hasRows, qint64 total);
    // The tick labels 1..10 for that maximum.
    static QStringList tickLabels(qint64 maximum);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantList m_rows;
};

} // namespace zvworkshop
