// The bubble over the toast stack that says how many notices wait; it
// pulses while shown and lets every click through to what lies beneath.
#pragma once

#include "zvarrangedwidget.h"

class QLabel;
class QPropertyAnimation;

namespace zvnotify {

class ZVNotifyCountWidget : public ZVArrangedWidget
{
    Q_OBJECT

public:
    explicit ZVNotifyCountWidget(ZVNotifyManager* manager, QWidget* parent = nullptr);

    void setCount(int count);
    void setColor(const QColor& color);
    QString countText() const;
    QPropertyAnimation* pulse() const { return m_pulse; }

private:
    QLabel* m_icon;
    QLabel* m_count;
    QPropertyAnimation* m_pulse;
};

} // namespace zvnotify
