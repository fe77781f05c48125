// ZVLogTableModel: what the four log models share: the rebuild road (in
// place for small record lists, on the global thread pool for large ones,
// the newest rebuild swapped in with one reset) and the sRebuilt signal on
// which the tabs re-apply their spans and widths.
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

signals:
    // The rows and merged cells were replaced.
    void sRebuilt();

protected:
    // Runs job() (a pure function of copies) and then apply(result) on this
    // model's thread; in place when records is below the threshold. A newer
    // rebuild or a cancelRebuild() drops an older result.
    template <typename Built, typename Job, typename Apply>
    void startRebuild(int records, Job job, Apply apply)
    {
        const int generation = ++m_generation;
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
    }

private:
    int m_generation = 0;
    int m_asyncThreshold = 20000;
    bool m_pending = false;
};

#endif
