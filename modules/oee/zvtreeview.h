// The machine tree's view: no frame, scroll bars, selection or focus
// frames, on a transparent background; a painted header of dark-blue boxes;
// a delegate that makes rows 10 pixels taller and draws a chevron in front
// of every group row.
#pragma once

#include <QHash>
#include <QHeaderView>
#include <QList>
#include <QPolygonF>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVariant>
#include <QWidget>

class QHBoxLayout;

namespace zvoee {

class ZVTreeModel;

class ZVTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit ZVTreeView(QWidget* parent = nullptr);
    ~ZVTreeView() override;

    // Measures the widest name (with its indentation) and the widest figure
    // of a machine row, then fits the name column; after every load and
    // every change of the data font.
    void measureColumns();

    // Width of the name column: an equal share of `available` among
    // `columns`, or more where a name needs it, as long as each figure
    // column keeps `figureNeed` and the names take half the width at most.
    static int nameColumnWidth(int available, int columns, int nameNeed, int figureNeed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitNameColumn();

    int m_nameNeed = 0;
    int m_figureNeed = 0;
};

class ZVTreeHeaderView : public QHeaderView
{
public:
    ZVTreeHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~ZVTreeHeaderView() override;

    void setFontSize(double size);
    double fontSize() const { return m_fontSize; }

    // A column's title as painted in `width`: shortened with an ellipsis
    // when the narrow dock of a small screen has no room for all of it (the
    // tooltip keeps the whole title).
    static QString shownTitle(const QString& title, const QFont& font, int width);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    double m_fontSize = 12.0;
};

class ZVTreeViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ZVTreeViewDelegate(QObject* parent = nullptr);
    ~ZVTreeViewDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The chevron in the branch strip left of a cell: pointing down when
    // expanded, right when collapsed.
    static QPolygonF chevron(const QRect& cell, int indentation, bool expanded);

private:
    int m_extraHeight = 10;
    // Base heights of one-line cells by font: a tree of a thousand machines
    // is laid out in full after every load, and a text layout per cell
    // would cost more than the rest of the load.
    mutable QHash<QFont, int> m_baseHeights;
};

class ZVTreeViewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZVTreeViewWidget(QWidget* parent = nullptr);
    ~ZVTreeViewWidget() override;

    void setData(const QList<QVariant>& rows, double quality);
    void setDataFontSize(double size);
    double dataFontSize() const;
    void setHeaderFontSize(double size);
    double headerFontSize() const;

    ZVTreeModel* model() const { return m_model; }
    ZVTreeView* treeView() const { return m_treeView; }
    ZVTreeHeaderView* header() const { return m_header; }

private:
    QHBoxLayout* m_layout = nullptr;
    ZVTreeView* m_treeView = nullptr;
    ZVTreeModel* m_model = nullptr;
    ZVTreeHeaderView* m_header = nullptr;
    QList<QVariant> m_rows;
    double m_quality = 100.0;
};

} // namespace zvoee
