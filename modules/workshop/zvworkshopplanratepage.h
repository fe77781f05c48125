// Stand-in for the plan rate ring until its own page lands: it keeps the
// day's totals it is handed and writes them as text.
#pragma once

#include <QWidget>

namespace zvworkshop {

class ZVWorkshopPlanRatePage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVWorkshopPlanRatePage(QWidget* parent = nullptr);

    void setData(int total, int completed);
    int total() const { return m_total; }
    int completed() const { return m_completed; }
    int calls() const { return m_calls; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_total = 0;
    int m_completed = 0;
    int m_calls = 0;
};

} // namespace zvworkshop
