/*
 * Keeps the planned-stop items as a two-column table and draws each item's second column as a week
 * card. A row is a list of name, weekday map and machine uuids; the map gives start, stop and
 * minutes for a weekday. The model hands the whole row to the delegate, which fills a temporary
 * card widget with it and renders that into the cell. The layout of the row must therefore be the
 * same in the model, the delegate and the code that builds rows.
 */
#include "oeeplanstopdatamodel.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QTableView>
#include <QTime>

#include "oeefigures.h"
#include "qdealcenter.h"

namespace {

const int kCentre = int(Qt::AlignCenter);

QFont pointFont(int size)
{
    QFont f;
    f.setPointSize(size);
    return f;
}

} // namespace

OEEPlanStopDataModel::OEEPlanStopDataModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int OEEPlanStopDataModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : rows.size();
}

int OEEPlanStopDataModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant OEEPlanStopDataModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const QVariantList row = rows.at(index.row()).toList();
    switch (role) {
    case Qt::DisplayRole:
        // Column 1 returns the whole row as a list instead of a text; the delegate unpacks it in
        // paint().
        return index.column() == 0 ? QVariant(row.value(0).toString()) : QVariant(row);
    case Qt::TextAlignmentRole:
        return kCentre;
    case Qt::FontRole:
        return pointFont(12);
    default:
        return QVariant();
    }
}

QVariant OEEPlanStopDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return kCentre;
    if (role == Qt::DisplayRole && orientation == Qt::Vertical)
        return QString::number(section + 1);
    return QVariant();
}

// The reset makes attached views drop their selection and cached layout, and its modelReset signal
// is what lets a page set its column widths again.
void OEEPlanStopDataModel::setDatas(const QVariantList& rows_)
{
    beginResetModel();
    rows = rows_;
    endResetModel();
}

void OEEPlanStopDataModel::clearDatas()
{
    beginResetModel();
    rows.clear();
    endResetModel();
}

// Appends to the caller's list without clearing it. A name already present is skipped, so
// duplicates appear once, in row order.
void OEEPlanStopDataModel::getPlanShutItemNames(QStringList& names) const
{
    for (const QVariant& row : rows) {
        const QString name = row.toList().value(0).toString();
        if (!names.contains(name))
            names.append(name);
    }
}

// ---- delegate

OEEPlanStopDataDelegate::OEEPlanStopDataDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void OEEPlanStopDataDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem opt = option;
    opt.state &= ~QStyle::State_HasFocus;
    if (index.column() != 1) {
        QStyledItemDelegate::paint(painter, opt, index);
        return;
    }
    const QVariantList row = index.data(Qt::DisplayRole).toList();
    // A fresh card for each paint: setDatas() leaves weekdays without an entry untouched, so a
    // reused card would still show the previous item's times there.
    OEEPlanStopItemPage page;
    page.setDatas(qvariant_cast<MapIntVariantList>(row.value(1)), row.value(2).toStringList());
    painter->save();
    page.resize(option.rect.size());
    painter->translate(option.rect.topLeft());
    // Drawing only the children leaves out the card's own background, so the cell's shows through.
    // render() starts at the painter's origin, which was moved to the cell's corner; restore()
    // undoes that for the next cell.
    page.render(painter, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    painter->restore();
}

QSize OEEPlanStopDataDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), 240);
}

// ---- week card

OEEPlanStopItemPage::OEEPlanStopItemPage(QWidget* parent)
    : QWidget(parent)
    , tableView_selectedMac(new QTableView(this))
{
    setObjectName(QStringLiteral("OEEPlanStopItemPage"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(1148, 284);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // The object names are the keys by which setDatas() finds the labels again, so both must build
    // them alike.
    auto label = [&](const QString& name, const QString& text, int r, int c) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setFont(pointFont(16));
        l->setAlignment(Qt::AlignCenter);
        grid->addWidget(l, r, c);
    };
    // QT_TR_NOOP only marks the texts for translation; tr() below looks them up when a card is
    // built. Index 0 is "一" and 6 is "日", matching the keys of the weekday map, and column 0 holds
    // the captions, hence i + 1.
    static const char* const days[7] = {
        QT_TR_NOOP("一"), QT_TR_NOOP("二"), QT_TR_NOOP("三"), QT_TR_NOOP("四"),
        QT_TR_NOOP("五"), QT_TR_NOOP("六"), QT_TR_NOOP("日")};
    for (int i = 0; i < 7; ++i) {
        label(QStringLiteral("label_%1_week").arg(i), tr(days[i]), 0, i + 1);
        label(QStringLiteral("label_%1_start").arg(i), QStringLiteral("00:00"), 1, i + 1);
        label(QStringLiteral("label_%1_stop").arg(i), QStringLiteral("00:00"), 2, i + 1);
        label(QStringLiteral("label_%1_interval").arg(i), QStringLiteral("00:00(0)"), 3, i + 1);
    }
    label(QStringLiteral("label_workOn"), tr("开始时间:"), 1, 0);
    label(QStringLiteral("label_workOff"), tr("结束时间:"), 2, 0);
    label(QStringLiteral("label_interval"), tr("用时(分钟):"), 3, 0);
    label(QStringLiteral("label_selectMacs"), tr("指定设备"), 0, 8);
    tableView_selectedMac->setObjectName(QStringLiteral("tableView_selectedMac"));
    tableView_selectedMac->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_selectedMac->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView_selectedMac->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_selectedMac->horizontalHeader()->hide();
    tableView_selectedMac->horizontalHeader()->setStretchLastSection(true);
    tableView_selectedMac->setModel(&macModel);
    grid->addWidget(tableView_selectedMac, 1, 8, 3, 1);
}

void OEEPlanStopItemPage::setDatas(const MapIntVariantList& weekdayValues, const QStringList& uuids)
{
    tableView_selectedMac->setVisible(!uuids.isEmpty());
    macModel.clear();
    if (!uuids.isEmpty()) {
        QMap<QString, QString> names;
        QDealCenter::instance()->getMacUuidNameMap(names);
        for (int i = 0; i < uuids.size(); ++i) {
            // A machine that left the server is listed by its uuid.
            auto* item = new QStandardItem(names.value(uuids.at(i), uuids.at(i)));
            item->setData(kCentre, Qt::TextAlignmentRole);
            item->setData(uuids.at(i), Qt::UserRole + 1);
            macModel.setItem(i, 0, item);
        }
        tableView_selectedMac->doItemsLayout();
    }
    const QString hms = QStringLiteral("HH:mm:ss");
    // Weekdays missing from the map keep the zero texts from the constructor. A key outside 0 to 6
    // finds no label and is skipped by the null checks.
    for (auto it = weekdayValues.cbegin(); it != weekdayValues.cend(); ++it) {
        const int k = it.key();
        // Entry 2 is the length in minutes: 45 gives "00:45(45)", and a missing value counts as 0.
        if (auto* l = findChild<QLabel*>(QStringLiteral("label_%1_interval").arg(k)))
            l->setText(oeefigures::durationText(it.value().value(2).toDouble()));
        if (auto* l = findChild<QLabel*>(QStringLiteral("label_%1_start").arg(k)))
            l->setText(QLocale::c().toString(QTime::fromString(it.value().value(0).toString(), hms),
                                             QStringLiteral("HH:mm")));
        if (auto* l = findChild<QLabel*>(QStringLiteral("label_%1_stop").arg(k)))
            l->setText(QLocale::c().toString(QTime::fromString(it.value().value(1).toString(), hms),
                                             QStringLiteral("HH:mm")));
    }
}
