#include "zvmulticolumnsortproxymodel.h"

#include <QHeaderView>
#include <QTableView>

ZVMultiColumnSortProxyModel::ZVMultiColumnSortProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    // The source sorts itself; the proxy never reorders on its own.
    setDynamicSortFilter(false);
}

ZVMultiColumnSortProxyModel::~ZVMultiColumnSortProxyModel() = default;

void ZVMultiColumnSortProxyModel::setFilter(int column, const QRegExp& regExp)
{
    m_filterColumn = column;
    setFilterRegExp(regExp); // filters every row anew
}

bool ZVMultiColumnSortProxyModel::accepts(const QString& text, const QString& pattern, bool exact)
{
    if (pattern.isEmpty())
        return true;
    return exact ? text == pattern : text.contains(pattern, Qt::CaseSensitive);
}

bool ZVMultiColumnSortProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QRegExp& re = filterRegExp();
    const QString pattern = re.pattern();
    if (pattern.isEmpty())
        return true;
    QString text;
    if (QAbstractItemModel* src = sourceModel()) {
        const QModelIndex idx = src->index(sourceRow, m_filterColumn, sourceParent);
        if (idx.isValid())
            text = idx.data(Qt::DisplayRole).toString();
    }
    return accepts(text, pattern, re.patternSyntax() == QRegExp::FixedString);
}

int ZVMultiColumnSortProxyModel::rowCount(const QModelIndex& parent) const
{
    return QSortFilterProxyModel::rowCount(parent);
}

int ZVMultiColumnSortProxyModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return sourceModel()->columnCount(QModelIndex());
}

QVariant ZVMultiColumnSortProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString::number(section + 1);
    if (!sourceModel())
        return QVariant();
    return sourceModel()->headerData(section, orientation, role);
}

void ZVMultiColumnSortProxyModel::sort(int column, Qt::SortOrder order)
{
    if (QAbstractItemModel* src = sourceModel())
        src->sort(column, order);
    // The models announce a sort as changed data only; the accepted rows
    // are other rows now.
    invalidateFilter();
}

void setLogTableStyle(QTableView* view)
{
    if (!view)
        return;
    view->setStyleSheet(QStringLiteral("background-color:transparent;selection-background-color:rgba(32,142,250,50);"));
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->setCornerButtonEnabled(false);
    view->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section{background-color:transparent;border-top:0.5px solid black;border-left:0px solid "
        "black;border-bottom:0.5px solid black;border-right:0.5px solid black;}"));
    // A section rule with a border makes the style sheet paint the row
    // numbers itself; with the background alone the platform style draws
    // them, and on a translucent view that comes out as a black strip.
    view->verticalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section{background-color:transparent;border:0px solid black;"
                       "border-right:0.5px solid black;padding-left:2px;padding-right:2px;}"));
    QPalette pal = view->palette();
    pal.setBrush(QPalette::Inactive, QPalette::Highlight, QBrush(pal.color(QPalette::Active, QPalette::Highlight)));
    pal.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                 QBrush(pal.color(QPalette::Active, QPalette::HighlightedText)));
    view->setPalette(pal);
}
