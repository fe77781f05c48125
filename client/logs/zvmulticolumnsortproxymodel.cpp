/*
 * Shows a flat table model as it is or, while a filter is set, only the rows whose text in one
 * column matches. m_rows then lists the accepted source rows in ascending order, and the mappings
 * in both directions go through it; without a filter, proxy rows are source rows. refilter()
 * rebuilds the list, at once for a small source, otherwise in scanSlice() turns of the event loop
 * that append rows as they are found. Each change raises m_generation, which voids slices queued
 * earlier. Sorting is passed on to the source.
 */
#include "zvmulticolumnsortproxymodel.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

#include <algorithm>

#include "zvlogrowheader.h"

namespace {

// How long one slice of a large filter may hold the GUI thread, and how
// many rows it looks at between looks at the clock.
constexpr qint64 kSliceNs = 4 * 1000 * 1000;
constexpr int kRowsPerClockLook = 256;

} // namespace

ZVMultiColumnSortProxyModel::ZVMultiColumnSortProxyModel(QObject* parent)
    : QAbstractProxyModel(parent)
{
}

ZVMultiColumnSortProxyModel::~ZVMultiColumnSortProxyModel() = default;

void ZVMultiColumnSortProxyModel::setSourceModel(QAbstractItemModel* source)
{
    beginResetModel();
    // Connections to lambdas can be cut singly only through their handles, which is why they are
    // collected. Left in place, the old source would go on resetting this model.
    for (const QMetaObject::Connection& c : m_connections)
        disconnect(c);
    m_connections.clear();
    ++m_generation;
    m_scanFrom = -1;
    m_rows.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        // A source that goes away takes its rows with it.
        m_connections << connect(source, &QObject::destroyed, this, [this]() {
            ++m_generation;
            m_scanFrom = -1;
            m_rows.clear();
        });
        using M = QAbstractItemModel;
        using Self = ZVMultiColumnSortProxyModel;
        m_connections << connect(source, &M::modelAboutToBeReset, this, &Self::sourceAboutToReset)
                      << connect(source, &M::modelReset, this, &Self::sourceReset)
                      << connect(source, &M::dataChanged, this, &Self::sourceDataChanged)
                      << connect(source, &M::headerDataChanged, this, &Self::sourceHeaderDataChanged);
        // The log models change their shape only by resets; any other
        // change of shape is taken as one.
        const auto about = [this]() { sourceAboutToReset(); };
        const auto done = [this]() { sourceReset(); };
        m_connections << connect(source, &M::rowsAboutToBeInserted, this, about)
                      << connect(source, &M::rowsInserted, this, done)
                      << connect(source, &M::rowsAboutToBeRemoved, this, about)
                      << connect(source, &M::rowsRemoved, this, done)
                      << connect(source, &M::rowsAboutToBeMoved, this, about)
                      << connect(source, &M::rowsMoved, this, done)
                      << connect(source, &M::columnsAboutToBeInserted, this, about)
                      << connect(source, &M::columnsInserted, this, done)
                      << connect(source, &M::columnsAboutToBeRemoved, this, about)
                      << connect(source, &M::columnsRemoved, this, done)
                      << connect(source, &M::columnsAboutToBeMoved, this, about)
                      << connect(source, &M::columnsMoved, this, done)
                      << connect(source, &M::layoutAboutToBeChanged, this, about)
                      << connect(source, &M::layoutChanged, this, done);
    }
    // The reset begun above is still open, so the flag keeps refilter() from starting a second one
    // inside it. It also keeps refilter() from queuing the first slice, which is done below once
    // the reset has ended.
    m_inSourceReset = true;
    refilter();
    m_inSourceReset = false;
    endResetModel();
    if (m_scanFrom >= 0)
        scheduleSlice();
}

void ZVMultiColumnSortProxyModel::setFilter(int column, const QRegExp& regExp)
{
    m_filterColumn = column;
    m_regExp = regExp;
    refilter();
}

bool ZVMultiColumnSortProxyModel::accepts(const QString& text, const QString& pattern, bool exact)
{
    // The pattern is compared as plain text and never run as an expression: "a.c" does not match
    // "abc". In exact mode "12" accepts only "12", otherwise "3124" as well. Case counts in both
    // modes.
    if (pattern.isEmpty())
        return true;
    return exact ? text == pattern : text.contains(pattern, Qt::CaseSensitive);
}

bool ZVMultiColumnSortProxyModel::acceptsSourceRow(int sourceRow) const
{
    // A column the source does not have leaves the text empty, which any non-empty pattern
    // rejects.
    QString text;
    if (QAbstractItemModel* src = sourceModel()) {
        const QModelIndex idx = src->index(sourceRow, m_filterColumn);
        if (idx.isValid())
            text = idx.data(Qt::DisplayRole).toString();
    }
    return accepts(text, m_regExp.pattern(), m_regExp.patternSyntax() == QRegExp::FixedString);
}

int ZVMultiColumnSortProxyModel::sourceRows() const
{
    return sourceModel() ? sourceModel()->rowCount() : 0;
}

void ZVMultiColumnSortProxyModel::refilter()
{
    ++m_generation; // a slice still due belongs to the old rows
    // -1 means that no scan is under way; any other value is the next source row to look at.
    m_scanFrom = -1;
    const bool announce = !m_inSourceReset;
    if (announce)
        beginResetModel();
    m_rows.clear();
    // Without a filter the list stays empty, since rowCount() and the mappings then ask the source
    // directly.
    if (isFiltering()) {
        const int n = sourceRows();
        if (m_sliceThreshold < 0 || n < m_sliceThreshold) {
            for (int r = 0; r < n; ++r)
                if (acceptsSourceRow(r))
                    m_rows.append(r);
        } else {
            // The reset ends with no rows at all, and the slices insert them afterwards. Until the
            // scan is over, rowCount() tells only the matches found so far.
            m_scanFrom = 0;
        }
    }
    if (announce) {
        endResetModel();
        if (m_scanFrom >= 0)
            scheduleSlice();
    }
}

void ZVMultiColumnSortProxyModel::scheduleSlice()
{
    // The number is taken now and compared when the timer fires, so a slice queued before a new
    // filter or a source reset does nothing. With this object as context, the timer is dropped
    // when the model is destroyed.
    const int generation = m_generation;
    QTimer::singleShot(0, this, [this, generation]() { scanSlice(generation); });
}

void ZVMultiColumnSortProxyModel::scanSlice(int generation)
{
    if (generation != m_generation || m_scanFrom < 0)
        return;
    const int n = sourceRows();
    QElapsedTimer clock;
    clock.start();
    QVector<int> found;
    int r = m_scanFrom;
    // The clock is read only after a whole block, so every turn advances by up to 256 rows however
    // slow the source is. With 1000 rows the blocks end at 256, 512, 768 and 1000.
    while (r < n) {
        const int stop = std::min(n, r + kRowsPerClockLook);
        for (; r < stop; ++r)
            if (acceptsSourceRow(r))
                found.append(r);
        if (clock.nsecsElapsed() >= kSliceNs)
            break;
    }
    // Stored before the insertion is announced: a slot on rowsInserted may set a new filter, and
    // writing the position afterwards would overwrite the one that filter has just set.
    m_scanFrom = r < n ? r : -1;
    if (!found.isEmpty()) {
        // The range is inclusive: with 10 rows shown and 3 found it is 10 to 12. Appending keeps
        // m_rows ascending because each slice starts where the last one stopped. An empty range is
        // not allowed here, hence the check.
        beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size() + found.size() - 1);
        m_rows += found;
        endInsertRows();
    }
    // The generation is compared again because a slot on the insertion may have started another
    // scan, which queues its own slices; going on here would run two chains over one position.
    if (m_scanFrom >= 0 && generation == m_generation)
        scheduleSlice();
}

void ZVMultiColumnSortProxyModel::sourceAboutToReset()
{
    // Rows are read straight through to the source, so this model's reset has to open before the
    // source changes and stay open until sourceReset(). Views drop their indexes in time that way,
    // and no slice reads rows in between.
    ++m_generation;
    m_scanFrom = -1;
    m_inSourceReset = true;
    beginResetModel();
}

void ZVMultiColumnSortProxyModel::sourceReset()
{
    refilter(); // inside the reset: announces nothing itself
    m_inSourceReset = false;
    endResetModel();
    if (m_scanFrom >= 0)
        scheduleSlice();
}

void ZVMultiColumnSortProxyModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                                    const QVector<int>& roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent().isValid())
        return;
    // Without a filter the rows are the same on both sides and pass unchanged. The list of
    // accepted rows is not rebuilt here; sort() does that itself after an in-place sort.
    int first = topLeft.row(), last = bottomRight.row();
    if (isFiltering()) {
        // A filtered row list is ascending in source order.
        first = int(std::lower_bound(m_rows.cbegin(), m_rows.cend(), topLeft.row()) - m_rows.cbegin());
        // The first shown row at or after the top and the last one at or before the bottom: with
        // accepted rows 2, 5 and 9, a change of source rows 3 to 9 becomes proxy rows 1 to 2.
        last = int(std::upper_bound(m_rows.cbegin(), m_rows.cend(), bottomRight.row()) - m_rows.cbegin()) - 1;
    }
    // No changed row is shown. In the same list, source rows 3 to 4 give first 1 and last 0.
    if (first > last)
        return;
    emit dataChanged(index(first, topLeft.column()), index(last, bottomRight.column()), roles);
}

void ZVMultiColumnSortProxyModel::sourceHeaderDataChanged(Qt::Orientation orientation, int first, int last)
{
    // Rows are numbered here, whatever the source says about them.
    if (orientation == Qt::Horizontal)
        emit headerDataChanged(orientation, first, last);
}

QModelIndex ZVMultiColumnSortProxyModel::index(int row, int column, const QModelIndex& parent) const
{
    // The check runs against the rows shown now, so a match that a running scan has not reached
    // yet has no index.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex ZVMultiColumnSortProxyModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

QModelIndex ZVMultiColumnSortProxyModel::sibling(int row, int column, const QModelIndex& idx) const
{
    // The table is flat, so siblings share the root as parent and index() can be asked directly.
    return idx.isValid() ? index(row, column) : QModelIndex();
}

bool ZVMultiColumnSortProxyModel::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

int ZVMultiColumnSortProxyModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return isFiltering() ? m_rows.size() : sourceRows();
}

int ZVMultiColumnSortProxyModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return sourceModel()->columnCount(QModelIndex());
}

QModelIndex ZVMultiColumnSortProxyModel::mapToSource(const QModelIndex& proxyIndex) const
{
    QAbstractItemModel* src = sourceModel();
    if (!src || !proxyIndex.isValid() || proxyIndex.model() != this)
        return QModelIndex();
    // A proxy row past the end of the list, as from an index kept over a filter change, yields -1
    // and so an invalid source index.
    const int row = isFiltering() ? m_rows.value(proxyIndex.row(), -1) : proxyIndex.row();
    return row < 0 ? QModelIndex() : src->index(row, proxyIndex.column());
}

QModelIndex ZVMultiColumnSortProxyModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel() || sourceIndex.parent().isValid())
        return QModelIndex();
    int row = sourceIndex.row();
    if (isFiltering()) {
        // The binary search relies on the ascending order. With accepted rows 2, 5 and 9, source
        // row 9 maps to proxy row 2, while row 6 also lands on the 9, differs from it and counts
        // as not shown.
        const auto it = std::lower_bound(m_rows.cbegin(), m_rows.cend(), row);
        if (it == m_rows.cend() || *it != row)
            return QModelIndex();
        row = int(it - m_rows.cbegin());
    }
    return index(row, sourceIndex.column());
}

QVariant ZVMultiColumnSortProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Numbers follow the position on screen: accepted source rows 2, 5 and 9 are labelled 1, 2 and
    // 3.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString::number(section + 1);
    if (!sourceModel())
        return QVariant();
    return sourceModel()->headerData(section, orientation, role);
}

void ZVMultiColumnSortProxyModel::sort(int column, Qt::SortOrder order)
{
    // The source itself is reordered, so m_rows can stay ascending and other users of the same
    // source see the new order too.
    if (QAbstractItemModel* src = sourceModel())
        src->sort(column, order);
    // The models announce a sort in place as changed data only; the
    // accepted rows are other rows now. (A sort done off the GUI thread
    // arrives as a reset and is filtered then.)
    if (isFiltering())
        refilter();
}

void setLogTableStyle(QTableView* view)
{
    if (!view)
        return;
    view->setStyleSheet(QStringLiteral("background-color:transparent;selection-background-color:rgba(32,142,250,50);"));
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->setCornerButtonEnabled(false);
    // Rows stand in the order they came until the user clicks a column: no
    // arrow says otherwise (a header starts with its indicator on the first
    // column, shown as soon as sorting is on).
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ZVLogRowHeader::install(view);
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
    // The active selection colours are copied to the inactive group, so a selection looks the same
    // when the window loses focus.
    pal.setBrush(QPalette::Inactive, QPalette::Highlight, QBrush(pal.color(QPalette::Active, QPalette::Highlight)));
    pal.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                 QBrush(pal.color(QPalette::Active, QPalette::HighlightedText)));
    view->setPalette(pal);
}
