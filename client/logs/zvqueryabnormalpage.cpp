// The abnormal-stop tab: form, dispatcher result, query cycle, filter and
// export; the key and combo rules are the keyed tabs' shared logic.
#include "zvqueryabnormalpage.h"
#include "ui_zvqueryabnormalpage.h"

#include <QResizeEvent>

#include "qdealcenter.h"
#include "zvlogkeyedtab_p.h"
#include "zvlogtablemodel.h"

using M = ZVQueryLogAbnormalModel;

// setupUi() comes first because the shared tab logic is handed the form's widgets. m_tab is
// assigned before its setUp() runs, so a combo slot fired by setup work already finds it, and the
// viewport's filter and the result connection follow once the tab can serve them.
ZVQueryAbnormalPage::ZVQueryAbnormalPage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZVQueryAbnormalPage)
{
    ui->setupUi(this);
    zvlog::KeyedWidgets w{this, ui->checkBox_merge, ui->checkBox_date, ui->checkBox_mac, ui->checkBox_type,
                          ui->checkBox_inplaceTime, ui->checkBox_fuzzyMatch,
                          {ui->comboBox_idx0, ui->comboBox_idx1, ui->comboBox_idx2}, ui->comboBox_filterType,
                          ui->lineEdit_filter, ui->table};
    // The setter lambda only stores the flag in the model's settings; by itself it rebuilds no
    // rows or headers.
    m_tab.reset(new zvlog::KeyedTab<M>(
        w, &m_model, &m_proxy, QStringLiteral("QryLogs2Abnormal"), [](int k) { return keyLabel(k); },
        [](M& m, bool on) { m.setShowInplaceTime(on); }, false));
    m_tab->setUp();
    ui->table->viewport()->installEventFilter(this);
    connect(QDealCenter::instance(), &QDealCenter::sQueryAbnormalLog2Result, this,
            &ZVQueryAbnormalPage::queryAbnormalLogResult);
}

ZVQueryAbnormalPage::~ZVQueryAbnormalPage()
{
    // Dropped while the widgets, model and proxy it was given still exist. Deleting ui frees only
    // the form's struct; the widgets themselves go later as children of the page.
    m_tab.reset();
    delete ui;
}

QTableView* ZVQueryAbnormalPage::table() const
{
    return ui->table;
}

QString ZVQueryAbnormalPage::keyLabel(int key)
{
    switch (key) {
    case M::KeyDate: return tr("日期");
    case M::KeyMac: return tr("设备");
    case M::KeyReason: return tr("原因");
    default: return QString();
    }
}

QList<int> ZVQueryAbnormalPage::keyOrder() const
{
    return m_tab->keyOrder();
}

// Emptying the stamp also shuts out a late reply to the old query: its stamp no longer matches in
// queryAbnormalLogResult() or refresh().
void ZVQueryAbnormalPage::clear()
{
    zvlog::applySpans(ui->table, MergedCellList()); // no block outlives its rows
    zvlog::releaseOffThread(&m_abnormalInfos);
    m_timeStamp.clear();
    m_model.clear();
}

// Only stores the records; the table changes when refresh() comes with the same stamp. If the page
// waits for stamp B, a reply to A is dropped here.
void ZVQueryAbnormalPage::queryAbnormalLogResult(const QString& timeStamp, const ZVAbnormalInfoList& abnormalInfos)
{
    if (timeStamp == m_timeStamp)
        m_abnormalInfos = abnormalInfos;
}

void ZVQueryAbnormalPage::refresh(const QString& timeStamp)
{
    if (timeStamp != m_timeStamp)
        return;
    m_model.setAbnormalLogs(m_abnormalInfos);
    ui->table->doItemsLayout();
    saveCfg();
}

void ZVQueryAbnormalPage::applyCfg(int check, int checkOrder, int filter)
{
    m_tab->applyCfg(check, checkOrder, filter);
}

void ZVQueryAbnormalPage::saveCfg()
{
    m_tab->saveCfg();
}

void ZVQueryAbnormalPage::on_btnFilterQuery_clicked()
{
    m_tab->filterQuery();
}

void ZVQueryAbnormalPage::on_comboBox_filterType_currentTextChanged(const QString&)
{
    on_btnFilterQuery_clicked();
}

void ZVQueryAbnormalPage::on_comboBox_idx0_currentTextChanged(const QString&)
{
    // The argument is the changed box's place in the array of three handed over in the
    // constructor.
    m_tab->cascade(0);
}

void ZVQueryAbnormalPage::on_comboBox_idx1_currentTextChanged(const QString&)
{
    m_tab->cascade(1);
}

void ZVQueryAbnormalPage::on_btnFilterRestore_clicked()
{
    // The abnormal tab's restore filters again with the text as it stands.
    on_btnFilterQuery_clicked();
}

// Returning true stops the event, so the tab logic decides whether the table's viewport still gets
// it.
bool ZVQueryAbnormalPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != ui->table->viewport())
        return QWidget::eventFilter(watched, event);
    return m_tab->mouse(event);
}

void ZVQueryAbnormalPage::resizeEvent(QResizeEvent* event)
{
    m_tab->spread();
    QWidget::resizeEvent(event);
}

void ZVQueryAbnormalPage::retranslate()
{
    m_tab->retranslate([this]() { ui->retranslateUi(this); });
}

std::function<void(QVariantList&)> ZVQueryAbnormalPage::exportTask() const
{
    // Every key column but the date is wide.
    return m_tab->exportTask([](const M::Column& c) {
        // In merge mode with the keys date, machine, reason the widths come out as 10, 25, 25, 10,
        // 10.
        return (c.kind == M::ColKey && c.key != M::KeyDate) ? QStringLiteral("25") : QStringLiteral("10");
    });
}

void ZVQueryAbnormalPage::exportData(QVariantList& data)
{
    exportTask()(data);
}
