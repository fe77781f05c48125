// The progress dialog of the Utils service. Its modal run goes through the
// modal seam; whatever ends the run (stop, cancel, Escape) also stops the
// animation, so no timer ticks on behind a hidden dialog.
#include "dkprogressbar.h"
#include "ui_dkprogressbar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScreen>
#include <QTextDocument>

#include "dkmodalseam.h"
#include "zvresources.h"

// Places, fits and animates a frameless waiting dialog and blocks its caller while the modal run
// lasts. start() sets the texts, fits the size, then positions, in that order because centring
// uses the fitted size; execRun() then enters the run. m_running admits one run at a time, so a
// nested start() only refreshes what is shown. The timer drives scrollState(), which knows nothing
// of the work waited for. stop() and finish() end the run by accepting, the cancel button by
// rejecting.
QPoint zvCentredPosition(const QSize& size, const QWidget* parent, const QWidget* self)
{
    QRect area;
    if (parent) {
        area = QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
    } else {
        const QScreen* screen = self ? self->screen() : nullptr;
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return QPoint(0, 0);
        // A parentless busy dialog would otherwise open on the primary
        // monitor while the user works on another one.
        QList<QRect> screens;
        for (const QScreen* s : QGuiApplication::screens())
            screens.append(s->geometry());
        const QWidget* active = QApplication::activeWindow();
        // A null rectangle selects the fallback, so with no active window, or this dialog itself
        // active, the geometry of its own screen is used.
        area = zvScreenOfWindow(screens, active && active != self ? active->frameGeometry() : QRect(),
                                screen->geometry());
    }
    // The area's origin counts on a second monitor: a 400 wide dialog on a 1920 wide screen
    // starting at x 1920 goes to 1920 + 760 = 2680.
    return QPoint(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

QRect zvScreenOfWindow(const QList<QRect>& screens, const QRect& window, const QRect& fallback)
{
    if (window.isNull())
        return fallback;
    for (const QRect& screen : screens)
        if (screen.contains(window.center()))
            return screen;
    return fallback;
}

QString DKProgressBar::chunkStyle()
{
    static const QString style = [] {
        QString text = QStringLiteral(
            "QProgressBar{ border: 1px solid rgb(16,135,209);background: rgba(248,248,255,180);border-radius: "
            "6px;}QProgressBar::chunk:enabled {border-radius: 4px;background: qlineargradient(x1:0, y1:0, x2:1,y2:0");
        // A hundred stops from 0 to 0.99, all in one colour; dividing by 100.0 keeps the fractions
        // an integer division would lose.
        for (int i = 0; i < 100; ++i)
            text += QStringLiteral(",stop:%1 rgb(49,136,232)").arg(i / 100.0);
        text += QStringLiteral(");}");
        return text;
    }();
    return style;
}

DKProgressBar::DKProgressBar(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DKProgressBar)
{
    zvInitResources();
    ui->setupUi(this);
    // The form's designed size, kept as the lower bound for every later fitToScreen().
    m_baseSize = size();
    ui->label_state->hide();
    ui->progressBar->setTextVisible(false);
    ui->progressBar->setValue(0);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    ui->progressBar->setStyleSheet(chunkStyle());
    m_value = 0;
    connect(&m_timer, &QTimer::timeout, this, &DKProgressBar::scrollState);
    installEventFilter(this);
}

DKProgressBar::~DKProgressBar()
{
    delete ui;
}

void DKProgressBar::start(const QString& title, const QString& content, QWidget* parent)
{
    setTexts(title, content);
    fitToScreen();
    move(zvCentredPosition(size(), parent, this));
    startScroll();
    if (m_running)
        return;
    execRun();
}

int DKProgressBar::execRun()
{
    // A second run is refused with -1, which neither accepting nor rejecting gives.
    if (m_running)
        return -1;
    startScroll();
    m_running = true;
    const int result = DKModalSeam::current()->runProgress(this);
    m_running = false;
    // Escape rejects the dialog without passing through stop() or the cancel slot, so the timer is
    // stopped here as well.
    m_timer.stop();
    return result;
}

void DKProgressBar::stop()
{
    m_timer.stop();
    finish(true);
}

// Accepts for either value; the flag only decides the state label's text.
void DKProgressBar::finish(bool success)
{
    if (success)
        ui->label_state->setText(QStringLiteral("success"));
    accept();
}

void DKProgressBar::fitToScreen()
{
    // The labels ask for their whole text: a long one made the dialog wider
    // than the screen, with the cancel button past its edge.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    QLabel* label = ui->label_content;
    const QString content = label->text();
    ensurePolished();
    // Nested layouts keep the sizes of the texts they last saw until
    // activated.
    layout()->activate();
    const int room = screen ? screen->availableGeometry().width() : 0;
    const int excess = m_baseSize.expandedTo(minimumSizeHint()).width() - room;
    if (screen && excess > 0) {
        const QFontMetrics metrics(label->font());
        // Takes the excess off the content's own width: a 2500 pixel text that makes the dialog
        // 2600 wide on a 1920 screen is 680 over and is cut to 1820.
        const int width = qMax(0, metrics.horizontalAdvance(content) - excess);
        label->setText(metrics.elidedText(content, Qt::ElideMiddle, width));
        // A file name from the machine: its markup is shown, not obeyed.
        label->setToolTip(Qt::convertFromPlainText(content));
        // The size hint below must see the shortened text.
        layout()->activate();
    }
    resize(m_baseSize.expandedTo(minimumSizeHint()));
}

void DKProgressBar::setTexts(const QString& title, const QString& content)
{
    ui->label_title->setText(title);
    ui->label_content->setText(content);
    // Drops the tooltip an earlier, shortened content may have left.
    ui->label_content->setToolTip(QString());
}

void DKProgressBar::setCancelVisible(bool visible)
{
    ui->btnCancel->setVisible(visible);
}

void DKProgressBar::setStateVisible(bool visible)
{
    ui->label_state->setVisible(visible);
}

void DKProgressBar::setStateText(const QString& text)
{
    ui->label_state->setText(text);
}

void DKProgressBar::startScroll()
{
    m_timer.start(50);
}

void DKProgressBar::showNonModal()
{
    show();
}

void DKProgressBar::moveToScreenCenter()
{
    move(zvCentredPosition(size(), nullptr, this));
}

void DKProgressBar::scrollState()
{
    // Runs 0, 5, up to 100 and back to 0, so a full bar stands for one tick. The value outlives a
    // run; the next one sweeps on from it.
    m_value = m_value < 100 ? m_value + 5 : 0;
    ui->progressBar->setValue(m_value);
}

void DKProgressBar::on_btnCancel_clicked()
{
    m_timer.stop();
    reject();
}

bool DKProgressBar::eventFilter(QObject* watched, QEvent* event)
{
    // Without a cancel button the keys that would close the dialog are swallowed. isVisibleTo()
    // asks whether the button itself was hidden, whether or not the dialog is showing.
    if (watched == this && !ui->btnCancel->isVisibleTo(this) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
