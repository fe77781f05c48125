/*
 * Shows plan rows in a table and paints progress cells as rounded bars. setPlans hands the rows to
 * the model, and updateFilter turns filterMode into the model's mode and column keys. The delegate
 * and getSelectedPlan read the cells through Qt::UserRole and the two roles after it; what a role
 * holds depends on the column, so both have to agree with the model. Column order follows
 * filterMode as well, which is why getSelectedPlan tests it for the first two columns.
 */
#include "zvplantable.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleOptionProgressBar>

#include <cmath>

#include "planlog.h"
#include "planrows.h"
#include "ui_zvplantable.h"

namespace zvplan {

ZVPlanItemDelegate::ZVPlanItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QString ZVPlanItemDelegate::chunkColor(double percent, int notifyNum)
{
    // A cell takes the first colour as soon as the rate reaches the notify number: at 80 against
    // 80 it already has it, at 79.9 not yet.
    return notifyNum <= percent ? QStringLiteral("47, 182, 116") : QStringLiteral("141, 199, 63");
}

int ZVPlanItemDelegate::barProgress(double percent)
{
    // Only the bar's length stops at 100; barText is given the rate uncapped, so 130 fills the bar
    // and keeps its own text.
    return clampedInt(std::min(percent, 100.0));
}

QString ZVPlanItemDelegate::barText(double percent)
{
    return percentDigits(percent) + QLatin1Char('%');
}

QString ZVPlanItemDelegate::barStyleSheet(int radius, const QString& chunk) const
{
    return QStringLiteral("QProgressBar{border-style: solid; border-radius:%1px;border-color:gray;"
                          "background:rgb(229,229,229);text-align:center;}"
                          "QProgressBar::chunk{background-color:rgb(%2);border-radius:%1px;}")
        .arg(radius)
        .arg(chunk);
}

void ZVPlanItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem opt(option);
    opt.state &= ~QStyle::State_HasFocus;
    // Painted before the clip is set, so a selected row also shows in the 3-pixel margins and
    // outside the bar's round corners.
    if (opt.state & QStyle::State_Selected) {
        const QPalette::ColorGroup group = (opt.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        painter->fillRect(opt.rect, opt.palette.brush(group, QPalette::Highlight));
    }
    // The column is tested first because one of the first two columns can hold a uuid under the
    // same role, and such a string would count as true. In a bar cell the next two roles hold the
    // rate and the notify number.
    const bool bar = (index.column() == 2 || index.column() == 3) && index.data(Qt::UserRole).toBool();
    if (bar) {
        const QRect r = opt.rect;
        const int h = r.height();
        const QRect barRect(r.x() + 3, r.y(), r.width() - 6, h);
        const int radius = h / 2;
        painter->save();
        QPainterPath clip;
        clip.addRoundedRect(QRectF(barRect), radius, radius);
        painter->setClipPath(clip, Qt::ReplaceClip);
        const double percent = index.data(Qt::UserRole + 1).toDouble();
        QStyleOptionProgressBar bo;
        if (opt.widget)
            bo.initFrom(opt.widget);
        bo.minimum = 0;
        bo.maximum = 100;
        bo.rect = barRect;
        bo.textAlignment = Qt::AlignCenter;
        bo.textVisible = true;
        bo.progress = barProgress(percent);
        bo.text = barText(percent);
        const int notify = index.data(Qt::UserRole + 2).toInt();
        // One scratch bar per style: the style sheet is parsed once for each
        // (radius, colour), not for every painted cell.
        static QHash<QString, QProgressBar*> bars;
        const QString sheet = barStyleSheet(radius, chunkColor(percent, notify));
        // operator[] puts in a null pointer for a new sheet, and assigning through the reference
        // stores the new bar in the hash.
        QProgressBar*& scratch = bars[sheet];
        if (!scratch) {
            scratch = new QProgressBar;
            scratch->setStyleSheet(sheet);
            // The bar is never shown, so its style sheet has to be applied by hand here before its
            // style is used.
            scratch->ensurePolished();
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, scratch, &QObject::deleteLater);
        }
        painter->save();
        scratch->style()->drawControl(QStyle::CE_ProgressBarGroove, &bo, painter, scratch);
        painter->restore();
        painter->save();
        scratch->style()->drawControl(QStyle::CE_ProgressBar, &bo, painter, scratch);
        painter->restore();
        QStyledItemDelegate::paint(painter, opt, index);
        painter->restore();
        return;
    }
    QStyledItemDelegate::paint(painter, opt, index);
}

ZVPlanTable::ZVPlanTable(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZVPlanTable)
{
    ui->setupUi(this);
    ui->tableView->setItemDelegate(&m_delegate);
    ui->tableView->setModel(&m_model);
    // A section rule that names only its background leaves the frame to the
    // native style, which fills it with the view's see-through button colour
    // and shows a black strip; without a border the rule draws it all, and
    // the row numbers and their corner stand on the dock's colour.
    setStyleSheet(QStringLiteral("QTableView QTableCornerButton::section {background-color:transparent;border:0px;}"));
    ui->tableView->setStyleSheet(
        QStringLiteral("background-color:transparent;selection-background-color:rgba(32,142,250,50);"));
    ui->tableView->setAttribute(Qt::WA_TranslucentBackground);
    ui->tableView->setCornerButtonEnabled(false);
    ui->tableView->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section{background-color:transparent;border-top:0.5px solid black;"
                       "border-left:0px solid black;border-bottom:0.5px solid black;border-right:0.5px solid black;}"));
    ui->tableView->verticalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section{background-color:transparent;border:0px;}"));
    ui->tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QPalette pal = ui->tableView->palette();
    // Gives an inactive window the active highlight, so the selected plan keeps its colour while a
    // dialog has the focus.
    pal.setBrush(QPalette::Inactive, QPalette::Highlight, QBrush(pal.color(QPalette::Active, QPalette::Highlight)));
    pal.setBrush(QPalette::Inactive, QPalette::HighlightedText,
        QBrush(pal.color(QPalette::Active, QPalette::HighlightedText)));
    ui->tableView->setPalette(pal);
    QFont headerFont = ui->tableView->horizontalHeader()->font();
    headerFont.setPointSize(16);
    ui->tableView->horizontalHeader()->setFont(headerFont);
    updateFilter();
}

ZVPlanTable::~ZVPlanTable()
{
    // The view goes before the model and delegate it points at.
    delete ui->tableView;
    delete ui;
}

QTableView* ZVPlanTable::tableView() const
{
    return ui->tableView;
}

void ZVPlanTable::setFilterMode(int mode)
{
    filterMode = mode;
    updateFilter();
}

// Modes 0 and 3 share model mode 0 and differ only in the order of the keys; 1 and 2 have a single
// key. refresh() comes last, so it works with a mode and keys that match.
void ZVPlanTable::updateFilter()
{
    QStringList keys;
    int modelMode = 0;
    switch (filterMode) {
    case 0:
        keys << tr("设备") << tr("文件");
        break;
    case 1:
        keys << tr("设备");
        modelMode = 1;
        break;
    case 2:
        keys << tr("文件");
        modelMode = 2;
        break;
    case 3:
        keys << tr("文件") << tr("设备");
        break;
    default:
        return;
    }
    m_model.setMode(modelMode);
    m_model.setColumnKeys(keys);
    m_model.refresh();
}

void ZVPlanTable::setPlans(const QVariantList& plans)
{
    m_model.setPlans(plans);
}

void ZVPlanTable::clearPlans()
{
    m_model.clearPlans();
}

void ZVPlanTable::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("ZVPlanTable", "计划表"));
    // The keys are rebuilt in the new language through a reset, which
    // would drop the plan the user picked; the rows come back in the same
    // order, so the pick is given back.
    QTableView* view = ui->tableView;
    // Taken down before the reset. Afterwards the old indexes serve only for their row and column
    // numbers, from which new ones are made.
    const int rows = m_model.rowCount();
    const QModelIndex current = view->currentIndex();
    const QModelIndexList picked = view->selectionModel()->selectedRows();
    updateFilter();
    m_model.updateHeaders();
    // With another number of rows the row numbers may no longer point to the same plans, so the
    // pick is not restored.
    if (m_model.rowCount() != rows)
        return;
    // NoUpdate moves the current cell without touching the selection, which the loop below builds.
    if (current.isValid())
        view->selectionModel()->setCurrentIndex(m_model.index(current.row(), current.column()),
                                                QItemSelectionModel::NoUpdate);
    for (const QModelIndex& row : picked)
        view->selectionModel()->select(m_model.index(row.row(), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

bool ZVPlanTable::getSelectedPlan(QString& uuid, QString& macName, QString& fileName, int& count, int& notifyNum)
{
    const QModelIndexList selected = ui->tableView->selectionModel()->selectedIndexes();
    qCDebug(planLog) << "filterMode:" << filterMode;
    // Rows in these modes have a key column for the machine or the file but not both, so they do
    // not name a single plan; the output arguments stay as they were.
    if (filterMode == 1 || filterMode == 2)
        return false;
    // Each selected cell supplies its own part, so the result is complete when a whole row is
    // selected. In mode 0 column 0 is the machine, with its uuid under Qt::UserRole, and column 1
    // the file; in mode 3 they are swapped.
    for (const QModelIndex& index : selected) {
        switch (index.column()) {
        case 0:
            if (filterMode == 0) {
                uuid = index.data(Qt::UserRole).toString();
                macName = index.data().toString();
            } else if (filterMode == 3) {
                fileName = index.data().toString();
            }
            break;
        case 1:
            if (filterMode == 3) {
                uuid = index.data(Qt::UserRole).toString();
                macName = index.data().toString();
            } else if (filterMode == 0) {
                fileName = index.data().toString();
            }
            break;
        case 2:
            count = index.data(Qt::UserRole + 1).toInt();
            break;
        case 3:
            notifyNum = index.data(Qt::UserRole + 2).toInt();
            break;
        default:
            break;
        }
    }
    return !selected.isEmpty();
}

int ZVPlanTable::evenColumnWidth(int viewWidth, int verticalHeaderWidth, int scrollBarHint, int columns)
{
    // Room for the scroll bar is kept even when it is not shown, so its appearance does not cover
    // a column. A view of 800 with a header of 30, a scroll bar of 20 and 4 columns has 750 left:
    // 187.5 is rounded down to 187 and gives 186. The column count must not be zero, which
    // resizeEvent checks.
    const int available = viewWidth - verticalHeaderWidth - scrollBarHint;
    const int w = int(std::floor(double(available) / double(columns)));
    return w - 1;
}

void ZVPlanTable::resizeEvent(QResizeEvent* event)
{
    const int n = m_model.columnCount();
    if (n > 0) {
        const int w = evenColumnWidth(ui->tableView->width(), ui->tableView->verticalHeader()->width(),
            ui->tableView->verticalScrollBar()->sizeHint().width(), n);
        for (int c = 0; c < n; ++c)
            ui->tableView->setColumnWidth(c, w);
    }
    QWidget::resizeEvent(event);
}

} // namespace zvplan
