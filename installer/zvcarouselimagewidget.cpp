/*
 * Cross-fades between pictures: each change puts the old picture in m_outgoing and the next in
 * m_incoming, then runs an opacity animation from 1 to 0. Painting draws the incoming picture
 * opaque and the outgoing one above it at that opacity. Timer ticks and button clicks share one
 * slot, which takes m_index as the picture being left.
 */
#include "zvcarouselimagewidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui_zvcarouselimagewidget.h"

ZVCarouselImageWidget::ZVCarouselImageWidget(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::ZVCarouselImageWidget),
      m_images({QStringLiteral(":/image/oee.png"), QStringLiteral(":/image/remote.png"),
                QStringLiteral(":/image/statistic.png"), QStringLiteral(":/image/log.png")})
{
    ui->setupUi(this);
    // A dynamic property: it must exist before the animation is built on it, and paintEvent reads
    // it back by the same string.
    setProperty("ImageOpacity", 1.0);
    m_fade = new QPropertyAnimation(this, "ImageOpacity", this);
    m_fade->setDuration(1000);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    connect(m_fade, &QPropertyAnimation::valueChanged, this, [this] { update(); });
    connect(&m_timer, &QTimer::timeout, this, &ZVCarouselImageWidget::onImageChangeTimeout);

    auto* group = new QButtonGroup(this);
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (int i = 0; i < m_images.size(); ++i) {
        auto* button = new QPushButton(this);
        button->setFixedSize(16, 16);
        button->setCheckable(true);
        group->addButton(button, i);
        m_buttons << button;
        row->addWidget(button);
    }
    row->addStretch();
    row->setSpacing(10);
    row->setContentsMargins(0, 0, 0, 0);
    connect(group, &QButtonGroup::idClicked, this,
            &ZVCarouselImageWidget::onImageSwitchButtonClicked);
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    column->addLayout(row);
    column->setContentsMargins(0, 0, 0, 20);

    m_buttons.at(m_index)->setChecked(true);
    m_outgoing.load(m_images.at(m_index));
    m_timer.start(3000);
    update();
}

ZVCarouselImageWidget::~ZVCarouselImageWidget()
{
    delete ui;
}

void ZVCarouselImageWidget::onImageChangeTimeout()
{
    m_outgoing.load(m_images.at(m_index));
    m_index = (m_index + 1) % m_images.size();
    m_incoming.load(m_images.at(m_index));
    // idClicked comes only from clicks, so checking a button here does not re-enter the click
    // slot.
    m_buttons.at(m_index)->setChecked(true);
    m_fade->start();
}

void ZVCarouselImageWidget::onImageSwitchButtonClicked(int buttonId)
{
    // Steps back one because the shared slot advances first: button 2 gives 1, then 2; button 0
    // gives 3, then (3 + 1) % 4 = 0.
    m_index = buttonId == 0 ? m_images.size() - 1 : buttonId - 1;
    onImageChangeTimeout();
    m_timer.start(3000);
    update();
}

void ZVCarouselImageWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double opacity = property("ImageOpacity").toDouble();
    p.setOpacity(1);
    // Null until the first change; the outgoing picture then stands alone at full opacity.
    if (!m_incoming.isNull())
        p.drawPixmap(rect(), m_incoming);
    p.setOpacity(opacity);
    if (!m_outgoing.isNull())
        p.drawPixmap(rect(), m_outgoing);
}
