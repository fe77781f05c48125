// The day's plan progress time-line: the working day cut into time marks
// (hourly steps, planned stops, the work end); at each mark already passed
// a dot shows the pieces produced so far against those the plan expects by
// then, on a 0-175 % scale, joined by a line red below 100 % and green from
// 100 %. The clock is read at paint time, so the line grows through the day.
//
// Produced pieces are kept per mark as buckets (pieces of records that fall
// between two sorted mark times), so a production report costs its own
// records plus one pass over the marks, not a pass over the day's records.
#pragma once

#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QTime>
#include <QVariantList>
#include <QVector>
#include <QWidget>

#include "workshoprows.h"

namespace zvworkshop {

class ZVWorkshopDatePlanProgress : public QWidget
{
    Q_OBJECT

public:
    explicit ZVWorkshopDatePlanProgress(QWidget* parent = nullptr);

    void setData(const QVariantList& planRows, const QVariantList& shutRows, const QString& workBegin,
                 const QString& workEnd, double workMinutes);
    void setWorkTime(const QString& workBegin, const QString& workEnd, int workMinutes);
    void setPlanDatas(const QVariantList& planRows);
    void updateMacProcess(const QString& uuid, const QVariantList& rows);

    QString workBegin() const { return m_workBegin; }
    QString workEnd() const { return m_workEnd; }
    double workMinutes() const { return m_workMinutes; }
    double stopMinutes() const { return m_stopMinutes; }
    QStringList timeMarks() const { return m_timeMarks; }
    QMap<QString, int> expectedByMark() const { return m_expected; }
    QMap<QString, int> producedByMark() const { return m_produced; }
    QMap<QString, QString> stopNameByStart() const { return m_stopNameByStart; }
    QMap<QString, QString> stopNameByEnd() const { return m_stopNameByEnd; }
    // machine uuid -> file -> time stamp -> pieces
    QMap<QString, QMap<QString, RecordMap>> productionRecords() const { return m_records; }

    // Percentage of each mark that has one, for marks up to now.
    QMap<QString, double> percentages(const QTime& now) const;
    // The marks after the first that are not later than now: those that
    // have a point.
    int passedMarks(const QTime& now) const;
    // Repaints when a mark has passed since the last paint: the line grows
    // with the clock, also while no production is reported.
    void followClock();
    // Colour of a point and its segment: red below 100 %, green from 100 %.
    static QColor progressColor(double percent);
    // y of a point: the top line above 150 %, else 25 % per grid step.
    static double pointY(double percent, double axisBottom, double step, double topMargin);

    // The figures written at a point: its percentage and produced/expected.
    struct PointLabel {
        int markIndex = 0;
        QString text;
        QRectF box;
    };
    // The point labels as the chart draws them at this size and time of
    // day, in mark order. Where points lie closer than their figures are
    // wide, a label that would cover another goes to the other side of its
    // point, or is left out.
    QVector<PointLabel> pointLabels(const QSize& size, const QTime& now) const;
    // The centres of the points drawn at this size and time of day.
    QVector<QPointF> pointCentres(const QSize& size, const QTime& now) const;
    // A planned stop's name, written between its start and end marks.
    struct StopLabel {
        QString name;
        QRectF box;
    };
    // Each stop name just above the axis, or, where a point or its figures
    // stand there (a narrow or short chart), raised until it covers none;
    // a chart too short for that keeps it off the points at least.
    QVector<StopLabel> stopLabels(const QSize& size, const QTime& now) const;

    QSize sizeHint() const override { return QSize(400, 280); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The plot's place in a widget of a size: axis origin, right end,
    // grid step, and the distance between marks.
    struct Frame {
        double labelColumn, x0, yB, xR, step, markGap;
    };
    Frame frameOf(const QSize& size) const;
    bool applyWorkTime(const QString& begin, const QString& end, double minutes);
    void updateTimeMarks();
    void updatePlanProgress();
    void rebuildBuckets();
    void addToBuckets(const QString& stamp, qint64 pieces);
    void recountProduced(const QTime& now);
    QTime markTime(const QString& mark) const;

    QString m_timeFormat = QStringLiteral("HH:mm:ss");
    QString m_markFormat = QStringLiteral("HH:mm");
    QString m_workBegin = QStringLiteral("08:00:00");
    QString m_workEnd = QStringLiteral("18:00:00");
    double m_workMinutes = 600.0;
    double m_stopMinutes = 0.0;
    QVariantList m_stopRows;
    QVariantList m_planRows;
    QStringList m_timeMarks;
    // Each mark's time and its "HH:mm:ss" text, read once when the marks
    // are laid out: a report recounts every mark.
    QVector<QTime> m_markTimes;
    QStringList m_markTexts;
    QMap<QString, QString> m_stopNameByStart;
    QMap<QString, QString> m_stopNameByEnd;
    QMap<QString, int> m_stopSecsByStart;
    QMap<QString, int> m_expected;
    QMap<QString, int> m_produced;
    QMap<QString, QMap<QString, RecordMap>> m_records;
    // What reports merged since the last setData; a work-time change keeps it.
    QMap<QString, QMap<QString, RecordMap>> m_reported;
    // Sorted distinct mark times (seconds of day) and the pieces of records
    // whose time falls at or before each of them and after the one before;
    // the last bucket holds records later than every mark.
    QVector<int> m_bucketSecs;
    QVector<qint64> m_buckets;
    qint64 m_recordTotal = 0;
    int m_paintedPassed = -1; // passedMarks() at the last paint
    const int m_marginUnit = 10;
    const int m_topMargin = 40;
    const int m_leftMargin = 20;
    const int m_bottomMargin = 20;
};

} // namespace zvworkshop
