/*
 * Moves a widget between the numbered slots of the notice stack. showArranged records the slot,
 * then picks a fade or a slide towards the place the manager gives for it; animate builds that
 * animation, and placeInSlot jumps there without one. A new animation replaces the running one, so
 * the finish steps must cope with a slot that changed meanwhile. visibleChanged is emitted when an
 * animation ends, not when it starts.
 */
#include "zvarrangedwidget.h"

#include <QPropertyAnimation>

#include "zvnotifymanager.h"

namespace zvnotify {

ZVArrangedWidget::ZVArrangedWidget(ZVNotifyManager* manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
{
    // A notice must not take the keyboard from what the user is typing in.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(ZVNotifyManager::blockSize());
    // The widget calls the manager through a plain pointer, so it must not outlive it for long.
    connect(manager, &QObject::destroyed, this, &QObject::deleteLater);
}

QPropertyAnimation* ZVArrangedWidget::animate(const QByteArray& property, const QVariant& to)
{
    // One animation at a time: a stopped one is deleted and its finish
    // step never runs.
    if (m_animation)
        m_animation->stop();
    auto* anim = new QPropertyAnimation(this, property, this);
    anim->setDuration(kAnimationMs);
    // Starting from the current value lets an interrupted slide go on without a jump.
    anim->setStartValue(property == "pos" ? QVariant(pos()) : QVariant(windowOpacity()));
    anim->setEndValue(to);
    m_animation = anim;
    return anim;
}

void ZVArrangedWidget::showArranged(int posIndex)
{
    if (posIndex == m_posIndex)
        return;
    m_posIndex = posIndex;
    if (posIndex >= 1) {
        const QPoint target = m_manager->slotPosition(posIndex);
        if (isVisible()) {
            QPropertyAnimation* anim = animate("pos", target);
            // This also holds for a fade-in cut short: its finish step is lost, so the slide
            // announces the widget instead.
            if (windowOpacity() < 1.0) {
                // A fade-out was cut short: come back to full opacity.
                setWindowOpacity(1.0);
                connect(anim, &QPropertyAnimation::finished, this, [this] { emit visibleChanged(true); });
            }
            anim->start(QAbstractAnimation::DeleteWhenStopped);
            return;
        }
        show();
        move(target);
        setWindowOpacity(0.0);
        QPropertyAnimation* anim = animate("windowOpacity", 1.0);
        connect(anim, &QPropertyAnimation::finished, this, [this] { emit visibleChanged(true); });
        anim->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    // A hidden widget needs no fade; recording the slot is enough.
    if (!isVisible())
        return;
    QPropertyAnimation* anim = animate("windowOpacity", 0.0);
    connect(anim, &QPropertyAnimation::finished, this, [this] {
        // Placed again meanwhile: stay.
        if (m_posIndex >= 1)
            return;
        hide();
        emit visibleChanged(false);
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void ZVArrangedWidget::placeInSlot()
{
    if (m_posIndex < 1)
        return;
    // Only a slide would overwrite the new position; a fade may run on.
    if (m_animation && m_animation->propertyName() == "pos")
        m_animation->stop();
    move(m_manager->slotPosition(m_posIndex));
}

} // namespace zvnotify
