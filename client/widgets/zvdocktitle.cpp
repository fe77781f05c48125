#include "zvdocktitle.h"
#include "ui_zvdocktitle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

#include "zvresources.h"

ZVDockTitle::ZVDockTitle(QWidget* parent)
    : QWidget(parent)
{
    zvInitResources();
    ui = new Ui::ZVDockTitle;
    ui->setupUi(this);
    connect(ui->pushButton, &QPushButton::clicked, this, &ZVDockTitle::btnClicked);
}

ZVDockTitle::~ZVDockTitle()
{
    delete ui;
}

void ZVDockTitle::btnClicked()
{
    setFullScreen(!m_fullScreen);
    emit sClicked();
}

void ZVDockTitle::setFullScreen(bool fullScreen)
{
    m_fullScreen = fullScreen;
    // Both spellings (with and without the slash after the colon) name the
    // same resource; these are the ones the toggle has always used.
    ui->pushButton->setIcon(QIcon(fullScreen ? QStringLiteral(":image/images/cancelfullscreen.png")
                                             : QStringLiteral(":image/images/fullscreen.png")));
}

void ZVDockTitle::setTitle(const QString& text)
{
    ui->label->setText(text);
}

void ZVDockTitle::setTitleVisible(bool visible)
{
    ui->label->setVisible(visible);
}

void ZVDockTitle::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(QRectF(0, 0, width(), height()), 3, 3);
    painter.setBrush(Qt::transparent);
    painter.fillPath(path, painter.brush());
    // The only visible line of the title.
    painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)));
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    // The Windows build also set a mask drawn with a transparent brush, which
    // clips nothing; leaving it out keeps the widget unclipped the same way.
    QWidget::paintEvent(event);
}
