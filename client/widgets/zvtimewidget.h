// ZVTimeWidget: the time field's pop-up: an hour wheel and a minute wheel,
// "取消" and "确定". It keeps its own time until confirm, setTime or the
// wheels change it, and shows that time at each opening.
#ifndef ZVTIMEWIDGET_H
#define ZVTIMEWIDGET_H

#include <QTime>

#include "zvframelesswidget.h"

namespace Ui {
class ZVTimeWidget;
}

class ZVTimeScrollWidget;

class ZVTimeWidget : public ZVFramelessWidget
{
    Q_OBJECT

public:
    explicit ZVTimeWidget(QWidget* parent = nullptr);
    ~ZVTimeWidget() override;

    // An invalid time keeps the current time instead.
    void setTime(const QTime& time);
    QTime time() const { return m_time; }
    ZVTimeScrollWidget* hourWheel() const;
    ZVTimeScrollWidget* minuteWheel() const;

signals:
    void sCancel();
    void sTime(const QString& time);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::ZVTimeWidget* ui;
    QTime m_time;
};

#endif
