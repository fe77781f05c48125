// The alarm tab: form, dispatcher result, query cycle, filter and
// export; the key and combo rules are the keyed tabs' shared logic.
#include "zvqueryalarmpage.h"
#include "ui_zvqueryalarmpage.h"

#include <QResizeEvent>

#include "qdealcenter.h"
#include "zvlogkeyedtab_p.h"
#include "zvlogtablemodel.h"

using M = ZVQueryLogAlarmModel;

// The order matters: form, tab object, its setUp(), then the event filter and the result signal.
// eventFilter() and the combo slots use m_tab unchecked, so it has to exist before an event or a
// box's change can reach them.
ZVQueryAlarmPage::ZVQueryAlarmPage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZVQueryAlarmPage)
{
    ui->setupUi(this);
    zvlog::KeyedWidgets w{this, ui->checkBox_merge, ui->checkBox_date, ui->checkBox_mac, ui->checkBox_alarm,
                          ui->checkBox_solveTime, ui->checkBox_fuzzyMatch,
                          {ui->comboBox_idx0, ui->comboBox_idx1, ui->comboBox_idx2}, ui->comboBox_filterType,
                          ui->lineEdit_filter, ui->table};
    m_tab.reset(new zvlog::KeyedTab<M>(
        w, &m_model, &m_proxy, QStringLiteral("QryLogs2Alarm"), [](int k) { return keyLabel(k); },
        [](M& m, bool on) { m.setShowSolveTime(on); }, true));
    m_tab->setUp();
    ui->table->viewport()->installEventFilter(this);
    connect(QDealCenter::instance(), &QDealCenter::sQueryAlarmLog2Result, this,
            &ZVQueryAlarmPage::queryAlarmLogResult);
}

ZVQueryAlarmPage::~ZVQueryAlarmPage()
{
    // The tab logic was handed pointers to the widgets, m_model and m_proxy, so it is released
    // before any of them.
    m_tab.reset();
    delete ui;
}

QTableView* ZVQueryAlarmPage::table() const
{
    return ui->table;
}

// tr() runs at each call, so a label asked for after a language switch comes in the new language;
// an unknown key gives an empty text.
QString ZVQueryAlarmPage::keyLabel(int key)
{
    switch (key) {
    case M::KeyDate: return tr("日期");
    case M::KeyMac: return tr("设备");
    case M::KeyContent: return tr("报警内容");
    default: return QString();
    }
}

QList<int> ZVQueryAlarmPage::keyOrder() const
{
    return m_tab->keyOrder();
}

// Spans, records, stamp and rows go together. With the stamp emptied, a reply still under way for
// the old query is ignored.
void ZVQueryAlarmPage::clear()
{
    zvlog::applySpans(ui->table, MergedCellList()); // no block outlives its rows
    zvlog::releaseOffThread(&m_alarmInfos);
    m_timeStamp.clear();
    m_model.clear();
}

void ZVQueryAlarmPage::queryAlarmLogResult(const QString& timeStamp, const ZVLogAlarmInfoList& alarmInfos)
{
    if (timeStamp == m_timeStamp)
        m_alarmInfos = alarmInfos;
}

// Shows whatever list was stored last: setTimeStamp() does not empty m_alarmInfos, so the result
// has to arrive before this call.
void ZVQueryAlarmPage::refresh(const QString& timeStamp)
{
    if (timeStamp != m_timeStamp)
        return;
    m_model.setAlarmLogs(m_alarmInfos);
    ui->table->doItemsLayout();
    saveCfg();
}

void ZVQueryAlarmPage::applyCfg(int check, int checkOrder, int filter)
{
    m_tab->applyCfg(check, checkOrder, filter);
}

void ZVQueryAlarmPage::saveCfg()
{
    m_tab->saveCfg();
}

void ZVQueryAlarmPage::on_btnFilterQuery_clicked()
{
    m_tab->filterQuery();
}

void ZVQueryAlarmPage::on_comboBox_filterType_currentTextChanged(const QString&)
{
    on_btnFilterQuery_clicked();
}

void ZVQueryAlarmPage::on_comboBox_idx0_currentTextChanged(const QString&)
{
    m_tab->cascade(0);
}

void ZVQueryAlarmPage::on_comboBox_idx1_currentTextChanged(const QString&)
{
    m_tab->cascade(1);
}

void ZVQueryAlarmPage::on_btnFilterRestore_clicked()
{
    // Emptied first so that the filter below runs without a text.
    ui->lineEdit_filter->clear();
    on_btnFilterQuery_clicked();
}

bool ZVQueryAlarmPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only the viewport's events go to the tab logic, whose return value tells Qt whether to stop
    // them.
    if (watched != ui->table->viewport())
        return QWidget::eventFilter(watched, event);
    return m_tab->mouse(event);
}

void ZVQueryAlarmPage::resizeEvent(QResizeEvent* event)
{
    m_tab->spread();
    QWidget::resizeEvent(event);
}

void ZVQueryAlarmPage::retranslate()
{
    // retranslateUi() is passed as a callback, so the tab logic picks the moment within its own
    // work when the form's texts change.
    m_tab->retranslate([this]() { ui->retranslateUi(this); });
}

std::function<void(QVariantList&)> ZVQueryAlarmPage::exportTask() const
{
    return m_tab->exportTask([](const M::Column&) { return QStringLiteral("25"); });
}

void ZVQueryAlarmPage::exportData(QVariantList& data)
{
    exportTask()(data);
}
