// Base of everything that stands in the notice stack: a frameless,
// translucent tool window of the manager's block size that stays on top,
// never takes the focus, and moves between slots with short animations
// (a fade-in when it enters, a slide when it moves, a fade-out when it
// leaves).
#pragma once

#include <QPointer>
#include <QWidget>

#include <QPropertyAnimation>

namespace zvnotify {

class ZVNotifyManager;

class ZVArrangedWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kAnimationMs = 300;

    explicit ZVArrangedWidget(ZVNotifyManager* manager, QWidget* parent = nullptr);

    // Moves to slot posIndex (1 = lowest), or out of the stack (0 or less).
    void showArranged(int posIndex);
    int posIndex() const { return m_posIndex; }
    // Puts a widget in the stack straight at its slot's place, after the
    // manager's anchor has moved; a slide under way is cut short.
    void placeInSlot();
    // The slide or fade running now, if any.
    QPropertyAnimation* runningAnimation() const { return m_animation; }

signals:
    void visibleChanged(bool visible);

protected:
    ZVNotifyManager* manager() const { return m_manager; }

private:
    QPropertyAnimation* animate(const QByteArray& property, const QVariant& to);

    ZVNotifyManager* m_manager;
    int m_posIndex = 0;
    QPointer<QPropertyAnimation> m_animation;
};

} // namespace zvnotify
