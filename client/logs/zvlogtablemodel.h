// ZVLogTableModel: what the four log models share: the rebuild and sort
// roads (in place for small lists, on the global thread pool for large
// ones, the newest result swapped in with one reset) and the sRebuilt
// signal on which the tabs re-apply their spans and widths.
#ifndef ZVLOGTABLEMODEL_H
#define ZVLOGTABLEMODEL_H

#include <QAbstractTableModel>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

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
        auto* watcher = new QFutureWatcher<Built>(this);
        connect(watcher, &QFutureWatcher<Built>::finished, this, [this, watcher, generation, apply]() mutable {
            if (m_generation == generation) {
                m_pending = false;
                apply(watcher->result());
            }
            watcher->deleteLater();
        });
        watcher->setFuture(QtConcurrent::run(job));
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
