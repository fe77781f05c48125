// ZVPlanRateGauge: the dial of the day's total achievement rate: a 300
// degree scale from 0 to 100 with a red, yellow and green ring, 101 ticks,
// 11 numbers, a needle and the rate and counts as text.
#ifndef ZVPLANRATEGAUGE_H
#define ZVPLANRATEGAUGE_H

#include <QColor>
#include <QWidget>

namespace zvplan {

class ZVPlanRateGauge : public QWidget
{
    Q_OBJECT

public:
    explicit ZVPlanRateGauge(QWidget* parent = nullptr);

    void setPlanData(double planned, double produced);

    double rate() const { return rateValue; }
    double planned() const { return plannedTotal; }
    double produced() const { return producedTotal; }

    // The texts and the needle's angle (degrees, painter convention: 0 at 3
    // o'clock, counter-clockwise) for the stored values.
    QString rateText() const;
    QString countText() const;
    double needleAngle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawColorPie(QPainter& p);
    void drawPointer(QPainter& p);
    void drawScale(QPainter& p);
    void drawScaleNum(QPainter& p);
    void drawValue(QPainter& p);

    double minValue = 0.0;
    double maxValue = 100.0;
    int scaleMajor = 10;
    int scaleMinor = 10;
    int startAngle = 30;
    int endAngle = 30;
    QColor rangeLowColor{253, 87, 87};
    QColor rangeMidColor{255, 202, 0};
    QColor rangeHighColor{47, 182, 116};
    QColor textColor{0, 0, 0};
    double rateValue = 0.0;
    double plannedTotal = 0.0;
    double producedTotal = 0.0;
};

} // namespace zvplan

#endif
