#include "zvtreeview.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

#include <memory>
#include <vector>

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

void ZVTreeView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    fitNameColumn();
}

int ZVTreeView::nameColumnWidth(int available, int columns, int nameNeed, int figureNeed)
{
    if (columns <= 0 || available <= 0)
        return 0;
    const int share = available / columns;
    // Half the width at most, whatever a group is called.
    const int room = qMin(available - (columns - 1) * figureNeed, available / 2);
    return qMax(share, qMin(nameNeed, room));
}

void ZVTreeView::measureColumns()
{
    m_nameNeed = 0;
    m_figureNeed = 0;
    const QAbstractItemModel* m = model();
    if (m) {
        // The text margins of the base delegate, on either side, and a
        // pixel or two of rounding between measuring and drawing.
        const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
        // Every live answer measures the whole tree again, mostly the same
        // few texts in a font per level: each row's font is asked for once
        // (the model gives a row one font) and each text is shaped once per
        // font, so a thousand machines stay cheap.
        struct Measure {
            QFont font;
            QFontMetrics metrics;
            QHash<QString, int> widths;
        };
        std::vector<std::unique_ptr<Measure>> measures;
        auto measureOf = [&](const QModelIndex& row) -> Measure& {
            const QVariant fontValue = row.data(Qt::FontRole);
            const QFont f = fontValue.isValid() ? qvariant_cast<QFont>(fontValue).resolve(font()) : font();
            for (const auto& known : measures)
                if (known->font == f)
                    return *known;
            measures.push_back(std::unique_ptr<Measure>(new Measure{f, QFontMetrics(f), {}}));
            return *measures.back();
        };
        auto widthOf = [&](Measure& measure, const QModelIndex& index) {
            const QString text = index.data(Qt::DisplayRole).toString();
            auto it = measure.widths.constFind(text);
            if (it == measure.widths.constEnd())
                it = measure.widths.insert(text, measure.metrics.horizontalAdvance(text) + margin);
            return it.value();
        };
        // Depth-first over every node: all are shown, the tree is expanded
        // after each load.
        QList<QPair<QModelIndex, int>> pending{{QModelIndex(), 0}};
        while (!pending.isEmpty()) {
            const QPair<QModelIndex, int> at = pending.takeLast();
            const int rows = m->rowCount(at.first);
            const int indent = indentation() * (at.second + (rootIsDecorated() ? 1 : 0));
            for (int r = 0; r < rows; ++r) {
                const QModelIndex name = m->index(r, 0, at.first);
                Measure& measure = measureOf(name);
                m_nameNeed = qMax(m_nameNeed, indent + widthOf(measure, name));
                if (m->rowCount(name) > 0) {
                    pending.append({name, at.second + 1});
                    continue;
                }
                for (int c = 1; c < m->columnCount(at.first); ++c)
                    m_figureNeed = qMax(m_figureNeed, widthOf(measure, m->index(r, c, at.first)));
            }
        }
    }
    fitNameColumn();
}

void ZVTreeView::fitNameColumn()
{
    QHeaderView* h = header();
    if (!h || !model() || h->count() == 0)
        return;
    // Every column shares the width equally, but the machine names sit
    // three indentations deep: the name column takes what they need where
    // the figures keep theirs, and is never narrower than its share.
    if (h->sectionResizeMode(0) != QHeaderView::Fixed)
        h->setSectionResizeMode(0, QHeaderView::Fixed);
    const int width = nameColumnWidth(viewport()->width(), h->count(), m_nameNeed, m_figureNeed);
    if (width > 0 && h->sectionSize(0) != width)
        h->resizeSection(0, width);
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
    m_treeView->measureColumns();
}

void ZVTreeViewWidget::setDataFontSize(double size)
{
    m_model->setFontSize(size);
    m_treeView->expandAll();
    m_treeView->measureColumns();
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
