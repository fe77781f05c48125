/*
 * Shows a light pop-up with an hour and a minute wheel and reports the chosen time as text. The
 * wheels' signals write their part into m_time, setTime replaces it whole, and showEvent copies it
 * back to the wheels. Confirm emits m_time and cancel emits a bare signal; neither changes the
 * time held here.
 */
#include "zvtimewidget.h"
#include "ui_zvtimewidget.h"

#include "zvtimescrollwidget.h"

#include <QLocale>
#include <QPalette>

namespace {

const char* const kStyle =
    "QLabel#label_min,#label_hour{font-size:12pt;background:transparent;color:#363636;}"
    "QPushButton[type=\"confirm\"]{border:none;color:#0092FF;font-size:11pt;background:transparent;}"
    "QPushButton[type=\"confirm\"]:hover{color:rgba(0,146,255,0.6);}"
    "QPushButton[type=\"cancel\"]{border:none;color:#34445B;font-size:11pt;background:transparent;}"
    "QPushButton[type=\"cancel\"]:hover{color:rgba(52, 68, 91, 0.6);}";

} // namespace

ZVTimeWidget::ZVTimeWidget(QWidget* parent)
    : ZVFramelessWidget(parent)
    , ui(new Ui::ZVTimeWidget)
{
    ui->setupUi(this);
    // The texts are dark grey by the style sheet: the pop-up stays light
    // under any desktop scheme, or a dark one leaves them on dark.
    setPalette(QPalette(QColor(0xef, 0xef, 0xef)));
    setStyleSheet(QString::fromLatin1(kStyle));
    // The C locale keeps plain digits whatever the desktop's language, for example "09:05:37".
    connect(ui->btnConfirm, &QPushButton::clicked, this,
            [this] { emit sTime(QLocale::c().toString(m_time, QStringLiteral("HH:mm:ss"))); });
    connect(ui->btnCancel, &QPushButton::clicked, this, &ZVTimeWidget::sCancel);
    m_time = QTime::currentTime();
    ui->wdgHour->setRange(0, 23);
    ui->wdgHour->setValue(m_time.hour());
    ui->wdgMin->setRange(0, 59);
    ui->wdgMin->setValue(m_time.minute());
    // Connected after the first setValue calls, so these handlers see later changes only. Each
    // replaces one part and keeps the others: hour 9 on 14:05:37 gives 09:05:37, with the
    // milliseconds set to 0.
    connect(ui->wdgHour, &ZVTimeScrollWidget::sValueChanged, this,
            [this](int h) { m_time = QTime(h, m_time.minute(), m_time.second(), 0); });
    connect(ui->wdgMin, &ZVTimeScrollWidget::sValueChanged, this,
            [this](int m) { m_time = QTime(m_time.hour(), m, m_time.second(), 0); });
}

ZVTimeWidget::~ZVTimeWidget()
{
    delete ui;
}

// Leaves the wheels as they are; they take the new time at the next showEvent.
void ZVTimeWidget::setTime(const QTime& time)
{
    m_time = time.isValid() ? time : QTime::currentTime();
}

ZVTimeScrollWidget* ZVTimeWidget::hourWheel() const
{
    return ui->wdgHour;
}

ZVTimeScrollWidget* ZVTimeWidget::minuteWheel() const
{
    return ui->wdgMin;
}

void ZVTimeWidget::showEvent(QShowEvent* event)
{
    ui->stackedWidget->setCurrentWidget(ui->wdgCalendar);
    ui->wdgHour->setValue(m_time.hour());
    ui->wdgMin->setValue(m_time.minute());
    fitWheelCaption(ui->label_hour);
    fitWheelCaption(ui->label_min);
    ZVFramelessWidget::showEvent(event);
}
