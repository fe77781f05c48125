// OEETableViewModel: one date's OEE figures, one row per machine. It keeps
// the records as the page hands them over and computes a row's figures
// (oeefigures) when one of its cells is first asked for, so a push only
// needs the new records. The figures of a row are kept until the next reset:
// a view asks each row for some twenty cells, and the sums behind them walk
// every file of the record.
//
// Rows are the uuid list of the last load, each uuid once; a uuid without a
// record shows an empty one. Every change of rows or columns is announced as
// a model reset, which views take up whatever moved.
#ifndef OEETABLEVIEWMODEL_H
#define OEETABLEVIEWMODEL_H

#include <QAbstractTableModel>
#include <QMap>
#include <QStringList>
#include <QVector>

#include "dealtypes.h"
#include "oeefigures.h"

class OEETableViewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit OEETableViewModel(QObject* parent = nullptr);
    ~OEETableViewModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // Full load of one date: every list, the switches and the headers.
    void initTableData(double qualityRate, const QStringList& macUuids, const QMap<QString, QString>& macUuidNames,
                       const oee_date_data& data, const QStringList& planOutShutItemNames, bool validData,
                       bool planShutDetail, bool planOutShutDetail);
    // New records for the loaded rows (after a push or a setting change);
    // the valid-data filter is applied to them again.
    void updateTableData(const oee_date_data& data);
    // No rows until the next load.
    void clearTableData();
    void setPlanShutDetail(bool detail);
    void setPlanOutShutDetail(bool detail);
    void setValidData(bool valid);
    void renamePlanShutItem(const QString& oldName, const QString& newName);
    void renamePlanOutShutItems(const QStringList& oldNames, const QStringList& newNames);
    void removePlanShutItems(const QStringList& names);
    void setHeaders(const QStringList& headers);
    // The fixed header texts in the current language.
    void retranslateHeaders();
    const QStringList& headerTexts() const { return headers; }
    // One key per column that names what the column shows, whatever its
    // position and the language: a column keeps its key when the detail
    // columns before it come or go.
    QStringList columnKeys() const;

    // What the export writes, copied out at once.
    void getTableData(QStringList& headers, QMap<QString, QString>& macUuidNames, QStringList& macUuids,
                      oee_date_data& tableData, bool& planShutDetail, bool& planOutShutDetail,
                      QStringList& planShutItemNames, QStringList& planOutShutItemNames,
                      double& qualityRate) const;

    // The record of a row; an empty one past the records.
    const oee_mac_data& record(int row) const;
    QString uuidAt(int row) const { return row >= 0 && row < macUuids.size() ? macUuids.at(row) : QString(); }

private:
    struct RowFigures {
        bool ready = false;
        const oee_mac_data* record = nullptr; // into tableData, valid until the next reset
        oeefigures::Figures figures;
        QVector<double> planShuts; // by planShutItemNames, when the items are shown
    };
    const RowFigures& rowFigures(int row) const;
    void updateHeaders();
    void filterValidData();
    QVariant cell(int row, int column) const;

    oee_date_data tableData;
    oee_date_data allTableData;
    QStringList macUuids;
    QStringList allMacUuids;
    QMap<QString, QString> macUuidNames;
    double qualityRate = 100.0;
    QStringList headers;
    bool planShutDetail = false;
    bool planOutShutDetail = false;
    bool validData = false;
    QStringList planShutItemNames;
    QStringList planOutShutItemNames;
    mutable QVector<RowFigures> rowCache;
};

#endif
