/*
 * Keeps the field's value as the text of a line edit; the date getters parse that text each time
 * and never ask the calendar. The setters write both the text and the calendar, while a confirmed
 * calendar value comes back as text. Whatever changes the text, textChanged passes it on as
 * sDateTimeChanged. A mouse press falls through the line edit to this widget, whose event filter
 * toggles the pop-up.
 */
#include "zvdatetimeedit.h"
#include "ui_zvdatetimeedit.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLocale>

#include "zvdatetimewidget.h"
#include "zvresources.h"
#include "zvtimeedit.h"

namespace {

const QString kDateForm = QStringLiteral("yyyy-MM-dd");
const QString kTimeForm = QStringLiteral("HH:mm");

// The field holds a reading of the wall clock, so its date and its time are
// written and read apart. As one local QDateTime, a reading inside a
// daylight-saving gap (02:30 on the spring change day) is invalid: it
// would read back as no date at all and format as an empty text.
QString wallText(const QDate& date, const QTime& time)
{
    // Without this test an invalid half would leave a lone space or half a reading instead of an
    // empty text.
    if (!date.isValid() || !time.isValid())
        return QString();
    return QLocale::c().toString(date, kDateForm) + QLatin1Char(' ') + QLocale::c().toString(time, kTimeForm);
}

bool readWall(const QString& text, QDate* date, QTime* time)
{
    // "2024-03-31 02:30" gives two parts; a date alone gives one and fails here with the outputs
    // untouched. A later failure may leave them invalid.
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 2)
        return false;
    *date = QDate::fromString(parts.at(0), kDateForm);
    *time = QTime::fromString(parts.at(1), kTimeForm);
    return date->isValid() && time->isValid();
}

QString borderStyle(const char* colour)
{
    return QStringLiteral("border-radius:10px;border:1px solid %1;padding-left:5px; "
                          "padding-right:5px;padding-top:5px;padding-bottom:5px;background:transparent;")
        .arg(QLatin1String(colour));
}

} // namespace

ZVDateTimeEdit::ZVDateTimeEdit(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZVDateTimeEdit)
{
    zvInitResources();
    ui->setupUi(this);
    // The line edit would otherwise take the press itself, and the event filter below would not
    // see it.
    ui->lineEdit->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_widget = new ZVDateTimeWidget(nullptr);
    m_widget->setMinimumHeight(292);
    m_widget->setMinimumWidth(280);
    m_widget->setDateTime(QDateTime::currentDateTime());

    ui->lineEdit->addAction(QIcon(QStringLiteral(":/image/images/datetimeicon/calendar.png")),
                            QLineEdit::TrailingPosition);

    // The frame is a child of this widget and its layout takes over m_widget, created without a
    // parent above, so both are deleted with the field.
    m_frame = new QFrame(this, Qt::Popup | Qt::FramelessWindowHint);
    m_frame->hide();
    auto* layout = new QHBoxLayout(m_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_widget);

    installEventFilter(this);
    setWhiteBorder();

    // popup() toggles: the frame is open when its buttons are clicked, so this call closes it.
    connect(m_widget, &ZVDateTimeWidget::sCancel, this, &ZVDateTimeEdit::popup);
    connect(m_widget, &ZVDateTimeWidget::sDateTime, this, [this](const QString& text) {
        ui->lineEdit->setText(text);
        popup();
    });
    connect(ui->lineEdit, &QLineEdit::textChanged, this, &ZVDateTimeEdit::sDateTimeChanged);
}

ZVDateTimeEdit::~ZVDateTimeEdit()
{
    delete ui;
}

QLineEdit* ZVDateTimeEdit::lineEdit() const
{
    return ui->lineEdit;
}

void ZVDateTimeEdit::setDate(const QDate& date)
{
    // The text goes first, so a slot on sDateTimeChanged runs before the calendar has the new
    // date. Setting an equal text emits nothing.
    ui->lineEdit->setText(QLocale::c().toString(date, kDateForm));
    m_widget->setDate(date);
}

void ZVDateTimeEdit::setDateTime(const QDateTime& dateTime)
{
    ui->lineEdit->setText(wallText(dateTime.date(), dateTime.time()));
    m_widget->setDateTime(dateTime);
}

QString ZVDateTimeEdit::text() const
{
    return ui->lineEdit->text();
}

QString ZVDateTimeEdit::dateText() const
{
    const QDate d = date();
    return d.isValid() ? QLocale::c().toString(d, kDateForm) : QString();
}

QDate ZVDateTimeEdit::date() const
{
    const QString text = ui->lineEdit->text();
    // The form must match the whole text, so "2024-05-01 09:30" fails here and is taken apart by
    // readWall instead.
    QDate d = QDate::fromString(text, kDateForm);
    if (d.isValid())
        return d;
    QTime t;
    return readWall(text, &d, &t) ? d : QDate();
}

// In a daylight-saving gap the value is not valid as a local time, but its
// date() and time() still give the reading.
QDateTime ZVDateTimeEdit::dateTime() const
{
    QDate d;
    QTime t;
    return readWall(ui->lineEdit->text(), &d, &t) ? QDateTime(d, t) : QDateTime();
}

void ZVDateTimeEdit::setTimeVisible(bool visible)
{
    m_widget->setTimeVisible(visible);
}

bool ZVDateTimeEdit::isTimeVisible() const
{
    return m_widget->isTimeVisible();
}

void ZVDateTimeEdit::setBlackBorder()
{
    ui->lineEdit->setStyleSheet(borderStyle("black"));
}

void ZVDateTimeEdit::setWhiteBorder()
{
    ui->lineEdit->setStyleSheet(borderStyle("white"));
}

void ZVDateTimeEdit::fixPopupHeight()
{
    m_frame->setFixedHeight(380);
}

void ZVDateTimeEdit::popup()
{
    // The size is fixed before the move because the position is worked out from m_frame->size().
    m_frame->setFixedWidth(zvPopupWidth(width(), m_widget));
    if (m_frame->isHidden()) {
        m_frame->setFixedHeight(380);
        m_frame->move(zvPopupPosition(mapToGlobal(QPoint(0, 0)), height(), m_frame->size(), zvPopupScreen(this)));
        m_frame->show();
    } else {
        m_frame->hide();
    }
}

bool ZVDateTimeEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The press is not consumed: the base filter's result lets it go on to the normal handling.
    if (watched == this && event->type() == QEvent::MouseButtonPress)
        popup();
    return QWidget::eventFilter(watched, event);
}
