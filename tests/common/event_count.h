// Counts the events of one kind that reach the objects it is installed on
// as an event filter; it lets every event through.
#pragma once

#include <QEvent>
#include <QObject>

class EventCount : public QObject
{
public:
    explicit EventCount(QEvent::Type type)
        : m_type(type)
    {
    }

    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }

private:
    const QEvent::Type m_type;
};
