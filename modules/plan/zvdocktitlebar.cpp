/*
 * Paints a dock as a rounded panel and runs the title bar that goes with it. The dock keeps one
 * background colour, from which it derives a readable text colour for itself and the item views
 * inside it. The bar keeps no copy of its title, colour or font size: setters write to the label
 * and getters read it back.
 */
#include "zvdocktitlebar.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

#include "ui_zvdocktitlebar.h"

namespace zvplan {

QRoundedDockWidget::QRoundedDockWidget(QWidget* parent)
    : QDockWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // Lets the corners left unpainted by paintEvent show what is behind the dock.
    setAttribute(Qt::WA_TranslucentBackground);
}

// qGray weighs the channels as (11r + 16g + 5b) / 32: 22, 160, 134 gives 108, below 128, so the
// text turns white. Only views that exist at the call are found; after adding one, call this
// again.
void QRoundedDockWidget::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    // What the dock shows writes on this colour whatever the desktop's
    // scheme: dark text on a light colour, light text on a dark one.
    const QColor text = qGray(color.rgb()) >= 128 ? QColor(Qt::black) : QColor(Qt::white);
    const auto writeOn = [&text](QWidget* w) {
        QPalette pal = w->palette();
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setColor(role, text);
        w->setPalette(pal);
    };
    writeOn(this);
    // An item view or header with a style sheet of its own keeps the palette
    // it was polished with, so the colour goes to it directly.
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>())
        writeOn(view);
    update();
}

void QRoundedDockWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10.0, 10.0, Qt::AbsoluteSize);
    painter.setClipPath(path, Qt::ReplaceClip);
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), m_backgroundColor);
}

ZVDockTitleBar::ZVDockTitleBar(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZVDockTitleBar)
{
    ui->setupUi(this);
    // Keeps markup in a title from being interpreted; it shows as typed.
    ui->label->setTextFormat(Qt::PlainText);
    ui->btnMenu->hide();
    connect(ui->btnMenu, &QPushButton::clicked, this, &ZVDockTitleBar::sMenuClicked);
}

ZVDockTitleBar::~ZVDockTitleBar()
{
    // Frees only the struct of pointers; the widgets go with their Qt parent.
    delete ui;
}

void ZVDockTitleBar::setTitle(const QString& title)
{
    ui->label->setText(title);
    setWindowTitle(title);
}

QString ZVDockTitleBar::title() const
{
    return ui->label->text();
}

void ZVDockTitleBar::setTitleCenter()
{
    ui->horizontalLayout->setAlignment(ui->label, Qt::AlignHCenter | Qt::AlignVCenter);
}

void ZVDockTitleBar::setTitleLeft()
{
    ui->horizontalLayout->setAlignment(ui->label, Qt::AlignLeft);
}

void ZVDockTitleBar::setTitleColor(const QColor& color)
{
    QPalette pal = ui->label->palette();
    // All covers the active, inactive and disabled groups, so the colour holds when the window
    // loses focus.
    pal.setBrush(QPalette::All, QPalette::WindowText, QBrush(color));
    ui->label->setPalette(pal);
}

QColor ZVDockTitleBar::titleColor() const
{
    return ui->label->palette().color(QPalette::WindowText);
}

void ZVDockTitleBar::setTitleFontSize(int size)
{
    QFont f = ui->label->font();
    f.setPointSize(size);
    ui->label->setFont(f);
}

int ZVDockTitleBar::titleFontSize() const
{
    // Gives -1 when the font's size was set in pixels.
    return ui->label->font().pointSize();
}

QWidget* ZVDockTitleBar::menuButton() const
{
    return ui->btnMenu;
}

void ZVDockTitleBar::enterEvent(QEvent*)
{
    ui->btnMenu->show();
}

// Moving onto the button, a child of the bar, sends the bar no leave event, so the button stays
// clickable.
void ZVDockTitleBar::leaveEvent(QEvent*)
{
    ui->btnMenu->hide();
}

} // namespace zvplan
