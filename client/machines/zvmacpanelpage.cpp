// The state panel. Counters follow the model on the shared tick; tiles are
// repainted when the model announces them, so an idle tick paints nothing;
// the grid's shape follows the panel's width at a resize and, so that a new
// machine shows at once, the cell sizes are applied again after every model
// reset (the model announces added and removed tiles as resets).
#include "zvmacpanelpage.h"

#include <QHeaderView>
#include <QLocale>
#include <QTimer>

#include "dktableitemmodel.h"
#include "dktablepanelitemdelegate.h"
#include "qdealcenter.h"
#include "ui_zvmacpanelpage.h"
#include "zvmacclock.h"
#include "zvresources.h"

namespace {

// Both writes the date label and reads it back in updateMacStateText, so the two must keep using
// the same format.
const char kDateFormat[] = "yyyy-MM-dd";

const char kScrollBarStyle[] =
    "QScrollBar:vertical {width: 8px;background:rgba(0,0,0,0%);margin:0px 0px 0px 0px;padding-top: "
    "0px;padding-bottom:0px;background-color:transparent;}QScrollBar::handle:vertical {width:8px;background: "
    "rgba(0,0,0, 25%); border-radius:4px;min-height: 20;}QScrollBar::handle:vertical:hover "
    "{width:8px;background:rgba(0,0,0,50%);border-radius:4px;min-height:20;}QScrollBar::add-line:vertical {height: "
    "1px; width:1px;subcontrol-position:bottom;}QScrollBar::sub-line:vertical {height:1px; "
    "width:1px;subcontrol-position:top;}QScrollBar:horizontal {height: 8px;background:rgba(0,0,0,0%);margin:0px "
    "0px 0px 0px;padding-left: 9px;padding-right:9px;background-color:transparent;}QScrollBar::handle:horizontal "
    "{height:8px;background: rgba(0,0,0, 25%); border-radius:4px;min-width: "
    "20px;}QScrollBar::handle:horizontal:hover {height:8px;background:rgba(0,0,0,50%);border-radius:4px;min-width:"
    "20px;}QScrollBar::add-line:horizontal {height: 1px; width:1px;subcontrol-position:right;subcontrol-origin: "
    "margin;}QScrollBar::sub-line:horizontal {height:1px; width:1px;subcontrol-position:left;subcontrol-origin: "
    "margin;}";

} // namespace

// Made on the first call and without a parent, so closing one panel doesn't take the tick away
// from the others.
QTimer* ZVMacPanelPage::sharedTimer()
{
    static QTimer* timer = new QTimer; // lives as long as the program
    return timer;
}

ZVMacPanelPage::ZVMacPanelPage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZVMacPanelPage)
    , m_delegate(new DKTablePanelItemDelegate)
{
    // Comes before the form and the state pictures below, which are loaded from resource paths.
    zvInitResources();
    ui->setupUi(this);
    ui->label_date->setText(QLocale::c().toString(zvmacclock::today(), QLatin1String(kDateFormat)));
    ui->table->setShowGrid(false);
    ui->table->setStyleSheet(QLatin1String(kScrollBarStyle));
    ui->table->setSelectionMode(QAbstractItemView::NoSelection);
    ui->table->setFocusPolicy(Qt::NoFocus);

    const struct {
        QWidget* box;
        const char* colour;
    } boxes[] = {
        {ui->widget_mac_total, "rgb(255,255,128)"}, {ui->widget_mac_online, "rgb(128,255,255)"},
        {ui->widget_mac_work, "rgb(87,255,115)"},   {ui->widget_mac_wait, "rgb(68,199,255)"},
        {ui->widget_mac_offline, "gray"},           {ui->widget_process_total, "rgb(94,228,164)"},
    };
    for (const auto& b : boxes)
        b.box->setStyleSheet(QStringLiteral("border:none; border-radius:15px; background-color:%1;")
                                 .arg(QLatin1String(b.colour)));

    // The model is a member of the dispatcher, so the page only borrows it and must not delete it.
    m_model = &QDealCenter::instance()->macTableModel;
    // The order of the names fixes each picture's index in statePixmaps, so a new picture must not
    // shift the existing ones.
    for (const char* name : {"gray", "blue", "green", "red"})
        m_delegate->statePixmaps.append(QPixmap(QStringLiteral(":/image/images/%1.png").arg(QLatin1String(name))));
    ui->table->setItemDelegate(m_delegate);
    m_delegate->tableModel = m_model;
    ui->table->setModel(m_model);
    // Connected after setModel, so the view and its headers handle a reset first and the sizes
    // then land on the new rows and columns. The direct call below covers the tiles the model
    // already holds, for which no reset may come.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ZVMacPanelPage::applyCellSizes);
    applyCellSizes();

    QTimer* timer = sharedTimer();
    connect(timer, &QTimer::timeout, this, &ZVMacPanelPage::updateMacStateText);
    // Each new panel starts the shared timer again, which only restarts the current 500 ms
    // interval for all panels.
    timer->start(500);
}

ZVMacPanelPage::~ZVMacPanelPage()
{
    // The view doesn't own its delegate, and this one has no parent, so the page deletes it.
    // Detaching it first keeps the table from holding a pointer to a deleted delegate until the
    // form goes.
    ui->table->setItemDelegate(nullptr);
    delete m_delegate;
    delete ui;
}

void ZVMacPanelPage::applyCellSizes()
{
    ui->table->horizontalHeader()->setMinimumSectionSize(1);
    ui->table->verticalHeader()->setMinimumSectionSize(1);
    ui->table->horizontalHeader()->setDefaultSectionSize(CellWidth);
    ui->table->verticalHeader()->setDefaultSectionSize(CellHeight);
    const QAbstractItemModel* model = ui->table->model();
    if (!model)
        return;
    // The default size serves sections added later; the loops set the existing ones explicitly, so
    // a size they had before doesn't stay.
    for (int c = 0, n = model->columnCount(); c < n; ++c)
        ui->table->setColumnWidth(c, CellWidth);
    for (int r = 0, n = model->rowCount(); r < n; ++r)
        ui->table->setRowHeight(r, CellHeight);
}

// Runs on every tick. The date label itself remembers the shown day: when the day has changed,
// this tick writes only the new date, and the counters follow with the next tick, 500 ms later.
void ZVMacPanelPage::updateMacStateText()
{
    const QDate today = zvmacclock::today();
    // Text that doesn't parse gives an invalid date, which differs from today, so the label is
    // then simply written anew.
    const QDate shown = QDate::fromString(ui->label_date->text(), QLatin1String(kDateFormat));
    if (shown != today) {
        ui->label_date->setText(QLocale::c().toString(today, QLatin1String(kDateFormat)));
        return;
    }
    if (ui->table->model()) {
        const int offline = m_model->offlineCount();
        const int working = m_model->workingCount();
        const int online = m_model->onlineCount();
        ui->label_mac_total->setText(QString::number(m_model->macCount()));
        // The model counts working machines apart from online ones, so the online box shows the
        // sum and the waiting box the plain online count: 3 online and 5 working show as 8 online,
        // 5 working and 3 waiting. The sum is made in 64 bits so it can't overflow int.
        ui->label_mac_online->setText(QString::number(qint64(online) + working));
        ui->label_mac_work->setText(QString::number(working));
        ui->label_mac_wait->setText(QString::number(online));
        ui->label_mac_offline->setText(QString::number(offline));
        ui->label_process_total->setText(QString::number(m_model->outputTotal()));
    }
}

void ZVMacPanelPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!ui->table->model())
        return;
    // The width must be stored before the reset, since the grid is shaped from it; the other way
    // round the panel would lag one resize behind.
    m_model->panelWidth = width();
    m_model->resetModel(); // applyCellSizes follows the reset
}

void ZVMacPanelPage::retranslate()
{
    ui->retranslateUi(this);
}

void ZVMacPanelPage::hidePanel()
{
    // isHidden tells whether the panel itself was hidden, not whether it can be seen. A panel
    // inside a hidden parent is therefore still hidden here and doesn't reappear with that parent.
    if (!isHidden())
        hide();
}
