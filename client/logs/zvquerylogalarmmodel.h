// ZVQueryLogAlarmModel: the table behind the alarm tab, built like the
// abnormal-stop model: detail rows (one per alarm) or, in merge mode, one
// row per group of equal key values with the number of alarms and merged
// cells. Keys are numbers: 1 date, 2 machine, 3 alarm text.
#ifndef ZVQUERYLOGALARMMODEL_H
#define ZVQUERYLOGALARMMODEL_H

#include <QStringList>
#include <QVector>

#include "dealtypes.h"
#include "zvlogkeyedmodel.h"

struct AlarmRow {
    QString date;
    QString macName;
    QString uuid;
    QString content;
    QString alarmClock;
    QString alarmTime;
    int count = 0;
    QString solveTime;
    double secs = 0;
};

struct AlarmLayout {
    enum Key { KeyDate = 1, KeyMac = 2, KeyContent = 3 };
    enum ColumnKind { ColKey, ColCount, ColAlarmTime, ColSolveTime, ColSecs };
    struct Column {
        ColumnKind kind;
        int key;
    };
    struct Settings {
        bool merge = false;
        bool showSolveTime = false;
        QList<int> keyOrder;
    };
};

class ZVQueryLogAlarmModel;
using ZVQueryLogAlarmModelBase = zvlog::KeyedLogModel<ZVQueryLogAlarmModel, AlarmLayout, AlarmRow, ZVLogAlarmInfoList>;

class ZVQueryLogAlarmModel : public ZVQueryLogAlarmModelBase
{
    Q_OBJECT

public:
    explicit ZVQueryLogAlarmModel(QObject* parent = nullptr);
    ~ZVQueryLogAlarmModel() override;

    void setShowSolveTime(bool show) { m_settings.showSolveTime = show; }
    void setAlarmLogs(const ZVLogAlarmInfoList& infos) { setRecords(infos); }

    static QString keyTitle(int key);
    static Built build(const Settings& settings, const ZVLogAlarmInfoList& infos);
    static QStringList makeHeaders(const Settings& settings, QVector<Column>* columns);
    static QVariant cellValue(const AlarmRow& row, const Column& column, bool clocks);
    static int compareAt(const Column& column, bool clocks, const AlarmRow& a, const AlarmRow& b);
};

#endif
