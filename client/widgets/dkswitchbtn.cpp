// The switch. Slide arithmetic lives in small functions that the tests call;
// paint only draws the state.
#include "dkswitchbtn.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

// Holds an on/off state and moves a slider towards the end that belongs to it, one step per timer
// tick. A press or setChecked() changes the state, emits the signal, then lets startSlide() set
// the target m_endX; updateValue() brings m_startX there, repaints and stops the timer. Colours
// and text follow the state at once, while the slider is still on its way. The appearance setters
// only store and repaint: after a change of style or space the slider's end is worked out anew at
// the next slide, resize or settle().
DKSwitchBtn::DKSwitchBtn(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DKSwitchBtn"));
    resize(400, 300);
    setWindowTitle(tr("Form"));
    m_step = stepFor(width());
    m_timer = new QTimer(this);
    m_timer->setInterval(5);
    connect(m_timer, &QTimer::timeout, this, &DKSwitchBtn::updateValue);
    setFont(QFont(QStringLiteral("Microsoft Yahei"), 10));
}

DKSwitchBtn::~DKSwitchBtn() = default;

bool DKSwitchBtn::isSliding() const
{
    return m_timer->isActive();
}

void DKSwitchBtn::settle()
{
    m_step = stepFor(width());
    if (checked) {
        const int end = checkedEnd(m_buttonStyle, width(), height(), m_space);
        // A negative end leaves the old target standing. Besides the image style, a circle style
        // on a switch narrower than its height can give one.
        if (end >= 0)
            m_endX = end;
    } else {
        m_endX = 0;
    }
    m_startX = m_endX;
    m_timer->stop();
    update();
}

int DKSwitchBtn::checkedEnd(ButtonStyle style, int width, int height, int space)
{
    // For 100 by 40 with a space of 2 the ends are 50, 60 and 62. Each puts the slider's cell
    // flush with the right edge; in the outer circle style that is 62 plus a diameter of 38.
    switch (style) {
    case ButtonStyleRect: return width - width / 2;
    case ButtonStyleCircleIn: return width - height;
    case ButtonStyleCircleOut: return width - height + space;
    case ButtonStyleImage: break;
    }
    return -1;
}

int DKSwitchBtn::stepFor(int width)
{
    return qMax(1, width / 20);
}

void DKSwitchBtn::startSlide()
{
    // Only the target and the step are set; m_startX stays, so a change in mid-slide turns the
    // slider round where it is.
    m_step = stepFor(width());
    if (checked) {
        const int end = checkedEnd(m_buttonStyle, width(), height(), m_space);
        if (end >= 0)
            m_endX = end;
    } else {
        m_endX = 0;
    }
    m_timer->start();
}

void DKSwitchBtn::mousePressEvent(QMouseEvent*)
{
    // Toggles on the press itself, with whichever mouse button. The slots run before startSlide(),
    // which reads the state afterwards, so a slot that sets it back also decides where the slider
    // goes.
    checked = !checked;
    emit checkedChanged(checked);
    startSlide();
}

void DKSwitchBtn::resizeEvent(QResizeEvent*)
{
    m_step = stepFor(width());
    // An on slider follows its moved end: after widening it slides on, after narrowing it lies
    // past the end and the next tick snaps it back.
    if (checked) {
        const int end = checkedEnd(m_buttonStyle, width(), height(), m_space);
        if (end >= 0)
            m_endX = end;
    } else {
        m_startX = 0;
    }
    m_timer->start();
}

void DKSwitchBtn::updateValue()
{
    // A step may overshoot; the tick after it lands on the end and stops the timer. With step 5
    // and end 62 the slider goes 0, 5, up to 65, then to 62; on the way back it passes 2 and -3
    // before resting at 0.
    if (checked && m_endX > m_startX) {
        m_startX += m_step;
    } else if (!checked && m_endX < m_startX) {
        m_startX -= m_step;
    } else {
        m_startX = m_endX;
        m_timer->stop();
    }
    update();
}

void DKSwitchBtn::setChecked(bool value)
{
    // An unchanged value emits nothing, so two switches that set each other do not loop.
    if (value == checked)
        return;
    checked = value;
    emit checkedChanged(checked);
    startSlide();
    update();
}

void DKSwitchBtn::setButtonStyle(DKSwitchBtn::ButtonStyle buttonStyle)
{
    m_buttonStyle = buttonStyle;
    update();
}

void DKSwitchBtn::setBgColor(const QColor& bgColorOff, const QColor& bgColorOn)
{
    m_bgColorOff = bgColorOff;
    m_bgColorOn = bgColorOn;
    update();
}

void DKSwitchBtn::setSliderColor(const QColor& sliderColorOff, const QColor& sliderColorOn)
{
    m_sliderColorOff = sliderColorOff;
    m_sliderColorOn = sliderColorOn;
    update();
}

void DKSwitchBtn::setTextColor(const QColor& textColorOff, const QColor& textColorOn)
{
    m_textColorOff = textColorOff;
    m_textColorOn = textColorOn;
    update();
}

void DKSwitchBtn::setText(const QString& textOff, const QString& textOn)
{
    m_textOff = textOff;
    m_textOn = textOn;
    update();
}

void DKSwitchBtn::setImage(const QString& imageOff, const QString& imageOn)
{
    m_imageOff = imageOff;
    m_imageOn = imageOn;
    update();
}

void DKSwitchBtn::setSpace(int space)
{
    m_space = space;
    update();
}

void DKSwitchBtn::setRectRadius(int rectRadius)
{
    m_rectRadius = rectRadius;
    update();
}

void DKSwitchBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The image replaces track, slider and text alike. In the other styles the order matters: each
    // part is painted over the one before.
    if (m_buttonStyle == ButtonStyleImage) {
        drawImage(&painter);
        return;
    }
    drawBackground(&painter);
    drawSlider(&painter);
    drawText(&painter);
}

void DKSwitchBtn::drawBackground(QPainter* painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(checked ? m_bgColorOn : m_bgColorOff);
    const int w = width(), h = height(), h2 = h / 2;
    if (m_buttonStyle == ButtonStyleRect) {
        painter->drawRoundedRect(QRect(0, 0, w, h), m_rectRadius, m_rectRadius);
    } else if (m_buttonStyle == ButtonStyleCircleIn) {
        QPainterPath path;
        path.moveTo(h2, 0);
        // Counter-clockwise from the top: the left half circle down to the bottom edge, then along
        // it to the right half circle and back up to the top.
        path.arcTo(QRectF(0, 0, h, h), 90, 180);
        path.lineTo(w - h2, h);
        path.arcTo(QRectF(w - h, 0, h, h), 270, 180);
        path.lineTo(h2, 0);
        painter->drawPath(path);
    } else if (m_buttonStyle == ButtonStyleCircleOut) {
        // The track is inset by the space on every side, so the slider stands out over it: at
        // height 40 and space 2 the track is 36 high, the slider 38.
        painter->drawRoundedRect(QRect(m_space, m_space, w - 2 * m_space, h - 2 * m_space), m_rectRadius,
                                 m_rectRadius);
    }
    painter->restore();
}

void DKSwitchBtn::drawSlider(QPainter* painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(checked ? m_sliderColorOn : m_sliderColorOff);
    const int w = width(), h = height();
    if (m_buttonStyle == ButtonStyleRect) {
        // The slider keeps the space inside its half: at 100 wide and space 2, resting at 50, it
        // covers 52 to 98.
        painter->drawRoundedRect(QRect(m_startX + m_space, m_space, w / 2 - 2 * m_space, h - 2 * m_space),
                                 m_rectRadius, m_rectRadius);
    } else if (m_buttonStyle == ButtonStyleCircleIn) {
        painter->drawEllipse(QRect(m_startX + m_space, m_space, h - 2 * m_space, h - 2 * m_space));
    } else if (m_buttonStyle == ButtonStyleCircleOut) {
        painter->drawEllipse(QRect(m_startX, m_space / 2, h - m_space, h - m_space));
    }
    painter->restore();
}

void DKSwitchBtn::drawText(QPainter* painter)
{
    painter->save();
    painter->setPen(checked ? m_textColorOn : m_textColorOff);
    const int w = width(), h = height();
    // The text takes the half the slider leaves free once at rest: the left one when on, the right
    // one when off.
    if (checked)
        painter->drawText(QRect(0, 0, w / 2 + 2 * m_space, h), Qt::AlignCenter, m_textOn);
    else
        painter->drawText(QRect(w / 2, 0, w / 2 - m_space, h), Qt::AlignCenter, m_textOff);
    painter->restore();
}

void DKSwitchBtn::drawImage(QPainter* painter)
{
    const QString path = checked ? m_imageOn : m_imageOff;
    if (path.isEmpty())
        return;
    painter->save();
    QPixmap pixmap(path);
    // An image that cannot be loaded draws nothing, as an empty path does.
    if (!pixmap.isNull()) {
        pixmap = pixmap.scaled(pixmap.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Centred at its own size, not fitted to the widget: 40 wide in 100 starts at 49 - 20 =
        // 29, and a larger image is clipped at the edges.
        painter->drawPixmap((width() - 1) / 2 - pixmap.width() / 2, (height() - 1) / 2 - pixmap.height() / 2, pixmap);
    }
    painter->restore();
}
