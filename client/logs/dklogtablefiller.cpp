#include "dklogtablefiller.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>

#include <cstdlib>

#include "dklogrecords.h"

DKLogIpItem::DKLogIpItem(const QString& text)
    : QTableWidgetItem(text)
{
}

bool DKLogIpItem::operator<(const QTableWidgetItem& other) const
{
    return data(Qt::UserRole).toULongLong() < other.data(Qt::UserRole).toULongLong();
}

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Digits with an optional leading minus and at most one decimal point:
// what the page writes for a count, never a date, a time or a name with
// letters in it.
bool plainNumber(const QString& text, double* value)
{
    int digits = 0, points = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isDigit(c))
            ++digits;
        else if (c == QLatin1Char('.'))
            ++points;
        else if (!(c == QLatin1Char('-') && i == 0))
            return false;
    }
    if (digits == 0 || points > 1)
        return false;
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok;
}

// A duration as the page writes it: "hh:mm:ss", from one day on followed by
// the whole days ("01:00:00(+2)"), or a stop's length with spaces around it
// and, from one day on, a day count first ("2天 01:00:00 " or, translated,
// "2 d 01:00:00 "). Compared as text, a stop of no time ("00:00:00") lands
// after the short ones and 10 days before 2 days.
// Parsed by hand: a sort compares each cell many times.
bool durationSeconds(const QString& text, double* value)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    double laterDays = 0;
    if (end > 0 && text.at(end - 1) == QLatin1Char(')')) {
        int open = end - 1;
        while (open > 0 && isDigit(text.at(open - 1)))
            --open;
        if (open == end - 1 || open < 2 || text.at(open - 1) != QLatin1Char('+')
            || text.at(open - 2) != QLatin1Char('('))
            return false;
        for (int i = open; i < end - 1; ++i)
            laterDays = laterDays * 10 + text.at(i).digitValue();
        end = open - 2;
    }
    const int clock = end - 8;
    if (clock < 0)
        return false;
    for (int i = 0; i < 8; ++i) {
        const QChar c = text.at(clock + i);
        if (i == 2 || i == 5 ? c != QLatin1Char(':') : !isDigit(c))
            return false;
    }
    // Before the clock: nothing but spaces, or a day count, a unit without
    // digits and at least one space.
    int i = 0;
    while (i < clock && text.at(i).isSpace())
        ++i;
    double days = 0;
    if (i < clock) {
        const int digits = i;
        while (i < clock && isDigit(text.at(i)))
            days = days * 10 + text.at(i++).digitValue();
        if (i == digits || !text.at(clock - 1).isSpace())
            return false;
        for (; i < clock; ++i)
            if (isDigit(text.at(i)))
                return false;
    }
    const auto two = [&](int at) { return text.at(at).digitValue() * 10 + text.at(at + 1).digitValue(); };
    *value = (days + laterDays) * 86400 + two(clock) * 3600 + two(clock + 3) * 60 + two(clock + 6);
    return true;
}

} // namespace

DKLogCellItem::DKLogCellItem(const QString& text)
    : QTableWidgetItem(text)
{
}

namespace {

// Empty cells first, then numbers, durations and other texts, each kind in
// its own order: one order for any mix of kinds in a column (comparing a
// number with a text by value one time and by text another would give no
// consistent order at all).
enum CellKind { EmptyCell, NumberCell, DurationCell, TextCell };

CellKind cellKind(const QString& text, double* value)
{
    if (text.isEmpty())
        return EmptyCell;
    if (plainNumber(text, value))
        return NumberCell;
    if (durationSeconds(text, value))
        return DurationCell;
    return TextCell;
}

} // namespace

bool DKLogCellItem::operator<(const QTableWidgetItem& other) const
{
    const QString x = text(), y = other.text();
    double a = 0, b = 0;
    const CellKind kx = cellKind(x, &a), ky = cellKind(y, &b);
    if (kx != ky)
        return kx < ky;
    if (kx == NumberCell || kx == DurationCell)
        return a < b;
    // What the base class does with two texts, without reading them again.
    return x.localeAwareCompare(y) < 0;
}

DKLogTableFiller::DKLogTableFiller(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &DKLogTableFiller::runSlice);
}

DKLogTableFiller::~DKLogTableFiller() = default;

QTableWidgetItem* DKLogTableFiller::makeItem(const QString& text, bool ip, const QColor& fill)
{
    QTableWidgetItem* item = ip ? static_cast<QTableWidgetItem*>(new DKLogIpItem(text)) : new DKLogCellItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    if (ip)
        item->setData(Qt::UserRole, QVariant::fromValue(DKLogRecords::ipToNumber(text)));
    if (fill.isValid())
        item->setBackground(fill);
    return item;
}

namespace {

// glibc keeps small freed blocks in its fast lists, unmerged, until a
// request of a large size comes along. Deleting the items of 100 000
// rows leaves millions of them, and whichever large request comes next
// (often the next table's cell vector) pays for merging them all, longer
// than a turn may take. A large request after each slice of deletions
// merges that slice's blocks in its own turn; elsewhere it costs a
// malloc and a free.
void mergeFreedBlocks()
{
    void* volatile block = std::malloc(64 * 1024);
    std::free(block);
}

// Tables of more cells than this are emptied in slices.
constexpr qint64 kClearAtOnceCells = 200000;
// Cells removed between two looks at the clock.
constexpr int kClearChunkCells = 16384;

} // namespace

void DKLogTableFiller::append(QTableWidget* table, DKLogRows rows, std::function<void()> onDone)
{
    if (!table)
        return;
    Batch batch;
    batch.table = table;
    batch.rows = std::move(rows);
    batch.onDone = std::move(onDone);
    if (batch.rows.rows.size() <= m_threshold && !pending(table)) {
        work(batch, -1, nullptr);
        finish(batch);
        return;
    }
    m_queue.enqueue(std::move(batch));
    m_timer->start();
}

void DKLogTableFiller::clear(QTableWidget* table)
{
    if (!table)
        return;
    // A clear makes everything still queued for the table moot.
    for (int i = m_queue.size() - 1; i >= 0; --i)
        if (m_queue.at(i).table == table || !m_queue.at(i).table)
            m_queue.removeAt(i);
    Batch batch;
    batch.table = table;
    batch.clearing = true;
    if (clearsAtOnce(table)) {
        work(batch, -1, nullptr);
        if (m_queue.isEmpty())
            m_timer->stop();
        return;
    }
    m_queue.enqueue(std::move(batch));
    m_timer->start();
}

bool DKLogTableFiller::pending(const QTableWidget* table) const
{
    if (!table)
        return !m_queue.isEmpty();
    for (const Batch& b : m_queue)
        if (b.table == table)
            return true;
    return false;
}

// A pending clear stays: dropping rows must not leave a table half emptied.
void DKLogTableFiller::dropAll()
{
    for (int i = m_queue.size() - 1; i >= 0; --i)
        if (!m_queue.at(i).clearing || !m_queue.at(i).table)
            m_queue.removeAt(i);
    if (m_queue.isEmpty())
        m_timer->stop();
}

void DKLogTableFiller::flush(const QTableWidget* table)
{
    // Batches of one table keep their order; those of others wait.
    for (int i = 0; i < m_queue.size();) {
        if (m_queue.at(i).table != table) {
            ++i;
            continue;
        }
        Batch batch = m_queue.takeAt(i);
        work(batch, -1, nullptr);
        finish(batch);
    }
    if (m_queue.isEmpty())
        emit drained();
}

bool DKLogTableFiller::work(Batch& batch, qint64 deadlineNs, const QElapsedTimer* clock)
{
    if (!batch.table)
        return true;
    if (batch.clearing)
        return empty(batch, deadlineNs, clock);
    return fill(batch, deadlineNs, clock) && resize(batch, deadlineNs, clock);
}

bool DKLogTableFiller::fill(Batch& batch, qint64 deadlineNs, const QElapsedTimer* clock)
{
    QTableWidget* table = batch.table;
    const int total = batch.rows.rows.size();
    if (!batch.started) {
        batch.started = true;
        batch.firstRow = table->rowCount();
        // All rows at once: growing the table slice by slice reallocates
        // its cell vector into fresh memory again and again, and the last
        // of those copies touches half of it in one turn anyway. A table
        // keeps the memory of its rows when they are removed, so only its
        // first fill of that many rows touches fresh memory.
        table->setRowCount(batch.firstRow + total);
    }
    // Items go in in chunks: the view hears of the chunk's cells once (not
    // once per cell), and the clock is read between chunks.
    constexpr int kChunk = 64;
    QAbstractItemModel* model = table->model();
    while (batch.next < total) {
        const int end = deadlineNs < 0 ? total : qMin(total, batch.next + kChunk);
        const int base = batch.firstRow;
        {
            const QSignalBlocker quiet(model);
            for (int r = batch.next; r < end; ++r) {
                const DKLogRow& row = batch.rows.rows.at(r);
                for (int c = 0; c < row.texts.size(); ++c) {
                    if (row.unwritten & (1u << c))
                        continue;
                    table->setItem(base + r, c, makeItem(row.texts.at(c), c == row.ipColumn, row.fill));
                }
            }
        }
        if (end > batch.next && table->columnCount() > 0)
            emit model->dataChanged(model->index(base + batch.next, 0),
                                    model->index(base + end - 1, table->columnCount() - 1));
        batch.next = end;
        // Spans whose rows are all in.
        const QVector<DKLogSpan>& spans = batch.rows.spans;
        while (batch.nextSpan < spans.size()
               && spans.at(batch.nextSpan).row + spans.at(batch.nextSpan).rowSpan <= batch.next) {
            const DKLogSpan& s = spans.at(batch.nextSpan++);
            table->setSpan(base + s.row, s.column, s.rowSpan, 1);
        }
        if (clock && clock->nsecsElapsed() >= deadlineNs)
            break;
    }
    return batch.next >= total;
}

// Column by column: sizing one column to its contents measures up to a
// thousand of its cells, and all of them in one go can outlast a turn.
bool DKLogTableFiller::resize(Batch& batch, qint64 deadlineNs, const QElapsedTimer* clock)
{
    QTableWidget* table = batch.table;
    while (batch.nextResize < table->columnCount()) {
        if (clock && clock->nsecsElapsed() >= deadlineNs)
            return false;
        table->resizeColumnToContents(batch.nextResize++);
    }
    return true;
}

bool DKLogTableFiller::clearsAtOnce(const QTableWidget* table)
{
    return qint64(table->rowCount()) * table->columnCount() <= kClearAtOnceCells;
}

// Rows go from the end, where removing them moves nothing else.
bool DKLogTableFiller::removeRows(QTableWidget* table, qint64 deadlineNs, const QElapsedTimer* clock)
{
    const int chunk = qMax(1, kClearChunkCells / qMax(1, table->columnCount()));
    QAbstractItemModel* model = table->model();
    while (table->rowCount() > 0) {
        const int n = deadlineNs < 0 ? table->rowCount() : qMin(chunk, table->rowCount());
        model->removeRows(table->rowCount() - n, n);
        mergeFreedBlocks();
        if (clock && clock->nsecsElapsed() >= deadlineNs)
            break;
    }
    return table->rowCount() == 0;
}

bool DKLogTableFiller::empty(Batch& batch, qint64 deadlineNs, const QElapsedTimer* clock)
{
    if (!batch.started) {
        batch.started = true;
        batch.table->clearSpans();
    }
    return removeRows(batch.table, deadlineNs, clock);
}

void DKLogTableFiller::finish(Batch& batch)
{
    if (batch.onDone)
        batch.onDone();
}

void DKLogTableFiller::runSlice()
{
    QElapsedTimer clock;
    clock.start();
    const qint64 deadline = qint64(m_budget) * 1000000;
    while (!m_queue.isEmpty()) {
        if (!work(m_queue.head(), deadline, &clock))
            break;
        Batch done = m_queue.dequeue();
        finish(done);
        if (clock.nsecsElapsed() >= deadline)
            break;
    }
    if (m_queue.isEmpty())
        emit drained();
    else
        m_timer->start();
}
