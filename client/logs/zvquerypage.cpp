// The query page: the date range and its mode, the query road (clear,
// stamp, send, wait), the end of a query, and the page's saved values.
// GUI thread.
#include "zvquerypage.h"
#include "ui_zvquerypage.h"

#include <QDir>

#include "dklogrecords.h"
#include "mergedcell.h"
#include "qdealcenter.h"
#include "zvqueryexportselectdlg.h"
#include "zvspreadsheet.h"
#include "zvdatetimeedit.h"
#include "zvlogexportrun.h"
#include "zvlogservices.h"
#include "zvlogstamp.h"
#include "zvqueryabnormalpage.h"
#include "zvqueryalarmpage.h"
#include "zvqueryprocesspage.h"
#include "zvqueryruntimepage.h"

namespace {

std::function<QDateTime()> g_clock;

QDateTime now()
{
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

// A range end as the wall clock reads it: with times, the field's minute at
// the given second; with dates only, the day's edge. Date and time are
// written apart: as one local QDateTime, a reading the clocks skip (02:30
// on the spring change day, or the midnight of a day where summer time
// starts at 00:00) would format as an empty text.
QString rangeEnd(const ZVDateTimeEdit* edit, bool withTime, int second, const QTime& dayEdge)
{
    if (!withTime)
        return DKLogRecords::rangeText(edit->date(), dayEdge);
    const QDateTime at = edit->dateTime();
    return DKLogRecords::rangeText(at.date(), QTime(at.time().hour(), at.time().minute(), second));
}

// A saved "yyyy-MM-dd HH:mm:ss" reading, its date and time read apart: a
// reading in the hour the clocks skip is no valid local time, and read as
// one it would come back as nothing. The result's date() and time() hold
// the reading even where the whole is invalid.
QDateTime savedReading(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 2)
        return QDateTime();
    return QDateTime(QDate::fromString(parts.at(0), QStringLiteral("yyyy-MM-dd")),
                     QTime::fromString(parts.at(1), QStringLiteral("HH:mm:ss")));
}

// The stored values by position; missing ones take the store's defaults.
QVariant valueAt(const QVariantList& values, int i)
{
    static const QVariant defaults[14] = {0, 1, 1, 0, 0, false, QString(), QString(), QString(), 0, 0, 0, 0, 0};
    return i < values.size() ? values[i] : defaults[i];
}

// The two date fields are inside widgets of their own, out of reach of
// their labels as buddies: a screen reader names them by the labels' texts.
void nameDateFields(Ui::ZVQueryPage* ui)
{
    ui->dateTimeEdit_beginDate->lineEdit()->setAccessibleName(ui->label_start->text());
    ui->dateTimeEdit_endDate->lineEdit()->setAccessibleName(ui->label_end->text());
}

} // namespace

void ZVQueryPage::setClock(std::function<QDateTime()> clock)
{
    g_clock = std::move(clock);
}

ZVQueryPage::ZVQueryPage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZVQueryPage)
{
    ui->setupUi(this);
    nameDateFields(ui);
    registerMergedCellList();
    setStyleSheet(QStringLiteral(
        "#btn_curDate,#btn_export,#btn_oldVersion,#btn_queryMulti,#btn_querySingle{border-radius:10px;"
        "border:1px solid black;padding-left:16px;padding-right:16px;padding-top:5px;padding-bottom:5px;}"
        "QPushButton:hover,QPushButton:checked{background-color:rgba(32,142,250,50);color:rgb(255,255,255);}"
        "QLineEdit{border-bottom:1px solid;background:transparent;}"
        // The bottom rule alone leaves the platform frame's top edge and no
        // underline: the tabs' filter fields say where they are this way.
        "QLineEdit#lineEdit_filter{border:none;border-bottom:1px solid black;}"));
    ui->tabWidget->setStyleSheet(QStringLiteral(
        "QTabBar::tab{border-top-left-radius:4px;border-top-right-radius:4px;padding:2px 22px 2px 30px;}"
        "QTabWidget::pane{border:none;}"
        "QTabBar::tab:selected,QTabBar::tab:hover{background-color:rgba(32,142,250,50);color:white;}"));
    // One chooser for the page's life: its marks survive between exports.
    m_exportSelectDlg = new ZVQueryExportSelectDlg(this);
    QStringList tabNames;
    for (int i = 0; i < ui->tabWidget->count(); ++i)
        tabNames << ui->tabWidget->tabText(i);
    m_exportSelectDlg->setTabNames(tabNames);
    ui->dateTimeEdit_beginDate->setBlackBorder();
    ui->dateTimeEdit_endDate->setBlackBorder();

    connect(ui->checkBox_dateOrDateTime, &QCheckBox::clicked, this, &ZVQueryPage::dateTimeModeClicked);
    connect(ui->dateTimeEdit_beginDate, &ZVDateTimeEdit::sDateTimeChanged, this, &ZVQueryPage::dateTimeChanged);
    connect(ui->dateTimeEdit_endDate, &ZVDateTimeEdit::sDateTimeChanged, this, &ZVQueryPage::dateTimeChanged);
    connect(ui->btn_curDate, &QPushButton::clicked, this, &ZVQueryPage::setToday);
    connect(ui->btn_querySingle, &QPushButton::clicked, this, &ZVQueryPage::queryCurrentMac);
    connect(ui->btn_queryMulti, &QPushButton::clicked, this, &ZVQueryPage::queryMultiMacs);
    QDealCenter* dealer = QDealCenter::instance();
    connect(dealer, &QDealCenter::sQueryLogsResult, this, &ZVQueryPage::queryLogsResult);
    connect(dealer, &QDealCenter::sLoadLogPageCfg2Result, this, &ZVQueryPage::loadLogPageCfg2Result);
    ZVLogServices::current()->loadLogPageCfg2();
}

ZVQueryPage::~ZVQueryPage()
{
    delete ui;
}

ZVQueryProcessPage* ZVQueryPage::processTab() const { return ui->tab_process; }
ZVQueryRuntimePage* ZVQueryPage::runtimeTab() const { return ui->tab_runtime; }
ZVQueryAbnormalPage* ZVQueryPage::abnormalTab() const { return ui->tab_abnormal; }
ZVQueryAlarmPage* ZVQueryPage::alarmTab() const { return ui->tab_alarm; }
QTabWidget* ZVQueryPage::tabWidget() const { return ui->tabWidget; }
ZVDateTimeEdit* ZVQueryPage::beginEdit() const { return ui->dateTimeEdit_beginDate; }
ZVDateTimeEdit* ZVQueryPage::endEdit() const { return ui->dateTimeEdit_endDate; }
QCheckBox* ZVQueryPage::dateTimeBox() const { return ui->checkBox_dateOrDateTime; }

QString ZVQueryPage::beginText() const
{
    return rangeEnd(ui->dateTimeEdit_beginDate, ui->checkBox_dateOrDateTime->isChecked(), 0, QTime(0, 0));
}

QString ZVQueryPage::endText() const
{
    return rangeEnd(ui->dateTimeEdit_endDate, ui->checkBox_dateOrDateTime->isChecked(), 59, QTime(23, 59, 59));
}

void ZVQueryPage::queryLogs(const QStringList& uuids)
{
    ZVLogServices* s = ZVLogServices::current();
    // Without a connection the query would never end: nothing is sent and
    // no busy dialog waits for it.
    if (!s->hasClient())
        return;
    const QString begin = beginText();
    const QString end = endText();
    if (!ZVLogServices::checkRange(begin, end)) {
        // Refused on the machines shown, the tabs stay as they are. For other
        // machines (a new selection in the tree runs this too) what the tabs
        // show belongs to none of them: empty them, and let no late answer
        // to the last query fill them again.
        if (uuids != m_queriedUuids) {
            clearPages();
            m_queriedUuids.clear();
            setStamp(QString());
        }
        return;
    }
    clearPages();
    m_queriedUuids = uuids;
    setStamp(ZVLogStamp::next());
    s->queryLogs2(timeStamp, begin, end, uuids);
    s->startBusy(tr("查询日志信息"));
}

void ZVQueryPage::setStamp(const QString& stamp)
{
    timeStamp = stamp;
    ui->tab_process->setTimeStamp(stamp);
    ui->tab_runtime->setTimeStamp(stamp);
    ui->tab_abnormal->setTimeStamp(stamp);
    ui->tab_alarm->setTimeStamp(stamp);
}

void ZVQueryPage::queryLogsResult(const QString& stamp)
{
    if (stamp != timeStamp)
        return;
    ui->tab_process->refresh(stamp);
    ui->tab_runtime->refresh(stamp);
    ui->tab_abnormal->refresh(stamp);
    ui->tab_alarm->refresh(stamp);
    ZVLogServices::current()->endBusy();
}

void ZVQueryPage::queryCurrentMac()
{
    if (!currentMac.isEmpty())
        queryLogs(QStringList{currentMac});
}

void ZVQueryPage::queryMultiMacs()
{
    QStringList uuids;
    if (ZVLogServices::current()->pickMachines(&uuids) && !uuids.isEmpty())
        queryLogs(uuids);
}

void ZVQueryPage::clearPages()
{
    ui->tab_process->clear();
    ui->tab_runtime->clear();
    ui->tab_abnormal->clear();
    ui->tab_alarm->clear();
}

void ZVQueryPage::loadLogPageCfg2Result(const QVariantList& values)
{
    ui->tab_process->applyCfg(valueAt(values, 0).toInt(), valueAt(values, 1).toInt(), valueAt(values, 2).toInt());
    ui->tab_runtime->applyCfg(valueAt(values, 3).toInt());
    const bool dateTime = valueAt(values, 5).toBool();
    ui->checkBox_dateOrDateTime->setChecked(dateTime);
    ui->dateTimeEdit_beginDate->setTimeVisible(dateTime);
    ui->dateTimeEdit_endDate->setTimeVisible(dateTime);
    const QString begin = valueAt(values, 6).toString();
    const QString end = valueAt(values, 7).toString();
    if (dateTime) {
        ui->dateTimeEdit_beginDate->setDateTime(savedReading(begin));
        ui->dateTimeEdit_endDate->setDateTime(savedReading(end));
        // The fields' date, not their dateTime(): the latter is invalid for
        // a kept reading in the skipped hour.
        if (!ui->dateTimeEdit_beginDate->date().isValid() || !ui->dateTimeEdit_endDate->date().isValid())
            setToday();
    } else {
        ui->dateTimeEdit_beginDate->setDate(QDate::fromString(begin, QStringLiteral("yyyy-MM-dd")));
        ui->dateTimeEdit_endDate->setDate(QDate::fromString(end, QStringLiteral("yyyy-MM-dd")));
        if (!ui->dateTimeEdit_beginDate->date().isValid() || !ui->dateTimeEdit_endDate->date().isValid())
            setToday();
    }
    exportPath = valueAt(values, 8).toString();
    ui->tab_abnormal->applyCfg(valueAt(values, 4).toInt(), valueAt(values, 9).toInt(), valueAt(values, 10).toInt());
    ui->tab_alarm->applyCfg(valueAt(values, 11).toInt(), valueAt(values, 12).toInt(), valueAt(values, 13).toInt());
}

void ZVQueryPage::setToday()
{
    const QDateTime t = now();
    if (ui->checkBox_dateOrDateTime->isChecked()) {
        ui->dateTimeEdit_beginDate->setDateTime(QDateTime(t.date(), QTime(0, 0)));
        ui->dateTimeEdit_endDate->setDateTime(t);
    } else {
        ui->dateTimeEdit_beginDate->setDate(t.date());
        ui->dateTimeEdit_endDate->setDate(t.date());
    }
}

void ZVQueryPage::dateTimeModeClicked()
{
    const bool checked = ui->checkBox_dateOrDateTime->isChecked();
    ui->dateTimeEdit_beginDate->setTimeVisible(checked);
    if (checked) {
        ui->dateTimeEdit_beginDate->setDateTime(QDateTime(now().date(), QTime(0, 0)));
        ui->dateTimeEdit_endDate->setTimeVisible(true);
        ui->dateTimeEdit_endDate->setDateTime(now());
    } else {
        ui->dateTimeEdit_beginDate->setDate(ui->dateTimeEdit_beginDate->date());
        ui->dateTimeEdit_endDate->setTimeVisible(false);
        ui->dateTimeEdit_endDate->setDate(ui->dateTimeEdit_endDate->date());
    }
    ZVLogServices::current()->saveKeyAttr(QStringLiteral("QryLogs2DateTime"),
                                          checked ? QStringLiteral("1") : QStringLiteral("0"));
}

void ZVQueryPage::dateTimeChanged(const QString& text)
{
    QString key;
    if (sender() == ui->dateTimeEdit_beginDate)
        key = QStringLiteral("QryLogs2Begin");
    else if (sender() == ui->dateTimeEdit_endDate)
        key = QStringLiteral("QryLogs2End");
    else
        return;
    const QString value = QStringLiteral("%1%2").arg(
        text, ui->checkBox_dateOrDateTime->isChecked() ? QStringLiteral(":00") : QString());
    ZVLogServices::current()->saveKeyAttr(key, value);
}

void ZVQueryPage::retranslate()
{
    const bool was = blockSignals(true);
    const int current = ui->tabWidget->currentIndex();
    ui->retranslateUi(this);
    nameDateFields(ui);
    ui->tabWidget->setCurrentIndex(current);
    ui->tab_process->retranslate();
    ui->tab_runtime->retranslate();
    ui->tab_abnormal->retranslate();
    ui->tab_alarm->retranslate();
    m_exportSelectDlg->retranslate();
    QStringList tabNames;
    for (int i = 0; i < ui->tabWidget->count(); ++i)
        tabNames << ui->tabWidget->tabText(i);
    m_exportSelectDlg->setTabNames(tabNames);
    blockSignals(was);
}

QString ZVQueryPage::defaultExportName() const
{
    const QDate b = ui->dateTimeEdit_beginDate->date();
    const QDate e = ui->dateTimeEdit_endDate->date();
    return tr("日志数据 %1年%2月%3日 - %4年%5月%6日")
        .arg(b.year())
        .arg(b.month())
        .arg(b.day())
        .arg(e.year())
        .arg(e.month())
        .arg(e.day());
}

std::function<void(QVariantList&)> ZVQueryPage::exportTaskOf(int tab) const
{
    switch (tab) {
    case 0: return ui->tab_process->exportTask();
    case 1: return ui->tab_runtime->exportTask();
    case 2: return ui->tab_abnormal->exportTask();
    case 3: return ui->tab_alarm->exportTask();
    default: return {};
    }
}

bool ZVQueryPage::exportTabs(const QStringList& names, const QList<std::function<void(QVariantList&)>>& tables,
                             const QString& fileName, QString* error)
{
    ZVSpreadsheet book;
    for (const QString& name : names)
        book.addSheet(name);
    ZVCellLook look;
    look.centred = true;
    look.wrap = true;
    for (int i = 0; i < names.size(); ++i) {
        QVariantList table;
        if (i < tables.size() && tables[i])
            tables[i](table);
        if (table.size() != 4)
            continue; // the tab has nothing to write: its sheet stays empty
        book.setCurrentSheet(i);
        const QStringList widths = table[0].toStringList();
        const QStringList headers = table[1].toStringList();
        const QVariantList rows = table[2].toList();
        const MergedCellList cells = table[3].value<MergedCellList>();
        for (int c = 0; c < headers.size(); ++c)
            book.write(1, c + 1, headers[c], look);
        for (int c = 0; c < widths.size(); ++c)
            book.setColumnWidth(c + 1, c + 1, widths[c].toInt());
        for (const MergedCell& m : cells) {
            if (m.row < 0 || m.column < 0 || m.rowSpan < 1 || m.columnSpan < 1)
                continue;
            book.mergeCells(m.row + 2, m.column + 1, m.row + m.rowSpan + 1, m.column + m.columnSpan, look);
        }
        for (int r = 0; r < rows.size(); ++r) {
            const QVariantList row = rows[r].toList();
            for (int c = 0; c < row.size(); ++c)
                book.write(r + 2, c + 1, row[c], look);
        }
    }
    book.setActiveSheet(0);
    const bool ok = book.save(fileName);
    if (!ok && error)
        *error = book.errorString();
    return ok;
}

void ZVQueryPage::on_btn_export_clicked()
{
    ZVLogServices* s = ZVLogServices::current();
    if (s->runDialog(m_exportSelectDlg) != QDialog::Accepted || m_exportSelectDlg->selectedTabs.isEmpty())
        return;
    const QStringList chosen = m_exportSelectDlg->selectedTabs;
    const QString name = defaultExportName();
    const QString start = exportPath.isEmpty() ? name : exportPath + name;
    // Qt's own dialog on Linux adds no suffix; the seam's does, before it
    // asks about replacing a file. A chosen ".xls" name is kept.
    const QString fileName =
        s->saveFileName(this, tr("存为"), start, QStringLiteral("EXCEL(*.xlsx *.xls)"), QStringLiteral("xlsx"));
    if (fileName.isEmpty())
        return;

    // Only the snapshot is taken here; the tables are built and written on
    // the worker, so a query that a cancelled busy dialog lets through
    // cannot change what is written.
    QList<std::function<void(QVariantList&)>> tables;
    for (const QString& text : chosen) {
        int tab = -1;
        for (int i = 0; i < ui->tabWidget->count() && tab < 0; ++i)
            if (ui->tabWidget->tabText(i) == text)
                tab = i;
        tables << exportTaskOf(tab);
    }
    zvlog::runExport(
        this, [chosen, tables, fileName](QString* error) { return exportTabs(chosen, tables, fileName, error); },
        [this, fileName](bool ok, const QString& error) {
            zvlog::tellExportOutcome(ok, fileName, &exportPath, QStringLiteral("QryLogs2ExportPath"), error);
        });
}

void ZVQueryPage::on_btn_oldVersion_clicked()
{
    emit sSwitchPage(1);
}
