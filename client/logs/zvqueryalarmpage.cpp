// The alarm tab: form, dispatcher result, query cycle, filter and
// export; the key and combo rules are the keyed tabs' shared logic.
#include "zvqueryalarmpage.h"
#include "ui_zvqueryalarmpage.h"

#include <QResizeEvent>

#include "qdealcenter.h"
#include "zvlogduration.h"
#include "zvlogkeyedtab_p.h"

using M = ZVQueryLogAlarmModel;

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
    for (QCheckBox* box : {ui->checkBox_date, ui->checkBox_solveTime, ui->checkBox_mac, ui->checkBox_merge})
        connect(box, &QCheckBox::clicked, this, [this]() { saveCfg(); });
    connect(ui->table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this]() { m_tab->applySpans(); });
    connect(&m_model, &ZVLogTableModel::sRebuilt, this, [this]() {
        m_tab->applySpans();
        resizeEvent(nullptr);
    });
    connect(QDealCenter::instance(), &QDealCenter::sQueryAlarmLog2Result, this,
            &ZVQueryAlarmPage::queryAlarmLogResult);
}

ZVQueryAlarmPage::~ZVQueryAlarmPage()
{
    m_tab.reset();
    delete ui;
}

QTableView* ZVQueryAlarmPage::table() const
{
    return ui->table;
}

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

void ZVQueryAlarmPage::clear()
{
    m_alarmInfos.clear();
    m_timeStamp.clear();
    m_model.clear();
}

void ZVQueryAlarmPage::queryAlarmLogResult(const QString& timeStamp, const ZVLogAlarmInfoList& alarmInfos)
{
    if (timeStamp == m_timeStamp)
        m_alarmInfos = alarmInfos;
}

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
    ui->lineEdit_filter->clear();
    on_btnFilterQuery_clicked();
}

bool ZVQueryAlarmPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != ui->table->viewport())
        return QWidget::eventFilter(watched, event);
    return m_tab->mouse(event);
}

void ZVQueryAlarmPage::resizeEvent(QResizeEvent* event)
{
    zvlog::spreadColumns(ui->table, m_model.columnCount());
    if (event)
        QWidget::resizeEvent(event);
}

void ZVQueryAlarmPage::retranslate()
{
    QList<QComboBox*> combos{ui->comboBox_idx0, ui->comboBox_idx1, ui->comboBox_idx2, ui->comboBox_filterType};
    QList<bool> was;
    for (QComboBox* c : combos)
        was << c->blockSignals(true);
    const QList<int> filterKeys = zvlog::itemKeys(ui->comboBox_filterType);
    const int filterKey = zvlog::currentKey(ui->comboBox_filterType);
    ui->retranslateUi(this);
    zvlog::fillKeys(ui->comboBox_filterType, filterKeys, [](int k) { return keyLabel(k); });
    zvlog::setCurrentKey(ui->comboBox_filterType, filterKey);
    m_tab->retranslate();
    for (int i = 0; i < combos.size(); ++i)
        combos[i]->blockSignals(was[i]);
}

void ZVQueryAlarmPage::exportData(QVariantList& data)
{
    registerMergedCellList();
    const QStringList headers = m_model.headers();
    const QVector<M::Column> columns = m_model.columns();
    const QVector<AlarmRow> rows = m_model.rows();
    const MergedCellList cells = m_model.mergedCells();
    const bool clocks = m_model.settings().keyOrder.contains(M::KeyDate);

    QStringList widths;
    for (int i = 0; i < columns.size(); ++i)
        widths << QStringLiteral("25");
    QVariantList out;
    for (const AlarmRow& r : rows) {
        QVariantList row;
        for (const M::Column& c : columns)
            row << M::cellValue(r, c, clocks);
        out << QVariant(row);
    }
    data.clear();
    data << QVariant(widths) << QVariant(headers) << QVariant(out) << QVariant::fromValue(cells);
}
