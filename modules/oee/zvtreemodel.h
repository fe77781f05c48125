// The machine tree in six columns: name, produced pieces, OEE,
// availability, performance, quality. Every load rebuilds the tree from
// that load inside a model reset, an empty one to an empty tree.
#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace zvoee {

class ZVTreeItem;

class ZVTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit ZVTreeModel(QObject* parent = nullptr);
    ~ZVTreeModel() override;

    ZVTreeItem* rootItem() const { return m_root; }
    ZVTreeItem* itemFromIndex(const QModelIndex& index) const;

    // Folds the rows into the tree, base font size from the root.
    void load(const QList<QVariant>& rows, double quality);
    // Root and groups at size, machines two points smaller.
    void setFontSize(double size);
    // The size last set (kept as given; the fonts use at least 1 point).
    double fontSize() const { return m_fontSize; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString percentText(double value);

    // Takes the column titles again in the language now installed.
    void retranslate();

private:
    static QStringList headerTexts();

    QStringList m_headers;
    ZVTreeItem* m_root = nullptr;
    double m_fontSize = 12.0;
};

} // namespace zvoee
