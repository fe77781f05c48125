// ZVQueryLogAbnormalModel: the table behind the abnormal-stop tab. Detail
// mode shows one row per stop in the order received; merge mode one row per
// group of equal key values with the number of stops and their summed
// handling time, grouped rows sorted by the leading keys, with merged cells.
// Keys are numbers: 1 date, 2 machine, 3 reason.
#ifndef ZVQUERYLOGABNORMALMODEL_H
#define ZVQUERYLOGABNORMALMODEL_H

#include <QStringList>
#include <QVector>

#include "dealtypes.h"
#include "zvlogkeyedmodel.h"

struct AbnormalRow {
    QString date;
    QString uuid;
    QString macName;
    QString reason;
    QString beginClock;
    QString beginTime;
    QString inplaceClock;
    QString inplaceTime;
    QString endClock;
    QString endTime;
    int count = 0;
    double secs = 0;
    double totalSecs = 0;
};

struct AbnormalLayout {
    enum Key { KeyDate = 1, KeyMac = 2, KeyReason = 3 };
    enum ColumnKind { ColKey, ColCount, ColTotalSecs, ColBegin, ColInplace, ColEnd, ColSecs };
    struct Column {
        ColumnKind kind;
        int key;
    };
    struct Settings {
        bool merge = false;
        bool showInplaceTime = false;
        QList<int> keyOrder;
    };
};

class ZVQueryLogAbnormalModel;
using ZVQueryLogAbnormalModelBase =
    zvlog::KeyedLogModel<ZVQueryLogAbnormalModel, AbnormalLayout, AbnormalRow, ZVAbnormalInfoList>;

class ZVQueryLogAbnormalModel : public ZVQueryLogAbnormalModelBase
{
    Q_OBJECT

public:
    explicit ZVQueryLogAbnormalModel(QObject* parent = nullptr);
    ~ZVQueryLogAbnormalModel() override;

    void setShowInplaceTime(bool show) { m_settings.showInplaceTime = show; }
    void setAbnormalLogs(const ZVAbnormalInfoList& infos) { setRecords(infos); }

    static QString keyTitle(int key);
    static Built build(const Settings& settings, const ZVAbnormalInfoList& infos);
    static QStringList makeHeaders(const Settings& settings, QVector<Column>* columns);
    static QVariant cellValue(const AbnormalRow& row, const Column& column, bool clocks);
    static int compareAt(const Column& column, bool clocks, const AbnormalRow& a, const AbnormalRow& b);
};

#endif
