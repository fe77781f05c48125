// The dashboard window: title band painting, the clock timer, the title
// settings and full screen. GUI thread only.
#include "zvoeepage.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>

#include <cmath>

#include "oeeclock.h"
#include "oeedialogs.h"
#include "oeerows.h"
#include "zvoeefontsizesettingpage.h"
#include "zvoeemainpage.h"

namespace zvoee {

namespace {
// Pixels between the title's line and a clock centred under it.
constexpr double kTitleClockGap = 6.0;

int sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Setting window flags takes the window down and puts it up again even when
// they come out as they were, and a window manager that sees the window go
// may drop the full-screen or maximised state asked for right after. The
// flags are set only when they change what the window has; a widget made
// with them shows what they become once the defaults are added.
void setWindowFlagsIfChanged(QWidget* window, Qt::WindowFlags flags)
{
    const QWidget probe(nullptr, flags);
    if (probe.windowFlags() != window->windowFlags())
        window->setWindowFlags(flags);
}
} // namespace

ZVOEEPage::ZVOEEPage(QWidget* parent)
    : QWidget(parent)
    , m_banner(QStringLiteral(":/image/oeetop.png"))
{
    m_savedFlags = windowFlags();
    setWindowTitle(tr("设备综合效率"));

    m_mainPage = new ZVOEEMainPage;
    connect(m_mainPage, &ZVOEEMainPage::sChangedTitleFontSize, this, &ZVOEEPage::changeTitleFontSize);
    connect(m_mainPage, &ZVOEEMainPage::sChangedDateTimeFontSize, this, &ZVOEEPage::changeDateTimeFontSize);
    connect(m_mainPage, &ZVOEEMainPage::sChangedDateTimeLocPos, this, &ZVOEEPage::changeDateTimeLocPos);
    connect(m_mainPage, &ZVOEEMainPage::sCheckFullScreen, this, &ZVOEEPage::toggleFullScreen);
    connect(m_mainPage, &ZVOEEMainPage::sSaveKeyAttr, this, &ZVOEEPage::sSaveKeyAttr);
    connect(m_mainPage, &ZVOEEMainPage::sQueryDateOEEData, this, &ZVOEEPage::sQueryDateOEEData);
    connect(m_mainPage, &ZVOEEMainPage::sSettingPageShow, this, &ZVOEEPage::sSettingPageShow);
    connect(m_mainPage, &ZVOEEMainPage::sPlanShutSettingPageShow, this, &ZVOEEPage::sPlanShutSettingPageShow);
    connect(m_mainPage, &ZVOEEMainPage::sPlanWorkTimeSettingPageShow, this, &ZVOEEPage::sPlanWorkTimeSettingPageShow);
    connect(m_mainPage, &ZVOEEMainPage::sTablePageShow, this, &ZVOEEPage::sTablePageShow);

    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, int(m_titleHeight), 0, 0);
    layout->addWidget(m_mainPage);
    setLayout(layout);

    m_clockTimerId = startTimer(1000, Qt::CoarseTimer);
}

ZVOEEPage::~ZVOEEPage() = default;

void ZVOEEPage::initDataSave(const QList<QVariant>& values)
{
    const OeeDisplaySettings s(values);
    m_topTitleFontSize = s.value(TopTitleFontSize);
    m_dateTimeFontSize = s.value(DateTimeFontSize);
    m_dateTimeLocPos = sign(s.whole(DateTimeLocPos));
    update();
    m_mainPage->initDataSave(values);
}

void ZVOEEPage::updateData()
{
    m_mainPage->updateData();
}

void ZVOEEPage::queryDateOEEDataResult(int type, const QList<QVariant>& rows, const QList<QVariant>& current,
    const QList<QVariant>& history)
{
    m_mainPage->queryDateOEEDataResult(type, rows, current, history);
}

void ZVOEEPage::updatePlanOutStopItems(const QStringList& names)
{
    m_mainPage->updatePlanOutStopItems(names);
}

double ZVOEEPage::titleHeightFor(int windowHeight)
{
    return windowHeight <= 1259 ? 126.0 : double(windowHeight / 10);
}

QRect ZVOEEPage::clockRect(double tw, double th) const
{
    const int w = width();
    if (m_dateTimeLocPos < 0)
        return QRect(20, 20, int(tw), int(th));
    if (m_dateTimeLocPos > 0)
        return QRect(int(w - 20 - tw), 20, int(tw), int(th));
    return QRect(int(w / 2.0 - tw / 2), int(m_titleHeight - th - 20), int(tw), int(th));
}

void ZVOEEPage::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_clockTimerId)
        update(clockBand());
}

QRect ZVOEEPage::clockBand() const
{
    // Only the clock moves; the docks below repaint themselves when their
    // figures change. A large clock font may reach below the title band.
    QFont font = this->font();
    font.setPointSizeF(qMax(1.0, m_dateTimeFontSize));
    const QFontMetricsF cm(font);
    const QRect clock = clockRect(cm.horizontalAdvance(QLocale::c().toString(oeeNow(), m_clockFormat)), cm.height());
    return QRect(0, 0, width(), qMax(int(std::ceil(m_titleHeight)), clock.bottom() + 1));
}

void ZVOEEPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    painter.fillRect(QRect(0, 0, w, h), m_bandColor);

    QFont font = painter.font();
    font.setPointSizeF(qMax(1.0, m_topTitleFontSize));
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QString title = tr("设备综合效率展示");
    QFontMetricsF fm(font);
    double tw = fm.horizontalAdvance(title);
    double th = fm.height();

    QLinearGradient gradient(0, 0, w, m_titleHeight);
    gradient.setColorAt(0.0, m_bandColor);
    gradient.setColorAt(0.5, m_middleColor);
    gradient.setColorAt(1.0, m_bandColor);
    painter.fillRect(QRect(0, 0, w, h), gradient);

    const QString clock = QLocale::c().toString(oeeNow(), m_clockFormat);
    QFont clockFont = font;
    clockFont.setPointSizeF(qMax(1.0, m_dateTimeFontSize));
    const QFontMetricsF cm(clockFont);
    const QRect clockAt = clockRect(cm.horizontalAdvance(clock), cm.height());
    // The title stands a little above the band's middle; a clock centred
    // under it would touch its lower edge, so the title then rises above
    // the clock (never above the band's top).
    double titleTop = m_titleHeight / 2 - th / 2 - 10;
    if (m_dateTimeLocPos == 0)
        titleTop = qMax(0.0, qMin(titleTop, clockAt.top() - th - kTitleClockGap));
    painter.drawText(QRectF(w / 2.0 - tw / 2, titleTop, tw, th), Qt::AlignCenter, title);
    painter.drawPixmap(QRect(0, 0, w, int(m_titleHeight)), m_banner);

    painter.setFont(clockFont);
    painter.drawText(clockAt, Qt::AlignCenter, clock);
}

void ZVOEEPage::resizeEvent(QResizeEvent* event)
{
    m_titleHeight = titleHeightFor(event->size().height());
    if (layout())
        layout()->setContentsMargins(0, int(m_titleHeight), 0, 0);
    QWidget::resizeEvent(event);
}

void ZVOEEPage::contextMenuEvent(QContextMenuEvent* event)
{
    m_mainPage->showContextMenu(event->globalPos());
}

// The window also leaves full screen without the menu: the host's show()
// maximises it, and so may the window manager. The menu words its entry
// after the state the window is really in.
void ZVOEEPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && m_mainPage)
        m_mainPage->setFullScreenFlag(isFullScreen());
    // The band's title is taken at every paint; the base handling below
    // hands the event on to the docks and views and repaints.
    if (event->type() == QEvent::LanguageChange)
        setWindowTitle(tr("设备综合效率"));
    QWidget::changeEvent(event);
}

bool ZVOEEPage::askFontSize(const QString& title, double* size)
{
    ZVOEEFontSizeSettingPage dialog;
    dialog.setWindowTitle(title);
    dialog.setMinimum(kOeeSmallestFontSize);
    dialog.setValue(int(*size));
    if (runOeeDialog(dialog) != QDialog::Accepted || !dialog.isAcceptable())
        return false;
    *size = dialog.value();
    return true;
}

void ZVOEEPage::changeTitleFontSize(const QString& title)
{
    if (!askFontSize(title, &m_topTitleFontSize))
        return;
    emit sSaveKeyAttr(QStringLiteral("topTitleFontSize"), QString::number(m_topTitleFontSize, 'g', 6));
    update();
}

void ZVOEEPage::changeDateTimeFontSize(const QString& title)
{
    if (!askFontSize(title, &m_dateTimeFontSize))
        return;
    emit sSaveKeyAttr(QStringLiteral("dateTimeFontSize"), QString::number(m_dateTimeFontSize, 'g', 6));
    update();
}

void ZVOEEPage::changeDateTimeLocPos(int pos)
{
    m_dateTimeLocPos = sign(pos);
    update();
    emit sSaveKeyAttr(QStringLiteral("dateTimeLocPos"), QString::number(pos));
}

void ZVOEEPage::toggleFullScreen()
{
    if (isFullScreen()) {
        setWindowFlagsIfChanged(this, m_savedFlags);
        showMaximized();
    } else {
        setWindowFlagsIfChanged(this, Qt::Window);
        showFullScreen();
    }
    m_mainPage->setFullScreenFlag(isFullScreen());
}

} // namespace zvoee
