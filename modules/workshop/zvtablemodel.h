// One line per machine with plan orders today: name, ordered and produced
// pieces and completion rate, ordered from the lowest rate up (equal rates
// by uuid). A production report or rename may reorder the lines; that is
// announced as a layout change with the persistent indexes moved along.
#pragma once

#include <QAbstractTableModel>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace zvworkshop {

// file name -> (ordered pieces, produced pieces)
using FileCounts = QMap<QString, QPair<int, int>>;

class ZVTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ZVTableModel(QObject* parent = nullptr);

    void initHeaders();
    // machine uuid -> [machine name, QVariant(FileCounts)]
    void setMacDatas(const QMap<QString, QVariantList>& map);
    void updateMacProcess(const QString& uuid, const QVariantList& values);
    void updateMacName(const QString& uuid, const QString& name);
    void getRowInfo(int row, QString& name, int& produced) const;
    bool isTopChanged();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QMap<QString, QVariantList> macDatas() const { return m_macMap; }

    // "66.67%": the rate with two decimals.
    static QString rateText(double rate);

private:
    struct Line {
        QString uuid;
        QString name;
        qint64 ordered = 0;
        qint64 produced = 0;
        double rate = 0.0;
        QString rateText;
    };
    static Line lineOf(const QString& uuid, const QVariantList& entry);
    // Lines are kept ordered by rate, then uuid.
    static bool lineBefore(const Line& a, const Line& b);
    void buildRows();
    void rebuildKeepingIndexes();
    // Puts a line built anew in place of the one at row from, where the
    // order wants it; the lines in between shift by one, with their
    // persistent indexes.
    void replaceLine(int from, const Line& line);

    QStringList m_headers;
    QMap<QString, QVariantList> m_macMap;
    QVector<Line> m_lines;
    int m_fontSize = 12;
    QPair<QString, int> m_top[3];
};

} // namespace zvworkshop

