/*
 * Shows plan totals per machine in a frameless, transparent table. setPlanDatas and addPlanDatas
 * both sum their rows through totalsOf, the first starting from nothing and the second from what
 * the model already holds; the result goes to the model and the table is laid out again. Process
 * counts and new names skip the summing and go straight to the model. The constructor puts its own
 * header into the table before it attaches the model, and a language change has the model set its
 * headers again.
 */
#include "zvtableviewwidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include "workshoprows.h"
#include "zvtableheaderview.h"

namespace zvworkshop {

void ZVTableViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    // Only the focus flag is cleared, in a copy because option is const; a selected row keeps its
    // selection colour.
    opt.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, opt, index);
}

ZVTableViewWidget::ZVTableViewWidget(QWidget* parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZVTableViewWidget"));
    resize(403, 576);
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(20, 0, 20, 20);
    tableView_ = new QTableView(this);
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_->setShowGrid(false);
    tableView_->setCornerButtonEnabled(false);
    tableView_->horizontalHeader()->setHighlightSections(false);
    tableView_->verticalHeader()->setHighlightSections(false);
    verticalLayout->addWidget(tableView_);
    setWindowTitle(QCoreApplication::translate("ZVTableViewWidget", "Form"));

    tableView_->setFrameStyle(0);
    const QString headerStyle = QStringLiteral(
        "QHeaderView{background-color:transparent;} QHeaderView::section{background-color: transparent; border: 0px;}");
    m_header = new ZVTableHeaderView(Qt::Horizontal, tableView_);
    m_header->setStyleSheet(headerStyle);
    // The table drops its former header here together with that header's settings, so the stretch
    // mode and the minimum height are set after this line.
    tableView_->setHorizontalHeader(m_header);
    QPalette pal = tableView_->palette();
    pal.setBrush(QPalette::All, QPalette::Base, QBrush(Qt::transparent));
    tableView_->setPalette(pal);
    tableView_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    QFont font;
    font.setPointSize(int(m_header->fontSize()));
    tableView_->horizontalHeader()->setMinimumHeight(QFontMetrics(font).height() + 20);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both bars off, rows below the visible part are reached by wheel, keys or code only.
    tableView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setModel(&m_model);
    tableView_->setItemDelegate(new ZVTableViewDelegate(this));
    m_model.initHeaders();
    tableView_->verticalHeader()->setStyleSheet(headerStyle);
    tableView_->setStyleSheet(
        QStringLiteral("background-color:transparent; selection-background-color:rgb(11,70,130); "));
    // The corner over the row numbers takes the table's transparency too. A
    // section rule naming only its background leaves the frame to the native
    // style, which paints it black; without a border the rule draws it all.
    setStyleSheet(QStringLiteral("QTableView QTableCornerButton::section {background-color:transparent;border:0px;}"));
}

// Works on its own copy of totals, so the caller's map stays as it was. Two rows of one machine
// and file with 10 ordered, 4 produced and 5 ordered, 5 produced give (15, 9) for that file.
QMap<QString, QVariantList> ZVTableViewWidget::totalsOf(const QVariantList& planDatas,
                                                        QMap<QString, QVariantList> totals)
{
    // Summed in plain values first: a per-row round trip through the
    // entries' variants would copy a machine's file map for every row.
    struct Machine {
        QString name;
        FileCounts counts;
        // Tells an entry just created by the hash lookup from one that already has its name, even
        // if that name is empty.
        bool known = false;
    };
    QHash<QString, Machine> machines;
    machines.reserve(totals.size());
    for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
        // An empty entry is left in totals as it is; if a plan row for that machine follows, the
        // machine is treated as new.
        if (it.value().isEmpty())
            continue;
        Machine& m = machines[it.key()];
        m.name = it.value().value(0).toString();
        m.counts = it.value().value(1).value<FileCounts>();
        m.known = true;
    }
    for (const QVariant& v : planDatas) {
        const QVariantList row = v.toList();
        Machine& m = machines[textAt(row, PlanRow::Uuid)];
        // The first row names a new machine. A name taken over from totals wins over the rows, so
        // a changed name has to come through renameMachine.
        if (!m.known) {
            m.name = textAt(row, PlanRow::MacName);
            m.known = true;
        }
        QPair<int, int>& c = m.counts[textAt(row, PlanRow::File)];
        // Added in 64 bits, because 2147483647 + 1 would overflow an int before saturated could
        // limit it.
        c.first = saturated(qint64(c.first) + intAt(row, PlanRow::Ordered));
        c.second = saturated(qint64(c.second) + intAt(row, PlanRow::Produced));
    }
    for (auto it = machines.cbegin(); it != machines.cend(); ++it)
        totals.insert(it.key(), QVariantList{it.value().name, QVariant::fromValue(it.value().counts)});
    return totals;
}

void ZVTableViewWidget::setPlanDatas(const QVariantList& planDatas)
{
    m_model.setMacDatas(totalsOf(planDatas));
    tableView_->doItemsLayout();
}

// Adds to the totals without checking for repeats: rows passed in twice are counted twice.
void ZVTableViewWidget::addPlanDatas(const QVariantList& planDatas)
{
    m_model.setMacDatas(totalsOf(planDatas, m_model.macDatas()));
    tableView_->doItemsLayout();
}

void ZVTableViewWidget::updateProcessCounts(const QString& uuid, const QVariantList& values)
{
    m_model.updateMacProcess(uuid, values);
}

void ZVTableViewWidget::renameMachine(const QString& uuid, const QString& macName)
{
    m_model.updateMacName(uuid, macName);
}

void ZVTableViewWidget::rowInfo(int row, QString* macName, int* producedCount) const
{
    // Either pointer may be null. The locals start with the caller's values, so whatever
    // getRowInfo leaves alone comes back unchanged.
    QString name = macName ? *macName : QString();
    int produced = producedCount ? *producedCount : 0;
    m_model.getRowInfo(row, name, produced);
    if (macName)
        *macName = name;
    if (producedCount)
        *producedCount = produced;
}

void ZVTableViewWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_model.initHeaders();
    QWidget::changeEvent(event);
}

bool ZVTableViewWidget::topRowsChanged()
{
    return m_model.isTopChanged();
}

} // namespace zvworkshop
