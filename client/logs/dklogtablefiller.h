// DKLogTableFiller: puts drawn rows into the production log page's table
// widgets and empties them again. A small batch goes in at once; a large
// one (or any batch while the table still has work pending) goes in slices
// of at most a time budget per turn of the GUI thread's event loop, so
// 100 000 rows never freeze the page. Each batch ends with its spans and a
// resize of the columns to their contents, a few columns per turn. Emptying
// a large table removes its rows in slices too: deleting 100 000 rows of
// items at once takes longer than a turn may. Dropping a table's pending
// rows (a new query) leaves what is already shown. GUI thread only.
#ifndef DKLOGTABLEFILLER_H
#define DKLOGTABLEFILLER_H

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QTableWidgetItem>

#include "dklogstatistic.h"

class QTableWidget;
class QTimer;

// A cell of an IP column: it sorts by the number in its user role (the
// address as one unsigned number), not by its text.
class DKLogIpItem : public QTableWidgetItem
{
public:
    explicit DKLogIpItem(const QString& text);
    bool operator<(const QTableWidgetItem& other) const override;
};

// Any other cell. Counts and durations are written as text; two cells that
// both hold a plain number, or both a duration, sort by value, so 9 comes
// before 10 and a stop of 2 days before one of 10 days. Everything else
// sorts by text as before.
class DKLogCellItem : public QTableWidgetItem
{
public:
    explicit DKLogCellItem(const QString& text);
    bool operator<(const QTableWidgetItem& other) const override;
};

class DKLogTableFiller : public QObject
{
    Q_OBJECT

public:
    explicit DKLogTableFiller(QObject* parent = nullptr);
    ~DKLogTableFiller() override;

    // Rows of a batch above this count go in slices; so does any batch
    // while earlier ones of the table are pending.
    void setSliceThreshold(int rows) { m_threshold = rows; }
    // Milliseconds of filling per event-loop turn.
    void setBudget(int msecs) { m_budget = msecs; }

    // Appends the rows after the table's last row; spans count rows from
    // the batch's first. onDone runs after the batch's last row.
    void append(QTableWidget* table, DKLogRows rows, std::function<void()> onDone = {});
    // Drops the table's pending rows and empties it (rows, items, spans;
    // the headers stay): at once when it is small, else in slices ahead of
    // anything appended later.
    void clear(QTableWidget* table);
    bool pending(const QTableWidget* table = nullptr) const;
    void dropAll();
    // Fills what is pending now (before a sort or an export).
    void flush(const QTableWidget* table);

    // Whether clear() empties the table at once.
    static bool clearsAtOnce(const QTableWidget* table);
    // Removes the table's rows from the end until none are left or the
    // clock passes the deadline (a negative one: none); true when empty.
    // Spans are the caller's.
    static bool removeRows(QTableWidget* table, qint64 deadlineNs = -1, const class QElapsedTimer* clock = nullptr);

    // One cell as every log table writes it: centred text.
    static QTableWidgetItem* makeItem(const QString& text, bool ip, const QColor& fill);

signals:
    // Every pending row of every table is in.
    void drained();

private:
    struct Batch {
        QPointer<QTableWidget> table;
        bool clearing = false; // empties the table instead of filling it
        DKLogRows rows;
        int next = 0;     // first row not yet put in
        int firstRow = 0; // the table row of the batch's first row
        int nextSpan = 0;
        int nextResize = 0; // first column not yet resized to its contents
        bool started = false;
        std::function<void()> onDone;
    };

    // Does the batch's work until it is done or the deadline passes (no
    // deadline: all of it); true when done.
    static bool fill(Batch& batch, qint64 deadlineNs, const class QElapsedTimer* clock);
    static bool empty(Batch& batch, qint64 deadlineNs, const class QElapsedTimer* clock);
    static bool resize(Batch& batch, qint64 deadlineNs, const class QElapsedTimer* clock);
    static bool work(Batch& batch, qint64 deadlineNs, const class QElapsedTimer* clock);
    static void finish(Batch& batch);
    void runSlice();

    QQueue<Batch> m_queue;
    QTimer* m_timer;
    int m_threshold = 5000;
    int m_budget = 25;
};

#endif
