// Live mode of the peer: in each round every working machine finishes a
// piece and pushes its spindle speed and bobbin thread. Runs in the peer's
// thread with the data lock held.
//
// The pieces keep a machine's day possible: a piece ends when it is
// finished, runs after whatever the machine's records already hold before
// that moment, and lies within a period in which the machine is switched
// on.
#include "lanpeer.h"
#include "lanpeer_p.h"
#include "lanpeerclock.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

namespace {

QString wallText(const QDateTime& time)
{
    return QLocale::c().toString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// What a working machine's records say about the piece it finishes now.
struct LivePiece {
    QString file = QStringLiteral("T1001.dst"); // the file it ran last today
    QString fileStart;                          // when that run began
    QDateTime start;      // the earliest the piece can have started
    int on = -1;          // the power period that holds now
    int latest = -1;      // the power period begun last by now
};

class LiveBounds
{
public:
    explicit LiveBounds(const QStringList& working)
        : m_now(wallNow())
        , m_nowText(wallText(m_now))
        , m_today(m_nowText.left(10))
        , m_since(wallText(m_now.addDays(-1)))
    {
        // At most kLivePieceSeconds and not before midnight: a machine's
        // day holds its own pieces only.
        const QDateTime floor = qMax(m_now.addSecs(-LanPeerPrivate::kLivePieceSeconds),
            QDateTime(m_now.date(), QTime(0, 0), Qt::UTC));
        for (const QString& uuid : working)
            m_pieces[uuid].start = floor;
    }

    // Reads the machines' records: a piece starts no earlier than the end
    // of the runs, stops and ended power periods begun by now, nor before
    // the power-on of the period that holds now. A machine still inside a
    // run or stop is left with a start that is not before now.
    void read(const LanPeerSeed& data)
    {
        for (const LanPeerRun& r : data.runs) {
            LivePiece* p = piece(r.uuid);
            if (!p)
                continue;
            if (r.start.startsWith(m_today) && r.start >= p->fileStart) {
                p->fileStart = r.start;
                p->file = r.fileName;
            }
            after(p, r.start, [&] { return lanpeer::wallTime(r.start).addSecs(r.seconds); });
        }
        for (const LanPeerAbnormal& a : data.abnormal)
            if (LivePiece* p = piece(a.uuid))
                after(p, a.start, [&] { return lanpeer::wallTime(a.end); });
        for (const LanPeerStop& s : data.stops)
            if (LivePiece* p = piece(s.uuid))
                after(p, s.start, [&] { return lanpeer::wallTime(s.end); });
        for (int i = 0; i < data.power.size(); ++i) {
            const LanPeerPower& period = data.power.at(i);
            LivePiece* p = piece(period.uuid);
            if (!p || period.boot > m_nowText)
                continue;
            const bool holdsNow = m_nowText <= period.shutdown;
            if (holdsNow)
                p->on = i;
            if (p->latest < 0 || period.boot > data.power.at(p->latest).boot)
                p->latest = i;
            after(p, period.boot, [&] { return lanpeer::wallTime(holdsNow ? period.boot : period.shutdown); });
        }
    }

    const LivePiece& of(const QString& uuid) const { return *m_pieces.find(uuid); }
    const QDateTime& now() const { return m_now; }
    const QString& nowText() const { return m_nowText; }

private:
    // The peer's clock in whole seconds, as records read it.
    static QDateTime wallNow()
    {
        const QDateTime now = lanpeerclock::now();
        const QTime t = now.time();
        return QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
    }

    LivePiece* piece(const QString& uuid)
    {
        const auto it = m_pieces.find(uuid);
        return it == m_pieces.end() ? nullptr : &*it;
    }

    // A record begun by now moves the piece's start behind its end. One
    // begun more than a day ago has ended long before.
    template <typename End>
    void after(LivePiece* p, const QString& begin, End end)
    {
        if (begin < m_since || begin > m_nowText)
            return;
        const QDateTime e = end();
        if (e > p->start)
            p->start = e;
    }

    QDateTime m_now;
    QString m_nowText;
    QString m_today;
    QString m_since;
    QHash<QString, LivePiece> m_pieces;
};

} // namespace

int lanpeer::liveSpeed(quint32 round, int index)
{
    // Worked out wide: the round alone passes the int range once multiplied.
    return 600 + int((quint64(round) * 37 + quint64(qMax(0, index)) * 53) % 400);
}

int LanPeerPrivate::liveRound()
{
    ++liveRounds;
    QStringList working;
    for (const mac_info& m : qAsConst(data.machines))
        if (m.state == 2)
            working << m.uuid;
    LiveBounds round(working);
    round.read(data);
    for (int i = 0; i < working.size(); ++i) {
        const QString& uuid = working.at(i);
        const LivePiece& piece = round.of(uuid);
        // A machine still inside a recorded run or stop finishes nothing of
        // its own: the run counts the pieces made while it lasts, and a
        // stopped machine makes none.
        if (piece.start < round.now()) {
            if (piece.on < 0)
                switchOnForLive(uuid, piece.latest, wallText(piece.start), round.nowText());
            finishRun(uuid, piece.file, 1, int(piece.start.secsTo(round.now())), piece.start);
        }
        // A bobbin of 400 that is changed when it runs out.
        const int speed = lanpeer::liveSpeed(liveRounds, i);
        int& used = bobbinUsed[uuid];
        used = used >= kLiveBobbin ? 1 : used + 1;
        broadcast([&](LanPeerSession& s) {
            s.resolver().lanMacUpdateAxisSpeedResponse(uuid, speed);
            s.resolver().lanMacUpdateBobbinThreadResponse(uuid, used, kLiveBobbin);
        });
    }
    return working.size();
}

void LanPeerPrivate::switchOnForLive(const QString& uuid, int latest, const QString& from, const QString& to)
{
    // A working machine is switched on whatever its records say. The period
    // that live mode opened goes on while it is the machine's latest, the
    // day has not changed and the machine has not gone offline since.
    const QString day = to.left(10);
    const auto open = livePower.constFind(uuid);
    LanPeerPower* period = latest >= 0 ? &data.power[latest] : nullptr;
    if (period && open != livePower.cend() && period->boot == *open && period->boot.startsWith(day)) {
        period->shutdown = to;
    } else {
        data.power.append(LanPeerPower{uuid, from, to});
        period = &data.power.last();
        livePower.insert(uuid, from);
    }
    const int seconds = int(lanpeer::wallTime(period->boot).secsTo(lanpeer::wallTime(period->shutdown)));
    const QMap<QString, int> periods{{period->boot, seconds}};
    broadcast([&](LanPeerSession& s) { s.resolver().lanMacRunTimeResponse(uuid, day, periods); });
}
