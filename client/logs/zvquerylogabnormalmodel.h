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
#include "mergedcell.h"
#include "zvlogtablemodel.h"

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

class ZVQueryLogAbnormalModel : public ZVLogTableModel
{
    Q_OBJECT

public:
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
    struct Built {
        QStringList headers;
        QVector<Column> columns;
        QVector<AbnormalRow> rows;
        MergedCellList mergedCells;
    };

    explicit ZVQueryLogAbnormalModel(QObject* parent = nullptr);
    ~ZVQueryLogAbnormalModel() override;

    void setMerge(bool merge) { m_settings.merge = merge; }
    void setShowInplaceTime(bool show) { m_settings.showInplaceTime = show; }
    void setKeyOrder(const QList<int>& keyOrder) { m_settings.keyOrder = keyOrder; }
    const Settings& settings() const { return m_settings; }

    void updateHeaders();
    void updateModel();
    void setAbnormalLogs(const ZVAbnormalInfoList& infos);
    void clear();

    int groupMode() const;
    static QString keyTitle(int key);
    static Built build(const Settings& settings, const ZVAbnormalInfoList& infos);
    static QStringList makeHeaders(const Settings& settings, QVector<Column>* columns);
    static QVariant cellValue(const AbnormalRow& row, const Column& column, bool clocks);

    const QStringList& headers() const { return m_headers; }
    const QVector<Column>& columns() const { return m_columns; }
    const QVector<AbnormalRow>& rows() const { return m_rows; }
    const MergedCellList& mergedCells() const { return m_mergedCells; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void rebuild(bool withHeaders);
    void apply(Built&& built, bool withHeaders);

    QStringList m_headers;
    QVector<Column> m_columns;
    Settings m_settings;
    ZVAbnormalInfoList m_infos;
    QVector<AbnormalRow> m_rows;
    MergedCellList m_mergedCells;
};

#endif
