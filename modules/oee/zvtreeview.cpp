#include "zvtreeview.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

#include "zvtreeitem.h"
#include "zvtreemodel.h"
#include "zvoeevaluebarchart.h"

namespace zvoee {

// ------------------------------------------------------------------ view

ZVTreeView::ZVTreeView(QWidget* parent)
    : QTreeView(parent)
{
    setFrameStyle(0);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& i) { update(i); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& i) { update(i); });
    setItemDelegate(new ZVTreeViewDelegate(this));
}

ZVTreeView::~ZVTreeView() = default;

void ZVTreeView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
}

// ---------------------------------------------------------------- header

ZVTreeHeaderView::ZVTreeHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
}

ZVTreeHeaderView::~ZVTreeHeaderView() = default;

void ZVTreeHeaderView::setFontSize(double size)
{
    m_fontSize = size;
    updateGeometry();
    viewport()->update();
}

QString ZVTreeHeaderView::shownTitle(const QString& title, const QFont& font, int width)
{
    return QFontMetrics(font).elidedText(title, Qt::ElideRight, width);
}

void ZVTreeHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(oeeFontOfSize(painter->font(), m_fontSize));
    painter->setPen(Qt::white);
    const QString text = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    const QRect box = rect.adjusted(5, 0, -5, 0);
    painter->fillRect(box, QColor(11, 70, 130));
    painter->drawText(box, Qt::AlignCenter, shownTitle(text, painter->font(), box.width()));
    painter->restore();
}

// -------------------------------------------------------------- delegate

ZVTreeViewDelegate::ZVTreeViewDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

ZVTreeViewDelegate::~ZVTreeViewDelegate() = default;

QPolygonF ZVTreeViewDelegate::chevron(const QRect& cell, int indentation, bool expanded)
{
    const int left = cell.left() - indentation;
    const int top = cell.top();
    const int w = indentation;
    const int h = cell.bottom() - top + 1;
    const double s = qMin(w, h);
    const double a = s / 3.0;
    const double cx = left + w * 0.5;
    const double cy = top + h * 0.5;
    if (expanded)
        return QPolygonF({QPointF(cx - 2 * a / 3, cy - a / 3), QPointF(cx, cy + a / 3), QPointF(cx + 2 * a / 3, cy - a / 3)});
    return QPolygonF({QPointF(cx - a / 3, cy - 2 * a / 3), QPointF(cx + a / 3, cy), QPointF(cx - a / 3, cy + 2 * a / 3)});
}

void ZVTreeViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem copy(option);
    copy.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, copy, index);
    if (index.column() != 0)
        return;
    const auto* model = qobject_cast<const ZVTreeModel*>(index.model());
    const auto* view = qobject_cast<const QTreeView*>(option.widget);
    if (!model || !view)
        return;
    const ZVTreeItem* node = model->itemFromIndex(index);
    if (!node || node->childCount() == 0)
        return;
    painter->setPen(QPen(QBrush(node->color()), 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(node->color());
    painter->drawPolyline(chevron(option.rect, view->indentation(), view->isExpanded(index)));
}

QSize ZVTreeViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const QVariant fontValue = index.data(Qt::FontRole);
    if (text.contains(QLatin1Char('\n')) || index.data(Qt::DecorationRole).isValid()) {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(s.height() + m_extraHeight);
        return s;
    }
    const QFont font = fontValue.isValid() ? qvariant_cast<QFont>(fontValue).resolve(option.font) : option.font;
    auto it = m_baseHeights.constFind(font);
    if (it == m_baseHeights.constEnd())
        it = m_baseHeights.insert(font, QStyledItemDelegate::sizeHint(option, index).height());
    // The header stretches every section, so the width only needs to be a
    // fair guess.
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return QSize(QFontMetrics(font).averageCharWidth() * text.size() + 2 * margin, *it + m_extraHeight);
}

// ---------------------------------------------------------------- widget

ZVTreeViewWidget::ZVTreeViewWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZVTreeViewWidget"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(20, 20, 20, 20);
    m_treeView = new ZVTreeView(this);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    m_layout->addWidget(m_treeView);

    m_treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_treeView->setSelectionMode(QAbstractItemView::NoSelection);
    m_model = new ZVTreeModel(this);
    m_header = new ZVTreeHeaderView(Qt::Horizontal, m_treeView);
    QPalette palette = m_treeView->palette();
    palette.setBrush(QPalette::All, QPalette::Base, QBrush(Qt::transparent));
    m_treeView->setPalette(palette);
    m_header->setStyleSheet(QStringLiteral(
        "QHeaderView{background-color:transparent;} QHeaderView::section{background-color: transparent; border: 0px;}"));
    m_treeView->setHeader(m_header);
    m_header->setSectionResizeMode(QHeaderView::Stretch);
    m_header->setStretchLastSection(false);
    QFont headerFont;
    headerFont.setPointSize(int(m_header->fontSize()));
    m_header->setMinimumHeight(QFontMetrics(headerFont).height() + 20);
    m_treeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_treeView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_treeView->setModel(m_model);
}

ZVTreeViewWidget::~ZVTreeViewWidget() = default;

void ZVTreeViewWidget::setData(const QList<QVariant>& rows, double quality)
{
    m_rows = rows;
    m_quality = quality;
    m_model->load(rows, quality);
    m_treeView->doItemsLayout();
    m_treeView->expandAll();
}

void ZVTreeViewWidget::setDataFontSize(double size)
{
    m_model->setFontSize(size);
    m_treeView->expandAll();
}

double ZVTreeViewWidget::dataFontSize() const
{
    return m_model->fontSize();
}

void ZVTreeViewWidget::setHeaderFontSize(double size)
{
    if (m_header)
        m_header->setFontSize(size);
}

double ZVTreeViewWidget::headerFontSize() const
{
    return m_header ? m_header->fontSize() : 0.0;
}

} // namespace zvoee
