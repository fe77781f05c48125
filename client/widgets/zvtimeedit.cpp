/*
 * Keeps a time as the text of a line edit, filled by typing or from a pop-up that holds a
 * ZVTimeWidget. A press reaches eventFilter, popup() shows the frame, and the widget's sTime
 * signal writes the chosen time into the text and calls popup() again to hide it. Changes of the
 * text go out as sTimeChanged, and time() parses the text afresh. The free functions work out the
 * pop-up's place and width.
 */
#include "zvtimeedit.h"
#include "ui_zvtimeedit.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QLocale>
#include <QRegExpValidator>
#include <QScreen>

#include "zvresources.h"
#include "zvtextentry.h"
#include "zvtimewidget.h"

QPoint zvPopupPosition(const QPoint& topLeft, int fieldHeight, const QSize& popup, const QRect& screen)
{
    int x = topLeft.x();
    int y = topLeft.y() + fieldHeight + 5;
    if (screen.isEmpty())
        return QPoint(x, y);
    // The screen's own origin counts: screens need not start at 0.
    const int bottom = screen.y() + screen.height();
    if (y + popup.height() > bottom) {
        // On a screen 1080 high, a field 30 high at y = 1000 would put a 260 high pop-up at 1035,
        // ending at 1295; it goes above instead, to 735.
        y = topLeft.y() - popup.height() - 5;
        // Cut at the top, the calendar would lose its month and year
        // header; covering the field loses nothing.
        if (y < screen.y())
            y = qMax(screen.y(), bottom - popup.height());
    }
    // A pop-up wider than its field may pass the right edge.
    const int right = screen.x() + screen.width();
    if (x + popup.width() > right)
        x = qMax(screen.x(), right - popup.width());
    return QPoint(x, y);
}

int zvPopupWidth(int fieldWidth, const QWidget* content)
{
    // A narrower container would cut the content at its right edge (the
    // minute wheel, the confirm button, the calendar's last column).
    const int least = content->minimumWidth() > 0 ? content->minimumWidth() : content->minimumSizeHint().width();
    return qMax(fieldWidth, least);
}

QRect zvPopupScreen(const QWidget* field)
{
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = field->screen();
    return screen ? screen->geometry() : QRect();
}

QTime ZVTimeEdit::parseTime(const QString& text)
{
    const QTime time = QTime::fromString(text, QStringLiteral("HH:mm"));
    // Takes an hour without a leading zero, as in "9:05"; text that fits neither format gives an
    // invalid time.
    return time.isValid() ? time : QTime::fromString(text, QStringLiteral("H:mm"));
}

ZVTimeEdit::ZVTimeEdit(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZVTimeEdit)
{
    zvInitResources();
    ui->setupUi(this);
    // Has no parent only until layout->addWidget hands it to m_frame, a child of this widget; so
    // the destructor need delete only ui.
    m_widget = new ZVTimeWidget(nullptr);
    m_widget->setMinimumHeight(92);
    m_widget->setMinimumWidth(150);
    m_widget->setTime(QTime::currentTime());

    ui->lineEdit->addAction(QIcon(QStringLiteral(":/image/images/datetimeicon/calendar.png")),
                            QLineEdit::TrailingPosition);
    // Lets presses on the text fall through to this widget, whose event filter opens the pop-up.
    ui->lineEdit->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_frame = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
    m_frame->hide();
    auto* layout = new QHBoxLayout(m_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_widget);

    installEventFilter(this);
    ui->lineEdit->setStyleSheet(
        QStringLiteral("border-radius:10px;border:1px solid black;padding-left:5px; "
                       "padding-right:5px;padding-top:5px;padding-bottom:5px;background:transparent;"));

    connect(m_widget, &ZVTimeWidget::sCancel, this, &ZVTimeEdit::popup);
    connect(m_widget, &ZVTimeWidget::sTime, this, [this](const QString& text) {
        // The seconds are dropped: "09:05:30" becomes "09:05". The C locale keeps the digits
        // ASCII, as the validator's pattern expects.
        ui->lineEdit->setText(
            QLocale::c().toString(QTime::fromString(text, QStringLiteral("HH:mm:ss")), QStringLiteral("HH:mm")));
        popup();
    });
    connect(ui->lineEdit, &QLineEdit::textChanged, this, &ZVTimeEdit::sTimeChanged);
    ui->lineEdit->setValidator(new ZVHalfWidthRegExpValidator(
        QRegExp(QStringLiteral("([01]?[0-9]|2[0-3]):[0-5][0-9]"), Qt::CaseSensitive), ui->lineEdit));
}

ZVTimeEdit::~ZVTimeEdit()
{
    delete ui;
}

QLineEdit* ZVTimeEdit::lineEdit() const
{
    return ui->lineEdit;
}

QTime ZVTimeEdit::time() const
{
    return parseTime(ui->lineEdit->text());
}

void ZVTimeEdit::setTime(const QTime& time)
{
    ui->lineEdit->clearFocus();
    ui->lineEdit->setText(QLocale::c().toString(time, QStringLiteral("HH:mm")));
    m_widget->setTime(time);
}

void ZVTimeEdit::fixPopupHeight()
{
    m_frame->setFixedHeight(260);
}

void ZVTimeEdit::popup()
{
    m_frame->setFixedWidth(zvPopupWidth(width(), m_widget));
    if (m_frame->isHidden()) {
        // The height is set before the move, as the position is worked out from the frame's size.
        m_frame->setFixedHeight(260);
        m_frame->move(zvPopupPosition(mapToGlobal(QPoint(0, 0)), height(), m_frame->size(), zvPopupScreen(this)));
        m_frame->show();
    } else {
        m_frame->hide();
    }
}

bool ZVTimeEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this) {
        if (event->type() == QEvent::MouseButtonPress) {
            popup();
            // The line edit gets no mouse events, so a click cannot focus it by itself.
            ui->lineEdit->setFocus(Qt::OtherFocusReason);
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // Hides outright rather than toggling, as the first press of the double-click has
            // already gone through popup().
            m_frame->hide();
            ui->lineEdit->setFocus(Qt::OtherFocusReason);
        }
    }
    return QWidget::eventFilter(watched, event);
}
