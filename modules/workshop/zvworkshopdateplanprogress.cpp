#include "zvworkshopdateplanprogress.h"

#include "workshopaxislabels.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QLocale>
#include <QPainter>

#include <algorithm>

#include "workshopclock.h"
#include "workshopplanstatistics.h"

namespace zvworkshop {

namespace {

const QColor kAxis(0x35, 0xC2, 0xFF);
const QString kMidnight = QStringLiteral("00:00:00");

// Seconds of day of a "yyyy-MM-dd hh:mm:ss" stamp, -1 when it has none.
// Read by hand: a report can carry thousands of stamps.
int stampSeconds(const QString& stamp)
{
    if (stamp.size() < 19)
        return -1;
    const QChar* c = stamp.constData() + 11;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        const QChar a = c[i * 3];
        const QChar b = c[i * 3 + 1];
        if (!a.isDigit() || !b.isDigit() || (i < 2 && c[i * 3 + 2] != QLatin1Char(':')))
            return -1;
        v[i] = a.digitValue() * 10 + b.digitValue();
    }
    if (v[0] > 23 || v[1] > 59 || v[2] > 59)
        return -1;
    return v[0] * 3600 + v[1] * 60 + v[2];
}

// The stops by their start time. The host sends them in the order of their
// names, and the marks are built walking forward from one stop to the next:
// a stop taken after a later one would put its marks behind the later ones,
// and the line would run back in time. Stops of one start keep their order;
// those without a readable start, which get no place, go last.
QVector<QVariantList> stopsInTimeOrder(const QVariantList& stopRows, const QString& timeFormat)
{
    QVector<QVariantList> rows;
    rows.reserve(stopRows.size());
    for (const QVariant& v : stopRows)
        rows.append(v.toList());
    std::stable_sort(rows.begin(), rows.end(), [&timeFormat](const QVariantList& a, const QVariantList& b) {
        const QTime ta = QTime::fromString(textAt(a, ShutRow::Start), timeFormat);
        const QTime tb = QTime::fromString(textAt(b, ShutRow::Start), timeFormat);
        if (ta.isValid() != tb.isValid())
            return ta.isValid();
        return ta.isValid() && ta < tb;
    });
    return rows;
}

// A stop as it takes its place on the line.
struct PlacedStop {
    QString name;    // of the stop that begins it
    QString endName; // of the stop that ends it
    QTime start;
    QTime end;
};

// The stops that touch the work time, in time order, as the line walks
// them. Marks are laid forward from one stop's end to the next stop's
// start, so overlapping stops (one inside another, or two sharing a
// stretch) are joined into one, and a stop running past the work end, or
// over midnight, ends at the work end: either would otherwise set a mark
// behind the one before it. Stops that only touch stay apart, so the mark
// between them ends one and starts the next.
QVector<PlacedStop> placedStops(const QVariantList& stopRows, const QString& timeFormat, const QString& workBegin,
                                const QString& workEnd)
{
    const QTime workEndTime = QTime::fromString(workEnd, timeFormat);
    QVector<PlacedStop> placed;
    for (const QVariantList& row : stopsInTimeOrder(stopRows, timeFormat)) {
        const QString startText = textAt(row, ShutRow::Start);
        const QString endText = textAt(row, ShutRow::End);
        PlacedStop stop{textAt(row, ShutRow::Name), textAt(row, ShutRow::Name),
                        QTime::fromString(startText, timeFormat), QTime::fromString(endText, timeFormat)};
        // A stop without readable times has no place on the line.
        if (!stop.start.isValid() || !stop.end.isValid())
            continue;
        if (!(startText < workEnd && !(endText < workBegin)))
            continue;
        if (stop.end < stop.start || (workEndTime.isValid() && stop.end > workEndTime))
            stop.end = workEndTime;
        if (!placed.isEmpty() && stop.start < placed.last().end) {
            PlacedStop& joined = placed.last();
            if (stop.end > joined.end) {
                joined.end = stop.end;
                joined.endName = stop.endName;
            }
            continue;
        }
        placed.append(stop);
    }
    return placed;
}

// One hour on, or an invalid time when the step would wrap past midnight.
QTime hourAfter(const QTime& t)
{
    const QTime next = t.addSecs(3600);
    return next > t ? next : QTime();
}

} // namespace

ZVWorkshopDatePlanProgress::ZVWorkshopDatePlanProgress(QWidget* parent)
    : QWidget(parent)
{
}

QTime ZVWorkshopDatePlanProgress::markTime(const QString& mark) const
{
    return QTime::fromString(mark, m_markFormat);
}

// An empty or unparsable time counts as midnight, "no work time given";
// both at midnight keep the previous work time.
bool ZVWorkshopDatePlanProgress::applyWorkTime(const QString& begin, const QString& end, double minutes)
{
    auto normal = [this](const QString& text) {
        const QTime t = QTime::fromString(text, m_timeFormat);
        return t.isValid() ? QLocale::c().toString(t, m_timeFormat) : kMidnight;
    };
    const QString b = normal(begin);
    const QString e = normal(end);
    if (b == kMidnight && e == kMidnight)
        return false;
    m_workBegin = b;
    m_workEnd = e;
    m_workMinutes = minutes;
    return true;
}

void ZVWorkshopDatePlanProgress::setData(const QVariantList& planRows, const QVariantList& shutRows,
                                         const QString& workBegin, const QString& workEnd, double workMinutes)
{
    applyWorkTime(workBegin, workEnd, workMinutes);
    m_stopRows = shutRows;
    m_reported.clear();
    updateTimeMarks();
    m_planRows = planRows;
    updatePlanProgress();
    update();
}

void ZVWorkshopDatePlanProgress::setWorkTime(const QString& workBegin, const QString& workEnd, int workMinutes)
{
    applyWorkTime(workBegin, workEnd, double(workMinutes));
    updateTimeMarks();
    updatePlanProgress();
    update();
}

void ZVWorkshopDatePlanProgress::setPlanDatas(const QVariantList& planRows)
{
    m_planRows = planRows;
    updatePlanProgress();
}

void ZVWorkshopDatePlanProgress::updateTimeMarks()
{
    m_timeMarks.clear();
    m_stopNameByStart.clear();
    m_stopNameByEnd.clear();
    m_stopSecsByStart.clear();
    m_stopMinutes = 0.0;

    auto appendOnce = [this](const QString& mark) {
        if (!mark.isEmpty() && !m_timeMarks.contains(mark))
            m_timeMarks.append(mark);
    };
    // Appends the last mark and every hour after it that is still earlier
    // than limit; stops rather than wrap past midnight.
    auto stepHours = [this, &appendOnce](const QTime& limit) {
        QTime t = markTime(m_timeMarks.last());
        while (t.isValid() && limit.isValid() && t < limit) {
            appendOnce(QLocale::c().toString(t, m_markFormat));
            t = hourAfter(t);
        }
    };

    // Every stop counts its whole length here, also where it lies outside
    // the work time or under another stop.
    for (const QVariant& v : qAsConst(m_stopRows)) {
        const QVariantList row = v.toList();
        const QTime start = QTime::fromString(textAt(row, ShutRow::Start), m_timeFormat);
        const QTime end = QTime::fromString(textAt(row, ShutRow::End), m_timeFormat);
        m_stopMinutes += start.secsTo(end) / 60.0; // 0 when either is invalid
    }

    const QTime begin = QTime::fromString(m_workBegin, m_timeFormat);
    m_timeMarks.append(QLocale::c().toString(begin, m_markFormat));
    for (const PlacedStop& stop : placedStops(m_stopRows, m_timeFormat, m_workBegin, m_workEnd)) {
        const QString startMark = QLocale::c().toString(stop.start, m_markFormat);
        const QString endMark = QLocale::c().toString(stop.end, m_markFormat);
        m_stopNameByStart[startMark] = stop.name;
        m_stopNameByEnd[endMark] = stop.endName;
        m_stopSecsByStart[startMark] = stop.start.secsTo(stop.end);
        if (stop.start < begin && begin < stop.end) {
            appendOnce(endMark);
        } else if (stop.start > begin) {
            stepHours(stop.start);
            appendOnce(startMark);
            appendOnce(endMark);
        }
    }
    stepHours(QTime::fromString(m_workEnd, m_timeFormat));
    appendOnce(QLocale::c().toString(QTime::fromString(m_workEnd, m_timeFormat), m_markFormat));

    m_markTimes.clear();
    m_markTexts.clear();
    for (const QString& mark : qAsConst(m_timeMarks)) {
        m_markTimes.append(markTime(mark));
        m_markTexts.append(QLocale::c().toString(m_markTimes.last(), m_timeFormat));
    }
}

void ZVWorkshopDatePlanProgress::updatePlanProgress()
{
    m_expected.clear();
    m_records.clear();
    qint64 totalOrdered = 0;

    for (const QVariant& v : m_planRows) {
        const QVariantList row = v.toList();
        // Every row has its place in the records, so a first report of a
        // machine that produced nothing yet is not ignored.
        RecordMap& merged = m_records[textAt(row, PlanRow::Uuid)][textAt(row, PlanRow::File)];
        const RecordMap records = recordsAt(row, PlanRow::Records);
        for (auto it = records.cbegin(); it != records.cend(); ++it) {
            int& pieces = merged[it.key()];
            pieces = saturated(qint64(pieces) + it.value()); // counts anywhere in the int range
        }
        totalOrdered += intAt(row, PlanRow::Ordered);
    }

    // Reports since the last setData stay counted after a work-time change.
    for (auto m = m_reported.cbegin(); m != m_reported.cend(); ++m) {
        if (!m_records.contains(m.key()))
            continue;
        for (auto f = m.value().cbegin(); f != m.value().cend(); ++f) {
            if (!m_records[m.key()].contains(f.key()))
                continue;
            RecordMap& merged = m_records[m.key()][f.key()];
            for (auto r = f.value().cbegin(); r != f.value().cend(); ++r)
                if (!merged.contains(r.key()))
                    merged.insert(r.key(), r.value());
        }
    }
    // The loaded records are counted as a report's are: the line shows the
    // same day before and after a piece comes, and its pieces agree with
    // the orders' produced counts, which take a piece made before the work
    // begin or after the work end as well.
    rebuildBuckets();
    recountProduced(WorkshopClock::now().time());

    const double secondsPerPiece =
        totalOrdered != 0 ? (m_workMinutes - m_stopMinutes) * 60.0 / double(totalOrdered) : 0.0;
    const QTime begin = QTime::fromString(m_workBegin, m_timeFormat);
    for (int k = 1; k < m_timeMarks.size(); ++k) {
        const QString& mark = m_timeMarks.at(k);
        int expected = 0;
        if (m_stopNameByEnd.contains(mark)) {
            expected = m_expected.value(m_timeMarks.at(k - 1), 0);
        } else {
            qint64 elapsed = begin.secsTo(markTime(mark));
            // Every stop that began at an earlier mark, also one that began
            // where the stop before it ended: its mark ends one stop and
            // starts the next.
            for (int j = 1; j < k; ++j) {
                const QString& before = m_timeMarks.at(j);
                if (m_stopSecsByStart.contains(before))
                    elapsed -= m_stopSecsByStart.value(before);
            }

            // A stop that starts with the work puts no mark of its own
            // after the first one, yet its minutes are left out of the
            // time per piece: what of it lies before this mark comes off.
            const QString& first = m_timeMarks.first();
            if (m_stopSecsByStart.contains(first))
                elapsed -= qMin<qint64>(m_stopSecsByStart.value(first), begin.secsTo(markTime(mark)));
            expected = secondsPerPiece != 0.0 ? saturated(qRound64(double(elapsed) / secondsPerPiece)) : 0;
        }
        m_expected[mark] = expected;
    }
}

void ZVWorkshopDatePlanProgress::rebuildBuckets()
{
    m_bucketSecs.clear();
    for (int k = 1; k < m_timeMarks.size(); ++k) {
        const QTime t = markTime(m_timeMarks.at(k));
        if (t.isValid())
            m_bucketSecs.append(t.msecsSinceStartOfDay() / 1000);
    }
    std::sort(m_bucketSecs.begin(), m_bucketSecs.end());
    m_bucketSecs.erase(std::unique(m_bucketSecs.begin(), m_bucketSecs.end()), m_bucketSecs.end());
    m_buckets = QVector<qint64>(m_bucketSecs.size() + 1, 0);
    m_recordTotal = 0;
    for (auto m = m_records.cbegin(); m != m_records.cend(); ++m)
        for (auto f = m.value().cbegin(); f != m.value().cend(); ++f)
            for (auto r = f.value().cbegin(); r != f.value().cend(); ++r)
                addToBuckets(r.key(), r.value());
}

void ZVWorkshopDatePlanProgress::addToBuckets(const QString& stamp, qint64 pieces)
{
    m_recordTotal += pieces;
    const int secs = stampSeconds(stamp);
    if (secs < 0) {
        m_buckets.last() += pieces; // no time of day: counted in the total only
        return;
    }
    const int b = int(std::lower_bound(m_bucketSecs.cbegin(), m_bucketSecs.cend(), secs) - m_bucketSecs.cbegin());
    m_buckets[b] += pieces;
}

// Produced by a mark = pieces of every record not later than it, so one
// made before the work begin counts from the first mark on; marks still
// ahead of now show the whole total, a piece stamped after the work end
// among it.
void ZVWorkshopDatePlanProgress::recountProduced(const QTime& now)
{
    m_produced.clear();
    QVector<qint64> cumulative(m_bucketSecs.size(), 0);
    qint64 sum = 0;
    for (int b = 0; b < m_bucketSecs.size(); ++b) {
        sum += m_buckets.at(b);
        cumulative[b] = sum;
    }
    const QString nowText = QLocale::c().toString(now, m_timeFormat);
    for (int k = 1; k < m_timeMarks.size(); ++k) {
        const QString& mark = m_timeMarks.at(k);
        const QTime& t = m_markTimes.at(k);
        qint64 value = 0;
        if (t.isValid()) {
            const int secs = t.msecsSinceStartOfDay() / 1000;
            const int b = int(std::lower_bound(m_bucketSecs.cbegin(), m_bucketSecs.cend(), secs) - m_bucketSecs.cbegin());
            value = cumulative.value(b);
        }
        if (nowText < m_markTexts.at(k))
            value = m_recordTotal;
        m_produced[mark] = saturated(value);
    }
}

void ZVWorkshopDatePlanProgress::updateMacProcess(const QString& uuid, const QVariantList& rows)
{
    auto machine = m_records.find(uuid);
    if (machine == m_records.end())
        return;
    bool known = false;
    for (const QVariant& v : rows) {
        const QVariantList row = v.toList();
        const QString file = textAt(row, ProcessRow::File);
        auto files = machine.value().find(file);
        if (files == machine.value().end())
            continue;
        known = true;
        const RecordMap reported = recordsAt(row, ProcessRow::Records);
        for (auto r = reported.cbegin(); r != reported.cend(); ++r) {
            if (files.value().contains(r.key()))
                continue;
            // A record new to the line adds its own pieces.
            files.value().insert(r.key(), r.value());
            m_reported[uuid][file].insert(r.key(), r.value());
            addToBuckets(r.key(), r.value());
        }
    }
    recountProduced(WorkshopClock::now().time());
    if (known)
        update();
}

QMap<QString, double> ZVWorkshopDatePlanProgress::percentages(const QTime& now) const
{
    QMap<QString, double> out;
    const QTime nowMark = QTime::fromString(QLocale::c().toString(now, m_markFormat), m_markFormat);
    for (int k = 1; k < m_timeMarks.size(); ++k) {
        const QString& mark = m_timeMarks.at(k);
        if (m_markTimes.at(k) > nowMark)
            break;
        if (m_stopNameByEnd.contains(mark)) {
            out[mark] = out.value(m_timeMarks.at(k - 1), 0.0);
            continue;
        }
        const int e = m_expected.value(mark, 0);
        if (m_expected.contains(mark) && e != 0)
            out[mark] = double(m_produced.value(mark, 0)) * 100.0 / double(e);
    }
    return out;
}

int ZVWorkshopDatePlanProgress::passedMarks(const QTime& now) const
{
    const QTime nowMark = QTime::fromString(QLocale::c().toString(now, m_markFormat), m_markFormat);
    int passed = 0;
    for (int k = 1; k < m_timeMarks.size(); ++k) {
        if (m_markTimes.at(k) > nowMark)
            break;
        ++passed;
    }
    return passed;
}

void ZVWorkshopDatePlanProgress::followClock()
{
    if (passedMarks(WorkshopClock::now().time()) != m_paintedPassed)
        update();
}

QColor ZVWorkshopDatePlanProgress::progressColor(double percent)
{
    return percent < 100.0 ? QColor(0xCF, 0x43, 0x43) : QColor(0x32, 0xE6, 0x9B);
}

double ZVWorkshopDatePlanProgress::pointY(double percent, double axisBottom, double step, double topMargin)
{
    return percent > 150.0 ? topMargin : axisBottom - percent / 150.0 * 6.0 * step;
}

ZVWorkshopDatePlanProgress::Frame ZVWorkshopDatePlanProgress::frameOf(const QSize& size) const
{
    const QFontMetricsF fm(font());
    Frame f{};
    for (int v = 50; v <= 200; v += 25)
        f.labelColumn = qMax(f.labelColumn, double(int(fm.horizontalAdvance(QStringLiteral("%1%").arg(v)))));
    f.x0 = f.labelColumn + m_leftMargin + 5;
    f.yB = size.height() - fm.height() - m_bottomMargin - 5;
    f.xR = size.width() - 3 * m_marginUnit;
    f.step = (f.yB - m_topMargin) / 7;
    f.markGap = (f.xR - f.x0) / (m_timeMarks.size() + 1);
    return f;
}

QVector<ZVWorkshopDatePlanProgress::PointLabel> ZVWorkshopDatePlanProgress::pointLabels(const QSize& size,
                                                                                         const QTime& now) const
{
    const QFontMetricsF fm(font());
    const double fh = fm.height();
    const Frame f = frameOf(size);
    const QMap<QString, double> pct = percentages(now);
    QVector<PointLabel> labels;
    QVector<QRectF> own;
    QVector<QRectF> other;
    for (int k = 1; k < m_timeMarks.size(); ++k) {
        const QString& mark = m_timeMarks.at(k);
        if (!pct.contains(mark) || pct.value(mark) == 0.0)
            continue;
        const double value = pct.value(mark);
        const int producedValue = m_produced.value(mark, 0);
        const int expectedValue = m_expected.value(mark, 0);
        PointLabel label;
        label.markIndex = k;
        label.text = value < 100.0
            ? QStringLiteral("%1%\n(%2/%3)").arg(percentDigits(value)).arg(producedValue).arg(expectedValue)
            : QStringLiteral("(%2/%3)\n%1%").arg(percentDigits(value)).arg(producedValue).arg(expectedValue);
        double textWidth = 0;
        for (const QString& line : label.text.split(QLatin1Char('\n')))
            textWidth = qMax(textWidth, fm.horizontalAdvance(line));
        const double x = f.x0 + (k + 1) * f.markGap;
        const double y = pointY(value, f.yB, f.step, m_topMargin);
        const double below = 10.0;
        const double above = -2 * fh - 10;
        const bool belowFirst = value >= 150.0 || (value > 10.0 && value < 100.0);
        own << QRectF(x - textWidth / 2, y + (belowFirst ? below : above), textWidth, 2 * fh);
        other << QRectF(x - textWidth / 2, y + (belowFirst ? above : below), textWidth, 2 * fh);
        labels << label;
    }
    // Labels stay above the stop names and time marks along the axis.
    const QRectF room(0, 0, size.width(), f.yB - 5 - fh);
    // Neighbouring labels stand at different heights with the same digits;
    // two digits' width between them keeps each point's figures apart.
    const QVector<int> where = axislabels::placedApart(own, other, room, fm.horizontalAdvance(QStringLiteral("00")));
    QVector<PointLabel> shown;
    for (int i = 0; i < labels.size(); ++i) {
        if (where.at(i) < 0)
            continue;
        labels[i].box = where.at(i) == 0 ? own.at(i) : other.at(i);
        shown << labels.at(i);
    }
    return shown;
}

QVector<QPointF> ZVWorkshopDatePlanProgress::pointCentres(const QSize& size, const QTime& now) const
{
    const Frame f = frameOf(size);
    const QMap<QString, double> pct = percentages(now);
    QVector<QPointF> centres;
    for (int k = 1; k < m_timeMarks.size(); ++k) {
        const QString& mark = m_timeMarks.at(k);
        if (!pct.contains(mark) || pct.value(mark) == 0.0)
            continue;
        centres << QPointF(f.x0 + (k + 1) * f.markGap, pointY(pct.value(mark), f.yB, f.step, m_topMargin));
    }
    return centres;
}

QVector<ZVWorkshopDatePlanProgress::StopLabel> ZVWorkshopDatePlanProgress::stopLabels(const QSize& size,
                                                                                      const QTime& now) const
{
    const QFontMetricsF fm(font());
    const double fh = fm.height();
    const Frame f = frameOf(size);
    // A point is drawn with a radius of 4 and a 2-px pen; a little more
    // keeps the name from touching it.
    QVector<QRectF> points;
    for (const QPointF& c : pointCentres(size, now))
        points << QRectF(c.x() - 7, c.y() - 7, 14, 14);
    QVector<QRectF> figures;
    for (const PointLabel& label : pointLabels(size, now))
        figures << label.box;
    auto clear = [](const QRectF& box, const QVector<QRectF>& taken) {
        return std::none_of(taken.cbegin(), taken.cend(), [&box](const QRectF& r) { return r.intersects(box); });
    };
    QVector<StopLabel> out;
    for (int k = 0; k < m_timeMarks.size(); ++k) {
        const QString& mark = m_timeMarks.at(k);
        if (!m_stopNameByStart.contains(mark))
            continue;
        StopLabel label;
        label.name = m_stopNameByStart.value(mark);
        const double nw = fm.horizontalAdvance(label.name);
        const double x = f.x0 + (k + 1) * f.markGap + f.markGap / 2 - nw / 2;
        const QRectF low(x, f.yB - 5 - fh, nw, fh);
        label.box = low;
        // Half a line at a time up the plot and into the margin above it:
        // the first height clear of the points and their figures, else (a
        // chart too short for both) the first clear of the points, else the
        // place by the axis.
        QRectF clearOfPoints;
        bool found = false;
        for (QRectF box = low; box.top() >= 0 && !found; box.translate(0, -fh / 2)) {
            if (!clear(box, points))
                continue;
            if (clearOfPoints.isNull())
                clearOfPoints = box;
            found = clear(box, figures);
            if (found)
                label.box = box;
        }
        if (!found && !clearOfPoints.isNull())
            label.box = clearOfPoints;
        out << label;
    }
    return out;
}

void ZVWorkshopDatePlanProgress::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF fm(font());
    const double fh = fm.height();
    const Frame f = frameOf(size());
    const double labelColumn = f.labelColumn;
    const double x0 = f.x0;
    const double yB = f.yB;
    const double xR = f.xR;
    const double s = f.step;
    const double y100 = yB - 4 * s;
    // Every 1st, 2nd or 4th label, so that 100 % is always among them.
    int labelStride = axislabels::stride(s, fh, 4);
    if (labelStride == 3)
        labelStride = 4;

    for (int i = 1; i <= 7; ++i) {
        const double y = yB - i * s;
        if (i <= 6 && i % labelStride == 0) {
            const QString label = QStringLiteral("%1%").arg(25 * i);
            p.setPen(kAxis);
            p.drawText(QRectF(0, y - fh / 2, labelColumn + m_leftMargin, fh), Qt::AlignRight | Qt::AlignVCenter, label);
        }
        QColor c = kAxis;
        if (i != 4)
            c.setAlpha(60);
        p.setPen(QPen(c, 1));
        p.drawLine(QPointF(x0, y), QPointF(xR, y));
    }
    p.setPen(QPen(kAxis, 2));
    p.drawLine(QPointF(x0, m_topMargin), QPointF(x0, yB));
    p.drawLine(QPointF(x0, yB), QPointF(xR, yB));

    const int n = m_timeMarks.size();
    const double d = f.markGap;
    const QTime now = WorkshopClock::now().time();
    const QMap<QString, double> pct = percentages(now);
    m_paintedPassed = passedMarks(now);
    QMap<int, PointLabel> labelOfMark;
    for (const PointLabel& label : pointLabels(size(), now))
        labelOfMark.insert(label.markIndex, label);
    const QVector<StopLabel> stopNames = stopLabels(size(), now);
    int stopIndex = 0;
    QColor grid = kAxis;
    grid.setAlpha(60);

    QVector<double> markCentres;
    QVector<double> markWidths;
    for (int k = 0; k < n; ++k) {
        markCentres << x0 + (k + 1) * d;
        markWidths << fm.horizontalAdvance(m_timeMarks.at(k));
    }
    const QVector<bool> markShown = axislabels::shownAlong(markCentres, markWidths, fm.averageCharWidth());

    auto yOf = [&](double percent) { return pointY(percent, yB, s, m_topMargin); };
    for (int k = 0; k <= n; ++k) {
        const double xk = x0 + (k + 1) * d;
        const QString mark = k < n ? m_timeMarks.at(k) : QString();
        const bool stopEdge = m_stopNameByStart.contains(mark) || m_stopNameByEnd.contains(mark);
        const double tw = fm.horizontalAdvance(mark);
        p.setPen(QPen(stopEdge && !mark.isEmpty() ? QColor(Qt::red) : kAxis, 2));
        if (k == n || markShown.at(k))
            p.drawText(QRectF(xk - tw / 2, yB + 5, tw, fh), Qt::AlignCenter, mark);
        if (!mark.isEmpty() && m_stopNameByStart.contains(mark) && stopIndex < stopNames.size()) {
            const StopLabel& name = stopNames.at(stopIndex++);
            p.drawText(name.box, Qt::AlignCenter, name.name);
        }
        p.setPen(QPen(grid, 1));
        p.drawLine(QPointF(xk, m_topMargin), QPointF(xk, yB));

        if (mark.isEmpty() || k < 1 || !pct.contains(mark) || pct.value(mark) == 0.0)
            continue;
        const double value = pct.value(mark);
        const QColor color = progressColor(value);
        const double y = yOf(value);
        QPen pen(color, 2);
        p.setPen(pen);
        p.setBrush(color);
        p.drawEllipse(QPointF(xk, y), 4, 4);
        const auto label = labelOfMark.constFind(k);
        if (label != labelOfMark.cend())
            p.drawText(label->box, Qt::AlignCenter, label->text);

        if (k >= 2 && !m_stopNameByEnd.contains(mark)) {
            const QString prevMark = m_timeMarks.at(k - 1);
            const double prevValue = pct.value(prevMark, 0.0);
            const double xPrev = x0 + k * d;
            const QPointF from(xPrev, yOf(prevValue));
            const QPointF to(xk, y);
            QPointF cross;
            const QLineF segment(from, to);
            if (segment.intersects(QLineF(QPointF(xPrev, y100), QPointF(xk, y100)), &cross)
                    == QLineF::BoundedIntersection) {
                p.setPen(QPen(progressColor(prevValue), 2));
                p.drawLine(from, cross);
                if (cross == to) {
                    p.setPen(pen);
                    p.drawEllipse(to, 4, 4);
                } else {
                    p.setPen(pen);
                    p.drawLine(cross, to);
                }
            } else {
                p.setPen(pen);
                p.drawLine(from, to);
            }
        }
    }
}

} // namespace zvworkshop
