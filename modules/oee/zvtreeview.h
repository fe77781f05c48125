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
#include <QVector>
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

    // Measures, per column, the widest text of every row (names with their
    // indentation) and the column's title, then fits the columns; after
    // every load and every change of a font or the language.
    void measureColumns();

    // Widths of the columns in `available`: each at least what it needs;
    // the room left over raises the narrowest to a common width. When the
    // needs pass the room they are the widths and the view scrolls.
    static QVector<int> columnWidths(int available, const QVector<int>& needs);

    QVector<int> columnNeeds() const { return m_needs; }

    // As wide as the columns need: the dock of the table asks the
    // dashboard for that much room before the others share the rest.
    QSize sizeHint() const override;

Q_SIGNALS:
    // The columns need another width than before (a load, a font, the
    // language): the dashboard may give the table's dock more room.
    void columnNeedsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitColumns();

    QVector<int> m_needs;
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

protected:
    void changeEvent(QEvent* event) override;

private:
    QHBoxLayout* m_layout = nullptr;
    ZVTreeView* m_treeView = nullptr;
    ZVTreeModel* m_model = nullptr;
    ZVTreeHeaderView* m_header = nullptr;
    QList<QVariant> m_rows;
    double m_quality = 100.0;
};

} // namespace zvoee
