#include "zvworkshopmanagepage.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>

#include <cmath>

#include "workshopclock.h"
#include "zvworkshopmanagemainpage.h"

namespace zvworkshop {

namespace {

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

ZVWorkshopManagePage::ZVWorkshopManagePage(QWidget* parent)
    : QWidget(parent)
{
    m_savedFlags = windowFlags();
    m_banner = QPixmap(QStringLiteral(":/image/top.png"));
    m_currentDay = QLocale::c().toString(WorkshopClock::today(), m_dayFormat);
    setWindowTitle(tr("车间管理看板"));

    m_mainPage = new ZVWorkshopManageMainPage(nullptr);
    connect(m_mainPage, &ZVWorkshopManageMainPage::sQueryDatePlan, this, &ZVWorkshopManagePage::sQueryDatePlan);
    connect(m_mainPage, &ZVWorkshopManageMainPage::sAddDatePlan, this, &ZVWorkshopManagePage::sAddDatePlan);
    connect(m_mainPage, &ZVWorkshopManageMainPage::sEditDatePlan, this, &ZVWorkshopManagePage::sEditDatePlan);
    connect(m_mainPage, &ZVWorkshopManageMainPage::sDelDatePlan, this, &ZVWorkshopManagePage::sDelDatePlan);
    connect(m_mainPage, &ZVWorkshopManageMainPage::sPlanStopSettingShow, this,
            &ZVWorkshopManagePage::sPlanStopSettingShow);
    connect(m_mainPage, &ZVWorkshopManageMainPage::sPlanWorkTimeSettingShow, this,
            &ZVWorkshopManagePage::sPlanWorkTimeSettingShow);
    connect(m_mainPage, &ZVWorkshopManageMainPage::sChangedDateTimeLocPos, this, [this](int pos) {
        if (pos < 0)
            setDateTimeLocLeft();
        else if (pos > 0)
            setDateTimeLocRight();
    });
    connect(m_mainPage, &ZVWorkshopManageMainPage::sCheckFullScreen, this, &ZVWorkshopManagePage::toggleFullScreen);
    connect(m_mainPage, &ZVWorkshopManageMainPage::sRowsOfAnotherDay, this, &ZVWorkshopManagePage::sUpdateDateInit);

    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, int(m_titleHeight), 0, 0);
    layout->addWidget(m_mainPage);
    setLayout(layout);

    m_timerId = startTimer(1000, Qt::CoarseTimer);
}

void ZVWorkshopManagePage::initDatas(const QVariantList& planData, const QVariantList& macInfo,
                                     const QVariantList& shutRows, const QString& workBegin, const QString& workEnd,
                                     double workMinutes)
{
    flushReports();
    if (m_mainPage)
        m_mainPage->initDatas(planData, macInfo, shutRows, workBegin, workEnd, workMinutes);
}

void ZVWorkshopManagePage::updateMacState(const QString& uuid, int workState, const QString& macName)
{
    // A state touches its own machine only: its waiting report goes first,
    // the others keep their turn. Handing on every waiting report here held
    // the window for seconds whenever a state came in a burst of reports.
    flushReportOf(uuid);
    if (m_mainPage)
        m_mainPage->updateMacState(uuid, workState, macName);
}

void ZVWorkshopManagePage::updateMacProcess(const QString& uuid, const QVariantList& values)
{
    if (!m_reports.contains(uuid))
        m_reportOrder.append(uuid);
    m_reports.insert(uuid, values);
    if (!m_reportTimer.isActive())
        m_reportTimer.start(0, this);
}

void ZVWorkshopManagePage::handOn(const QString& uuid)
{
    const QVariantList values = m_reports.take(uuid);
    if (m_mainPage)
        m_mainPage->updateMacProcess(uuid, values);
}

void ZVWorkshopManagePage::flushReports()
{
    while (!m_reportOrder.isEmpty())
        handOn(m_reportOrder.takeFirst());
    m_reportTimer.stop();
}

void ZVWorkshopManagePage::flushReportOf(const QString& uuid)
{
    if (!m_reportOrder.removeOne(uuid))
        return;
    if (m_reportOrder.isEmpty())
        m_reportTimer.stop();
    handOn(uuid);
}

void ZVWorkshopManagePage::updateLv1Name(const QString& oldName, const QString& newName)
{
    flushReports();
    if (m_mainPage)
        m_mainPage->updateLv1Name(oldName, newName);
}

void ZVWorkshopManagePage::updateWorkTimeData(const QString& workBegin, const QString& workEnd, int workMinutes)
{
    flushReports();
    if (m_mainPage)
        m_mainPage->updateWorkTimeData(workBegin, workEnd, workMinutes);
}

void ZVWorkshopManagePage::queryDatePlan(const QString& date, const QVariantList& rows)
{
    flushReports();
    if (m_mainPage)
        m_mainPage->queryDatePlan(date, rows);
}

// The module's texts are in the host's catalogue: the title is taken again
// here, the band paints it anew, and the main page and its docks follow the
// same event on their own.
void ZVWorkshopManagePage::retranslateUi()
{
    setWindowTitle(tr("车间管理看板"));
    update();
}

void ZVWorkshopManagePage::setDateTimeLocLeft()
{
    m_dateTimeLocPos = -1;
    update();
}

void ZVWorkshopManagePage::setDateTimeLocRight()
{
    m_dateTimeLocPos = 1;
    update();
}

int ZVWorkshopManagePage::titleHeightFor(int windowHeight)
{
    return windowHeight > 979 ? windowHeight / 10 : 98;
}

QRect ZVWorkshopManagePage::clockBand() const
{
    // Only the clock moves; the table and the charts below repaint
    // themselves when their figures change. A large clock font may reach
    // below the title band.
    int bottom = int(std::ceil(m_titleHeight));
    if (m_dateTimeLocPos != 0) {
        QFont font = this->font();
        font.setPointSizeF(m_dateTimeFontSize);
        bottom = qMax(bottom, 20 + int(std::ceil(QFontMetricsF(font).height())));
    }
    return QRect(0, 0, width(), bottom);
}

void ZVWorkshopManagePage::tick()
{
    update(clockBand());
    // Any change of the day text counts, a clock set back included; a
    // daylight-saving jump within the day changes nothing.
    const QString day = QLocale::c().toString(WorkshopClock::today(), m_dayFormat);
    if (day != m_currentDay) {
        m_currentDay = day;
        if (m_mainPage)
            m_mainPage->noteStartDataAsked();
        emit sUpdateDateInit();
    }
    if (m_mainPage) {
        m_mainPage->updateMacStateCount();
        m_mainPage->followClock();
    }
}

void ZVWorkshopManagePage::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId) {
        tick();
    } else if (event->timerId() == m_reportTimer.timerId()) {
        QElapsedTimer spent;
        spent.start();
        while (!m_reportOrder.isEmpty() && spent.elapsed() < kReportBudgetMs)
            handOn(m_reportOrder.takeFirst());
        if (m_reportOrder.isEmpty())
            m_reportTimer.stop();
    }
}

void ZVWorkshopManagePage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    p.fillRect(rect(), m_bandColor);

    QFont font = p.font();
    font.setPointSizeF(m_topTitleFontSize);
    p.setFont(font);
    p.setPen(Qt::white);
    const QString title = tr("车间管理看板");
    const QFontMetricsF fm(font);
    const double tw = fm.horizontalAdvance(title);
    const double th = fm.height();

    QLinearGradient gradient(0, 0, w, m_titleHeight);
    gradient.setColorAt(0.0, m_bandColor);
    gradient.setColorAt(0.5, m_middleColor);
    gradient.setColorAt(1.0, m_bandColor);
    p.fillRect(rect(), gradient);
    p.drawText(QRectF(w / 2.0 - tw / 2, m_titleHeight / 2 - th / 2 - 10, tw, th), Qt::AlignCenter, title);
    p.drawPixmap(QRect(0, 0, w, int(m_titleHeight)), m_banner);

    if (m_dateTimeLocPos == 0)
        return;
    const QString clock = QLocale::c().toString(WorkshopClock::now(), m_clockFormat);
    font.setPointSizeF(m_dateTimeFontSize);
    p.setFont(font);
    const QFontMetricsF cm(font);
    const double advance = cm.horizontalAdvance(clock);
    const QRect box = m_dateTimeLocPos < 0 ? QRect(20, 20, int(advance), int(cm.height()))
                                           : QRect(int(w - 20 - advance), 20, int(advance), int(cm.height()));
    p.drawText(box, Qt::AlignCenter, clock);
}

void ZVWorkshopManagePage::resizeEvent(QResizeEvent* event)
{
    m_titleHeight = titleHeightFor(event->size().height());
    if (QLayout* l = layout())
        l->setContentsMargins(0, int(m_titleHeight), 0, 0);
    QWidget::resizeEvent(event);
}

void ZVWorkshopManagePage::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_mainPage)
        m_mainPage->contextMenuEvent(event);
}

// The window also leaves full screen without the menu: the host's show()
// maximises it (at the next session, too), and so may the window manager.
// The menu words its entry after the state the window is really in.
void ZVWorkshopManagePage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && m_mainPage)
        m_mainPage->setFullScreenFlag(isFullScreen());
    else if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void ZVWorkshopManagePage::toggleFullScreen()
{
    if (isFullScreen()) {
        setWindowFlagsIfChanged(this, m_savedFlags);
        showMaximized();
    } else {
        setWindowFlagsIfChanged(this, Qt::Window);
        showFullScreen();
    }
    if (m_mainPage)
        m_mainPage->setFullScreenFlag(isFullScreen());
}

} // namespace zvworkshop
