// ZVLogTableModel: what the four log models share: the rebuild and sort
// roads (in place for small lists, on the global thread pool for large
// ones, the newest result swapped in with one reset) and the sRebuilt
// signal on which the tabs re-apply their spans and widths.
#ifndef ZVLOGTABLEMODEL_H
#define ZVLOGTABLEMODEL_H

#include <QAbstractTableModel>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <utility>

namespace zvlog {

// Empties *value at once and frees what it held on a pool thread: a
// hundred thousand rows of texts take the GUI thread several milliseconds
// to free, per table. The texts are implicitly shared with atomic counts,
// so the last owner may let go on any thread.
template <typename Container>
void releaseOffThread(Container* value)
{
    if (value->isEmpty()) {
        *value = Container();
        return;
    }
    Container old = std::move(*value);
    *value = Container();
    QThreadPool::globalInstance()->start([old = std::move(old)]() mutable { Container gone = std::move(old); });
}

} // namespace zvlog

class ZVLogTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ZVLogTableModel(QObject* parent = nullptr)
        : QAbstractTableModel(parent)
    {
    }

    // Record count from which a rebuild runs off the GUI thread (-1: never).
    void setAsyncThreshold(int records) { m_asyncThreshold = records; }
    bool rebuildPending() const { return m_pending; }
    bool sortPending() const { return m_sortPending; }

signals:
    // The rows and merged cells were replaced (a rebuild, or a sort that
    // ran off the GUI thread).
    void sRebuilt();

protected:
    // Runs job() (a pure function of copies) and then apply(result) on this
    // model's thread; in place when records is below the threshold. A newer
    // rebuild or a cancelRebuild() drops an older result.
    template <typename Built, typename Job, typename Apply>
    void startRebuild(int records, Job job, Apply apply)
    {
        const int generation = ++m_generation;
        ++m_sortGeneration; // a sort still running sorted the rows this replaces
        m_sortPending = false;
        if (m_asyncThreshold < 0 || records < m_asyncThreshold) {
            m_pending = false;
            apply(job());
            return;
        }
        m_pending = true;
        // The result travels as a pointer so its rows can be moved out of
        // the future's store: a dropped result is then freed off the GUI
        // thread like any other.
        using Shared = std::shared_ptr<Built>;
        auto* watcher = new QFutureWatcher<Shared>(this);
        connect(watcher, &QFutureWatcher<Shared>::finished, this, [this, watcher, generation, apply]() mutable {
            const Shared built = watcher->result();
            if (m_generation == generation) {
                m_pending = false;
                apply(std::move(*built));
            } else {
                QThreadPool::globalInstance()->start([dropped = Built(std::move(*built))]() mutable {
                    Built gone = std::move(dropped);
                });
            }
            watcher->deleteLater();
        });
        watcher->setFuture(QtConcurrent::run([job]() { return std::make_shared<Built>(job()); }));
    }
    void cancelRebuild()
    {
        ++m_generation;
        m_pending = false;
        ++m_sortGeneration;
        m_sortPending = false;
    }

    // Orders *rows with sorter(Rows&) (a pure function of its argument).
    // Below the threshold in place, announced as changed data; else on a
    // copy off the GUI thread, swapped in with one reset and sRebuilt. A
    // newer sort or rebuild drops an older result; rows shown meanwhile
    // stay as they were.
    template <typename Rows, typename Sorter>
    void startSort(Rows* rows, int columns, Sorter sorter)
    {
        const int generation = ++m_sortGeneration;
        if (m_asyncThreshold < 0 || rows->size() < m_asyncThreshold) {
            m_sortPending = false;
            sorter(*rows);
            if (!rows->isEmpty() && columns > 0)
                emit dataChanged(index(0, 0), index(rows->size() - 1, columns - 1), {});
            return;
        }
        m_sortPending = true;
        auto* watcher = new QFutureWatcher<Rows>(this);
        connect(watcher, &QFutureWatcher<Rows>::finished, this, [this, watcher, generation, rows]() {
            if (m_sortGeneration == generation) {
                m_sortPending = false;
                beginResetModel();
                zvlog::releaseOffThread(rows);
                *rows = watcher->result();
                endResetModel();
                emit sRebuilt();
            }
            watcher->deleteLater();
        });
        const Rows copy = *rows; // shared until the worker detaches it
        watcher->setFuture(QtConcurrent::run([copy, sorter]() {
            Rows sorted = copy;
            sorter(sorted);
            return sorted;
        }));
    }

private:
    int m_generation = 0;
    int m_sortGeneration = 0;
    int m_asyncThreshold = 20000;
    bool m_pending = false;
    bool m_sortPending = false;
};

#endif
