// The day's plan orders as a whole: a ring gauge with the completion rate
// and the day's ordered total, and under it two framed numbers, the pieces
// completed and those still outstanding. Passive painted widgets: every
// setter stores and schedules a repaint.
#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace zvworkshop {

class ZVWorkshopPlanRateChart : public QWidget
{
    Q_OBJECT

public:
    explicit ZVWorkshopPlanRateChart(QWidget* parent = nullptr);

    void setCompletedCount(int count);
    void setTotalCount(int count);
    double completedCount() const { return m_completed; }
    double totalCount() const { return m_total; }

    // completed x 100 / total, 0 for a total of 0; not limited to 100.
    static double percentOf(double total, double completed);
    // The band's span in whole degrees of the 270-degree scale, held within
    // two turns either way.
    static int spanOf(double percent);
    QString percentText() const;
    QString totalText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_startAngle = 45;
    int m_endAngle = 45;
    double m_completed = 0.0;
    double m_total = 0.0;
    int m_majorDivisions = 10;
    int m_minorDivisions = 10;
    QColor m_scaleColor = QColor(0, 250, 255);
};

class ZVWorkshopPlanRateLabel : public QWidget
{
    Q_OBJECT

public:
    explicit ZVWorkshopPlanRateLabel(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setValue(int value);
    QString title() const { return m_title; }
    int value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_fontSize = 25;
    QString m_title;
    int m_value = 0;
};

class ZVWorkshopPlanRatePage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVWorkshopPlanRatePage(QWidget* parent = nullptr);

    // 400x400 where the screen has room; the dashboard's form lets it give
    // way below that on a short screen.
    QSize sizeHint() const override;

    void setData(int total, int completed);

    ZVWorkshopPlanRateChart* chart() const { return widget; }
    ZVWorkshopPlanRateLabel* completedLabel() const { return widget_completed; }
    ZVWorkshopPlanRateLabel* lastLabel() const { return widget_last; }
    int total() const { return int(widget->totalCount()); }
    int completed() const { return int(widget->completedCount()); }
    int calls() const { return m_calls; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QVBoxLayout* verticalLayout;
    ZVWorkshopPlanRateChart* widget;
    QHBoxLayout* horizontalLayout;
    ZVWorkshopPlanRateLabel* widget_completed;
    ZVWorkshopPlanRateLabel* widget_last;
    int m_calls = 0;
};

} // namespace zvworkshop
