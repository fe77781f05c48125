// The machine day page. Counters keep their state in their labels' texts
// (plus two dynamic properties: the plan count and the run periods), so a
// push adds to what is shown. Sums of peer values are 64-bit and saturate.
// Answers apply only to the shown machine and day; processing records of
// any day still reach the statistics view, which applies its own key.
#include "zvmacpage.h"

#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "qdealcenter.h"
#include "ui_zvmacpage.h"
#include "zvmacchartsupport.h"
#include "zvmacclock.h"

namespace {

const char kDateFormat[] = "yyyy-MM-dd";
// Records taken per idle turn from a long day: a day of ten thousand would
// keep the GUI thread for one long stretch.
const int kRecordSlice = 2500;
const char kPlanCount[] = "count";
const char kRunPeriods[] = "runtime";

int labelNumber(const QLabel* label)
{
    return label->text().toInt(); // not a number: 0
}

int labelSeconds(const QLabel* label)
{
    const QTime t = QTime::fromString(label->text(), QStringLiteral("HH:mm:ss"));
    return t.isValid() ? QTime(0, 0).secsTo(t) : 0;
}

QString dayKey(const QString& uuid, const QString& date)
{
    return uuid + QLatin1Char('\n') + date;
}

} // namespace

QTimer* ZVMacPage::rolloverTimer()
{
    static QTimer* timer = [] {
        auto* t = new QTimer; // lives as long as the program
        t->setInterval(300000);
        return t;
    }();
    return timer;
}

ZVMacPage::ZVMacPage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZVMacPage)
{
    ui->setupUi(this);
    // Date-only fields hold a calendar day. In local time a day whose
    // midnight the clocks skip (where summer time starts at 00:00) has no
    // value for the field: it could neither show that day nor step over it.
    ui->dateEdit->setTimeSpec(Qt::UTC);
    ui->dateEdit->setDate(zvmacclock::today());
    connect(ui->dateEdit, &QDateEdit::dateChanged, this, &ZVMacPage::dateEditChanged);

    // Each page remembers the day it was made on, so one made just before
    // midnight still moves on at the first tick after it.
    m_rolloverDate = zvmacclock::today();
    QTimer* timer = rolloverTimer();
    connect(timer, &QTimer::timeout, this, &ZVMacPage::refreshConstructDate);
    timer->start(300000);

    ui->splitter->setStyleSheet(QStringLiteral("QSplitter::handle{background-color:gray}"));
    ui->splitter->setHandleWidth(1);
    // The run-time chart needs less room than the four labelled columns.
    ui->splitter->setStretchFactor(0, 2);
    ui->splitter->setStretchFactor(1, 3);

    QDealCenter* dealer = QDealCenter::instance();
    connect(dealer, &QDealCenter::sGetMacPageRuntimeByDateResult, this, &ZVMacPage::getMacPageRuntimeByDateResult);
    connect(dealer, &QDealCenter::sGetMacPageAbnByDateResult, this, &ZVMacPage::getMacPageAbnByDateResult);
    connect(dealer, &QDealCenter::sGetMacPageAlarmByDateResult, this, &ZVMacPage::getMacPageAlarmByDateResult);
    connect(dealer, &QDealCenter::sGetMacPageProcessByDateResult, this, &ZVMacPage::getMacPageProcessByDateResult);
    connect(dealer, &QDealCenter::sUpdateProcess, this, &ZVMacPage::updateProcess);
    connect(dealer, &QDealCenter::sUpdateMacPlan, this, &ZVMacPage::updateMacPlan);
    connect(dealer, &QDealCenter::sUpdateAxisSpeed, this, &ZVMacPage::onUpdateAxisSpeed);
    connect(dealer, &QDealCenter::sUpdateBaseLineInfo, this, &ZVMacPage::onUpdateBaseLineInfo);
    connect(dealer, &QDealCenter::sDeleteMacResult, this, &ZVMacPage::onDeleteMacResult);
    connect(dealer, &QDealCenter::sUpdateMacState, this, &ZVMacPage::onUpdateMacState);
    connect(dealer, &QDealCenter::sRemoveLv1GroupResult, this, &ZVMacPage::onMachineMayBeGone);
    connect(dealer, &QDealCenter::sRemoveLv2GroupResult, this, &ZVMacPage::onMachineMayBeGone);

    m_backlogTimer = new QTimer(this);
    m_backlogTimer->setInterval(0);
    connect(m_backlogTimer, &QTimer::timeout, this, &ZVMacPage::runBacklog);
}

ZVMacPage::~ZVMacPage()
{
    delete ui;
}

QString ZVMacPage::shownDate() const
{
    // The date itself, not the edit's text, whose format is translatable.
    return QLocale::c().toString(ui->dateEdit->date(), QLatin1String(kDateFormat));
}

bool ZVMacPage::isShownDay(const QString& id, const QString& date) const
{
    return id == uuid && date == shownDate();
}

void ZVMacPage::setCurrentMac(const QString& id, const QString& name)
{
    if (uuid != id)
        uuid = id;
    if (macName != name)
        macName = name;
}

void ZVMacPage::refresh()
{
    const QString date = shownDate();
    ui->page_style2->setMacDate(uuid, date);
    ui->label_macName->setText(macName);
    if (uuid.isEmpty()) {
        // No machine: the session has ended (its answers never come) or
        // the machine has gone.
        m_dueAnswers.clear();
        m_staleAbnormal = 0;
        m_staleAlarms = 0;
        return;
    }
    resetData();
    DueAnswers& due = m_dueAnswers[dayKey(uuid, date)];
    m_staleAbnormal = due.abnormal++;
    m_staleAlarms = due.alarms++;
    QDealCenter::instance()->getMacData(QString(), uuid, date);
}

bool ZVMacPage::takeDayAnswer(int DueAnswers::*kind, int* stale, const QString& id, const QString& date)
{
    const bool shown = isShownDay(id, date);
    const auto due = m_dueAnswers.find(dayKey(id, date));
    if (due == m_dueAnswers.end())
        return shown; // a push
    int& count = (*due).*kind;
    if (count == 0)
        return shown; // a push
    --count;
    if (due->abnormal == 0 && due->alarms == 0)
        m_dueAnswers.erase(due);
    if (shown && *stale > 0) {
        --*stale;
        return false;
    }
    return shown;
}

void ZVMacPage::resetData()
{
    m_backlog.clear();
    m_backlogTimer->stop();
    m_dayRecordsTaken = false;
    m_pushedBeforeDay.clear();
    ui->cv_process->clearChart();
    ui->cv_runtime->clearChart();
    ui->cv_processAbn->clearChart();
    m_shownReasons.clear();
    ui->label_totalProcess->setText(QStringLiteral("0"));
    ui->label_planRate->setText(QStringLiteral("0%(0/0)"));
    ui->label_planRate->setProperty(kPlanCount, 0);
    ui->label_processTime->setText(QStringLiteral("00:00:00"));
    ui->label_runTime->setText(QStringLiteral("00:00:00"));
    ui->label_runTime->setProperty(kRunPeriods, QVariant::fromValue(MapStringInt()));
    ui->label_speed->setText(QStringLiteral("0"));
    ui->label_curBobbinThread->setText(QStringLiteral("0"));
    ui->label_totalBobbinThread->setText(QStringLiteral("0"));
    ui->page_style2->resetCharts();
}

struct ZVMacPage::RecordBatch {
    WorkLogList list;
    bool live = false;
    int next = 0;
    // Pieces and time per file, in the order the files came: the area
    // chart takes one value per file and column, one redraw per column.
    QHash<QString, int> fileIndex;
    QVector<QPair<QString, int>> pieces, times;
};

void ZVMacPage::addRecords(const WorkLogList& list, bool live)
{
    // Records taken now would overtake those still waiting in the backlog.
    if (list.size() > kRecordSlice || !m_backlog.isEmpty()) {
        takeLater(list, live);
        return;
    }
    RecordBatch batch;
    batch.list = list;
    batch.live = live;
    takeRecords(batch, list.size());
}

bool ZVMacPage::takeRecords(RecordBatch& batch, int max)
{
    int count = labelNumber(ui->label_totalProcess);
    qint64 seconds = labelSeconds(ui->label_processTime);
    if (batch.next == 0)
        ui->cv_process->reserveRecords(batch.list.size());
    const int end = batch.list.size() - batch.next > max ? batch.next + max : batch.list.size();
    for (; batch.next < end; ++batch.next) {
        const work_log& w = batch.list.at(batch.next);
        seconds += w.seconds;
        count = zvmac::saturatingAdd(count, w.count);
        ui->cv_process->addProcess(w.fileName, w.startTime, w.count, w.seconds);
        auto known = batch.fileIndex.constFind(w.fileName);
        if (known == batch.fileIndex.constEnd()) {
            known = batch.fileIndex.insert(w.fileName, batch.pieces.size());
            batch.pieces.append(qMakePair(w.fileName, 0));
            batch.times.append(qMakePair(w.fileName, 0));
        }
        int& p = batch.pieces[*known].second;
        p = zvmac::saturatingAdd(p, w.count);
        int& t = batch.times[*known].second;
        t = zvmac::saturatingAdd(t, w.seconds);
    }
    ui->label_totalProcess->setText(QString::number(count));
    ui->label_processTime->setText(zvmac::timeOfDay(seconds));
    if (batch.next < batch.list.size())
        return false;
    ui->cv_processAbn->addSeriesValues(0, batch.pieces);
    ui->cv_processAbn->addSeriesValues(1, batch.times);
    ui->cv_process->showLatest();
    if (batch.live)
        countPlanRate(count, ui->label_planRate->property(kPlanCount).toInt());
    return true;
}

void ZVMacPage::takeLater(const WorkLogList& list, bool live)
{
    auto batch = std::make_shared<RecordBatch>();
    batch->list = list;
    batch->live = live;
    m_backlog.append([this, batch] { return takeRecords(*batch, kRecordSlice); });
    m_backlogTimer->start();
}

void ZVMacPage::runBacklog()
{
    // One step per turn: a slice of records, or a push that waited.
    if (!m_backlog.isEmpty() && m_backlog.first()())
        m_backlog.removeFirst();
    if (m_backlog.isEmpty())
        m_backlogTimer->stop();
}

WorkLogList ZVMacPage::withoutPushedRuns(const WorkLogList& day)
{
    if (m_pushedBeforeDay.isEmpty())
        return day;
    WorkLogList kept;
    kept.reserve(day.size());
    for (const work_log& w : day) {
        auto pushed = m_pushedBeforeDay.find(w.startTime);
        if (pushed != m_pushedBeforeDay.end()) {
            QList<work_log>& runs = *pushed;
            const auto same = std::find_if(runs.begin(), runs.end(), [&](const work_log& p) {
                return p.fileName == w.fileName && p.count == w.count && p.seconds == w.seconds;
            });
            if (same != runs.end()) {
                runs.erase(same); // each push stands for one record only
                continue;
            }
        }
        kept.append(w);
    }
    m_pushedBeforeDay.clear();
    return kept;
}

void ZVMacPage::getMacPageProcessByDateResult(QString id, QString date, WorkLogList ltWorkLog)
{
    if (isShownDay(id, date)) {
        if (m_dayRecordsTaken)
            return;
        m_dayRecordsTaken = true;
        ltWorkLog = withoutPushedRuns(ltWorkLog);
        addRecords(ltWorkLog, false);
    }
    ui->page_style2->addWorkLogs(id, date, ltWorkLog);
}

void ZVMacPage::updateProcess(QString id, QString, QString date, WorkLogList workLogList)
{
    if (id.isEmpty())
        return;
    if (isShownDay(id, date)) {
        if (!m_dayRecordsTaken)
            for (const work_log& w : qAsConst(workLogList))
                m_pushedBeforeDay[w.startTime].append(w);
        addRecords(workLogList, true);
    }
    ui->page_style2->addWorkLogs(id, date, workLogList);
}

void ZVMacPage::updateMacPlan(QString id, QString date, int count)
{
    if (!isShownDay(id, date))
        return;
    // Over the whole day's pieces: after the records still to be taken.
    if (!m_backlog.isEmpty()) {
        m_backlog.append([this, count] {
            countPlanRate(labelNumber(ui->label_totalProcess), count);
            return true;
        });
        return;
    }
    countPlanRate(labelNumber(ui->label_totalProcess), count);
}

void ZVMacPage::countPlanRate(int processCount, int planCount)
{
    const qint64 rate = planCount == 0 ? 0 : qint64(processCount) * 100 / planCount;
    ui->label_planRate->setText(tr("%1%(%2/%3)")
                                    .arg(double(zvmac::clampToInt(rate)), 0, 'g', 6)
                                    .arg(processCount)
                                    .arg(planCount));
    ui->label_planRate->setProperty(kPlanCount, planCount);
}

void ZVMacPage::getMacPageRuntimeByDateResult(QString id, QString date, QMap<QString, int> mapRuntime)
{
    if (!isShownDay(id, date))
        return;
    ui->cv_runtime->setRuntimeData(mapRuntime);
    MapStringInt stored = ui->label_runTime->property(kRunPeriods).value<MapStringInt>();
    for (auto it = mapRuntime.cbegin(); it != mapRuntime.cend(); ++it)
        stored.insert(it.key(), it.value());
    qint64 total = 0;
    for (int seconds : qAsConst(stored))
        total += seconds;
    ui->label_runTime->setText(zvmac::runTimeText(total, tr("%1(+%2)")));
    ui->label_runTime->setProperty(kRunPeriods, QVariant::fromValue(stored));
}

void ZVMacPage::getMacPageAlarmByDateResult(QString id, QString date, QMap<QString, int> mapAlarm)
{
    if (!takeDayAnswer(&DueAnswers::alarms, &m_staleAlarms, id, date))
        return;
    QVector<QPair<QString, int>> alarms;
    for (auto it = mapAlarm.cbegin(); it != mapAlarm.cend(); ++it)
        alarms.append(qMakePair(it.key(), it.value()));
    ui->cv_processAbn->addSeriesValues(2, alarms);
}

QString ZVMacPage::reasonName(int kind, int sub)
{
    // Translated at each use, so a language switch reaches the next day too.
    if (kind == 100) {
        switch (sub) {
        case 1: return tr("离岗");
        case 2: return tr("换料");
        default: break;
        }
    } else if (kind == 2) {
        switch (sub) {
        case 1: return tr("抛线");
        case 2: return tr("跳针");
        case 3: return tr("球线");
        case 4: return tr("尺寸");
        default: break;
        }
    } else {
        switch (kind) {
        case 1: return tr("设备故障");
        case 2: return tr("品质不良");
        case 3: return tr("等待模板");
        case 4: return tr("等待物料");
        case 5: return tr("换线调试");
        case 6: return tr("断针");
        case 7: return tr("其他");
        default: break;
        }
    }
    return tr("原因%1-%2").arg(kind).arg(sub);
}

void ZVMacPage::getMacPageAbnByDateResult(QString id, QString date, QMap<int, int> mapAbn)
{
    if (!takeDayAnswer(&DueAnswers::abnormal, &m_staleAbnormal, id, date))
        return;
    QVector<QPair<QString, int>> stops, seconds;
    for (auto it = mapAbn.cbegin(); it != mapAbn.cend(); ++it) {
        const quint32 key = quint32(it.key());
        const int kind = int(key & 0xff);
        const int sub = int((key >> 8) & 0xff);
        const int times = int(key >> 16);
        const QString name = reasonName(kind, sub);
        m_shownReasons.insert(kind | sub << 8, name);
        stops.append(qMakePair(name, times));
        seconds.append(qMakePair(name, it.value()));
    }
    ui->cv_processAbn->addSeriesValues(2, stops);
    ui->cv_processAbn->addSeriesValues(3, seconds);
}

void ZVMacPage::onUpdateAxisSpeed(const QString& id, int speed)
{
    if (id != uuid)
        return;
    const QString text = QString::number(speed);
    if (ui->label_speed->text() != text)
        ui->label_speed->setText(text);
}

void ZVMacPage::onUpdateBaseLineInfo(const QString& id, int total, int used)
{
    if (id != uuid)
        return;
    if (labelNumber(ui->label_curBobbinThread) != used)
        ui->label_curBobbinThread->setText(QString::number(used));
    if (labelNumber(ui->label_totalBobbinThread) != total)
        ui->label_totalBobbinThread->setText(QString::number(total));
}

void ZVMacPage::onDeleteMacResult(bool result, const QStringList& uuids)
{
    if (!result || uuid.isEmpty() || !uuids.contains(uuid))
        return;
    resetData();
    uuid.clear();
    macName.clear();
}

void ZVMacPage::onMachineMayBeGone()
{
    // The dispatcher has dropped the group's machines before it says so.
    if (!uuid.isEmpty() && !QDealCenter::instance()->macMap.contains(uuid))
        onDeleteMacResult(true, {uuid});
}

void ZVMacPage::onUpdateMacState(const QString& id, int, const QString& name, const QString&)
{
    if (id.isEmpty() || id != uuid || name.isEmpty() || name == macName)
        return;
    macName = name;
    ui->label_macName->setText(macName);
}

void ZVMacPage::refreshConstructDate()
{
    const QDate today = zvmacclock::today();
    if (today == m_rolloverDate)
        return;
    m_rolloverDate = today;
    ui->dateEdit->setDate(today);
}

void ZVMacPage::on_btn_next_clicked()
{
    ui->dateEdit->setDate(ui->dateEdit->date().addDays(1));
}

void ZVMacPage::on_btn_previous_clicked()
{
    ui->dateEdit->setDate(ui->dateEdit->date().addDays(-1));
}

void ZVMacPage::dateEditChanged(QDate)
{
    refresh();
}

void ZVMacPage::on_btn_style1_clicked()
{
    ui->stackedWidget->setCurrentIndex(0);
    ui->btn_style2->setChecked(false);
    ui->btn_style1->setChecked(true);
}

void ZVMacPage::on_btn_style2_clicked()
{
    ui->stackedWidget->setCurrentIndex(1);
    ui->btn_style1->setChecked(false);
    ui->btn_style2->setChecked(true);
}

void ZVMacPage::on_btn_curDate_clicked()
{
    ui->dateEdit->setDate(zvmacclock::today());
}

void ZVMacPage::retranslate()
{
    // The counters and the name survive the form's texts: resetting them
    // would make the next push count from 0, a wrong total.
    QLabel* const kept[] = {ui->label_macName,  ui->label_totalProcess, ui->label_planRate,
                            ui->label_runTime,  ui->label_processTime,  ui->label_speed,
                            ui->label_totalBobbinThread, ui->label_curBobbinThread};
    QStringList texts;
    for (QLabel* l : kept)
        texts.append(l->text());
    ui->retranslateUi(this);
    for (int i = 0; i < texts.size(); ++i)
        kept[i]->setText(texts.at(i));
    ui->cv_process->retranslate();
    ui->cv_processAbn->retranslate();
    for (auto it = m_shownReasons.begin(); it != m_shownReasons.end(); ++it) {
        // A reason whose new name is already on show (an alarm of that
        // text) keeps its old one, and is remembered under it, so a later
        // switch moves the reason's own segment, not the alarm's.
        const QString name = reasonName(it.key() & 0xff, it.key() >> 8);
        if (ui->cv_processAbn->renameKey(2, it.value(), name)) {
            ui->cv_processAbn->renameKey(3, it.value(), name);
            it.value() = name;
        }
    }
    ui->cv_runtime->retranslate();
    ui->page_style2->retranslate();
}

void ZVMacPage::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(0, 0, width() - 1, height() - 1);
}
