/*
 * Shows a picture and a number side by side in a slot of the notice stack. The base class does the
 * placing and the fades, and its visibleChanged signal starts and stops the opacity pulse kept
 * here. setCount changes only the text, so the caller places the bubble separately with
 * showArranged.
 */
#include "zvnotifycountwidget.h"

#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>

namespace zvnotify {

ZVNotifyCountWidget::ZVNotifyCountWidget(ZVNotifyManager* manager, QWidget* parent)
    : ZVArrangedWidget(manager, parent)
    , m_icon(new QLabel(this))
    , m_count(new QLabel(this))
    , m_pulse(new QPropertyAnimation(this, "windowOpacity", this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZVNotifyCountWidget"));
    setWindowTitle(QCoreApplication::translate("ZVNotifyCountWidget", "Form"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_icon->setFixedSize(40, 40);
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setPixmap(QPixmap(QStringLiteral(":/image/logo_500_500.png")));
    m_icon->setScaledContents(true);
    m_count->setObjectName(QStringLiteral("notify-count"));
    m_count->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_icon);
    layout->addWidget(m_count);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(2, 2);
    shadow->setBlurRadius(5);
    setGraphicsEffect(shadow);
    setStyleSheet(QStringLiteral("#notify-count {font: 20px Verdana;color: white;}"));
    // Over the 2000 ms of a round the opacity falls to 0.1 at 500 ms, is back at 1.0 at 1000 ms
    // and rests there for the second half.
    m_pulse->setStartValue(1.0);
    m_pulse->setKeyValueAt(0.25, 0.1);
    m_pulse->setKeyValueAt(0.5, 1.0);
    m_pulse->setEndValue(1.0);
    m_pulse->setDuration(2000);
    m_pulse->setLoopCount(-1);
    // The signal comes after the fade-in has finished, so the pulse doesn't fight it over
    // windowOpacity.
    connect(this, &ZVArrangedWidget::visibleChanged, this, [this](bool visible) {
        if (visible) {
            m_pulse->stop();
            m_pulse->start();
        } else {
            m_pulse->stop();
        }
    });
}

void ZVNotifyCountWidget::setCount(int count)
{
    m_count->setText(QString::number(count));
}

void ZVNotifyCountWidget::setColor(const QColor& color)
{
    QPalette pal = m_count->palette();
    pal.setBrush(QPalette::All, QPalette::WindowText, QBrush(color));
    m_count->setPalette(pal);
}

QString ZVNotifyCountWidget::countText() const
{
    return m_count->text();
}

} // namespace zvnotify
