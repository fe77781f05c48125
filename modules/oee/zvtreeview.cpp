/*
 * Shows the machine tree and keeps its columns as wide as their texts need. A load goes through
 * setData, which fills the model, opens all rows and has the view measure the texts into m_needs;
 * fitColumns then turns those needs into header section widths, and sizeHint asks for the same
 * room. A resize shares out the stored needs again without measuring, so whatever changes a text
 * or a font has to be followed by measureColumns. The header's font size serves both painting and
 * measuring.
 */
#include "zvtreeview.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>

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
    // The delegate picks the chevron's direction from isExpanded while painting, so a row that
    // opens or closes has to be repainted.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& i) { update(i); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& i) { update(i); });
    // setItemDelegate takes no ownership; the view as parent is what deletes the delegate.
    setItemDelegate(new ZVTreeViewDelegate(this));
}

ZVTreeView::~ZVTreeView() = default;

void ZVTreeView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
}

// The base class goes first, so that fitColumns reads the viewport width after the resize. The
// needs stay as they were, since no text has changed.
void ZVTreeView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    fitColumns();
}

// Columns that need more than an equal share are set aside at their need, and the rest divide what
// remains. With 101 pixels and needs of 10, 20 and 60 the first share is 33, so 60 is fixed; the
// other two share 41 as 21 and 20.
QVector<int> ZVTreeView::columnWidths(int available, const QVector<int>& needs)
{
    QVector<int> widths = needs;
    const int n = needs.size();
    // Summed in 64 bits so that large needs can't overflow. A negative need counts as zero here.
    long long total = 0;
    for (int need : needs)
        total += qMax(0, need);
    if (n == 0 || available <= total)
        return widths;
    // The room left over raises the narrowest columns to a common width,
    // so a roomy table shows columns of equal width as before; a column
    // that needs more than that keeps what it needs.
    QVector<bool> fixed(n, false);
    int remaining = available;
    int open = n;
    // Fixing a column lowers the share of those still open, which can push another one over it, so
    // the passes repeat until none changes. Each pass compares against the share computed at its
    // start.
    for (bool changed = true; changed && open > 0;) {
        changed = false;
        const int level = remaining / open;
        for (int i = 0; i < n; ++i) {
            if (!fixed[i] && needs[i] > level) {
                fixed[i] = true;
                remaining -= needs[i];
                --open;
                changed = true;
            }
        }
    }
    // While the needs are zero or more, the remaining room exceeds the sum of the open needs and
    // one column at least stays open. The check keeps the division below from a zero divisor.
    if (open == 0)
        return widths;
    const int level = remaining / open;
    // The pixels lost in the integer division go one each to the leftmost open columns, so the
    // widths add up to exactly the available room.
    int spare = remaining - level * open;
    for (int i = 0; i < n; ++i) {
        if (fixed[i])
            continue;
        widths[i] = level + (spare > 0 ? 1 : 0);
        if (spare > 0)
            --spare;
    }
    return widths;
}

// Rebuilds m_needs from nothing, so a column can become narrower again when its longest text has
// gone. Without a model the needs end up empty, and fitColumns then leaves the header alone.
void ZVTreeView::measureColumns()
{
    const QVector<int> before = m_needs;
    m_needs.clear();
    const QAbstractItemModel* m = model();
    if (m) {
        const int columns = m->columnCount();
        m_needs.fill(0, columns);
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
        // Held by pointer so that a Measure keeps its address when the vector grows; the callers
        // hold references to it.
        std::vector<std::unique_ptr<Measure>> measures;
        auto measureOf = [&](const QModelIndex& row) -> Measure& {
            const QVariant fontValue = row.data(Qt::FontRole);
            // The model's font may set only some attributes; resolve takes the others from the
            // view's font, so the text is measured in the font it is drawn in.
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
        // after each load. Group rows count too: their figures are drawn in
        // the larger font of their level.
        QList<QPair<QModelIndex, int>> pending{{QModelIndex(), 0}};
        // The order of the visit doesn't matter, because only maxima are kept. An explicit list
        // takes the place of recursion, each entry holding a parent and the depth of its children.
        while (!pending.isEmpty()) {
            const QPair<QModelIndex, int> at = pending.takeLast();
            const int rows = m->rowCount(at.first);
            // Only the first column is indented. With an indentation of 20 and a decorated root,
            // top-level names start at 20 and their children at 40.
            const int indent = indentation() * (at.second + (rootIsDecorated() ? 1 : 0));
            for (int r = 0; r < rows; ++r) {
                const QModelIndex name = m->index(r, 0, at.first);
                Measure& measure = measureOf(name);
                m_needs[0] = qMax(m_needs[0], indent + widthOf(measure, name));
                for (int c = 1; c < columns; ++c)
                    m_needs[c] = qMax(m_needs[c], widthOf(measure, m->index(r, c, at.first)));
                // Children hang under column 0, so only the name index is asked for them and
                // queued.
                if (m->rowCount(name) > 0)
                    pending.append({name, at.second + 1});
            }
        }
        // Each title whole in its box, which the header insets by 5 pixels
        // on either side.
        if (const auto* h = dynamic_cast<const ZVTreeHeaderView*>(header())) {
            // Uses the same oeeFontOfSize call as paintSection, so that a title measured here
            // isn't elided there. The 10 is the two insets of 5 together.
            const QFontMetrics titles(oeeFontOfSize(h->font(), h->fontSize()));
            for (int c = 0; c < columns; ++c)
                m_needs[c] = qMax(m_needs[c],
                    titles.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString()) + 10 + 2 * margin);
        }
    }
    fitColumns();
    // Listeners hear of it only when a need differs, so a load with the same widths causes no new
    // dock layout. The columns are already fitted by then.
    if (m_needs != before) {
        updateGeometry();
        emit columnNeedsChanged();
    }
}

// The height stays the base class's. Before the first measurement the needs are empty, the sum is
// zero and the base width is kept too.
QSize ZVTreeView::sizeHint() const
{
    QSize hint = QTreeView::sizeHint();
    int width = 0;
    for (int need : m_needs)
        width += need;
    if (width > 0)
        hint.setWidth(width + 2 * frameWidth());
    return hint;
}

void ZVTreeView::fitColumns()
{
    QHeaderView* h = header();
    // The needs and the header can disagree on the number of columns, for instance before the
    // first measurement; fitting then would pair widths with the wrong sections.
    if (!h || !model() || h->count() == 0 || m_needs.size() != h->count())
        return;
    // Every column takes what its texts need, the room left is shared out;
    // where the room is short the columns keep their widths and the table
    // scrolls sideways instead of cutting names and figures to "…".
    const QVector<int> widths = columnWidths(viewport()->width(), m_needs);
    for (int c = 0; c < widths.size(); ++c) {
        // The header starts in Stretch mode, in which it works out the section sizes itself. Fixed
        // lets the widths set here stand and stops the user from dragging them.
        if (h->sectionResizeMode(c) != QHeaderView::Fixed)
            h->setSectionResizeMode(c, QHeaderView::Fixed);
        if (h->sectionSize(c) != widths.at(c))
            h->resizeSection(c, widths.at(c));
    }
}

// ---------------------------------------------------------------- header

ZVTreeHeaderView::ZVTreeHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
}

ZVTreeHeaderView::~ZVTreeHeaderView() = default;

// Only stores the size and asks for a repaint. The column widths depend on it as well, so the
// caller measures again afterwards, as ZVTreeViewWidget::setHeaderFontSize does.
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

// Draws the whole section itself without calling the base class. The painter is shared between
// sections, hence the save and restore around the changed font, pen and render hint.
void ZVTreeHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(oeeFontOfSize(painter->font(), m_fontSize));
    painter->setPen(Qt::white);
    const QString text = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    // Five pixels off either side leave a gap of ten between neighbouring boxes.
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

// The strip lies left of the cell, one indentation wide, and the shape is scaled to its smaller
// side. A cell at left 40, top 0 and 30 high with indentation 18 gives centre (31, 15) and a third
// of 6: expanded runs (27, 13), (31, 17), (35, 13), collapsed (29, 11), (33, 15), (29, 19).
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
    // The node comes from ZVTreeModel itself, so an index of another model, such as a proxy, gets
    // its normal cell but no chevron.
    const auto* model = qobject_cast<const ZVTreeModel*>(index.model());
    const auto* view = qobject_cast<const QTreeView*>(option.widget);
    if (!model || !view)
        return;
    const ZVTreeItem* node = model->itemFromIndex(index);
    if (!node || node->childCount() == 0)
        return;
    painter->setPen(QPen(QBrush(node->color()), 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(node->color());
    // This draws outside option.rect, in the indentation the view leaves free before the name.
    painter->drawPolyline(chevron(option.rect, view->indentation(), view->isExpanded(index)));
}

QSize ZVTreeViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const QVariant fontValue = index.data(Qt::FontRole);
    // With line breaks or a decoration the height depends on the content and not on the font
    // alone, so these cells bypass the cache.
    if (text.contains(QLatin1Char('\n')) || index.data(Qt::DecorationRole).isValid()) {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(s.height() + m_extraHeight);
        return s;
    }
    const QFont font = fontValue.isValid() ? qvariant_cast<QFont>(fontValue).resolve(option.font) : option.font;
    // One base height serves all one-line cells of a font. The extra height is added on return and
    // isn't part of the cached value.
    auto it = m_baseHeights.constFind(font);
    if (it == m_baseHeights.constEnd())
        it = m_baseHeights.insert(font, QStyledItemDelegate::sizeHint(option, index).height());
    // The columns are sized from the measured texts (measureColumns), so
    // the width only needs to be a fair guess.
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
    // The model belongs to this widget and not to the view, as setModel takes no ownership.
    m_model = new ZVTreeModel(this);
    m_header = new ZVTreeHeaderView(Qt::Horizontal, m_treeView);
    QPalette palette = m_treeView->palette();
    // The view fills its background with the Base brush; a transparent one lets what lies behind
    // the tree show through.
    palette.setBrush(QPalette::All, QPalette::Base, QBrush(Qt::transparent));
    m_treeView->setPalette(palette);
    m_header->setStyleSheet(QStringLiteral(
        "QHeaderView{background-color:transparent;} QHeaderView::section{background-color: transparent; border: 0px;}"));
    m_treeView->setHeader(m_header);
    // Stretch holds only until the first fitColumns, which switches each section to Fixed.
    m_header->setSectionResizeMode(QHeaderView::Stretch);
    m_header->setStretchLastSection(false);
    QFont headerFont;
    headerFont.setPointSize(int(m_header->fontSize()));
    m_header->setMinimumHeight(QFontMetrics(headerFont).height() + 20);
    // Sideways only where the dock is too narrow for whole names and
    // figures (the columns never shrink below their texts).
    m_treeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_treeView->horizontalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:horizontal{background:transparent;height:8px;margin:0px;}"
        "QScrollBar::handle:horizontal{background:#0B4682;min-width:24px;border-radius:4px;}"
        "QScrollBar::add-line:horizontal,QScrollBar::sub-line:horizontal{width:0px;}"
        "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{background:transparent;}"));
    m_treeView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_treeView->setModel(m_model);
}

ZVTreeViewWidget::~ZVTreeViewWidget() = default;

// The order matters: the model reset in load drops the view's expanded state, so the rows are
// opened again after it, and measuring comes last because it needs the new texts and fonts.
void ZVTreeViewWidget::setData(const QList<QVariant>& rows, double quality)
{
    m_rows = rows;
    m_quality = quality;
    m_model->load(rows, quality);
    m_treeView->doItemsLayout();
    m_treeView->expandAll();
    m_treeView->measureColumns();
}

// Measured after the model has its new fonts, since the widths are read through FontRole. Groups
// the user had closed are opened again.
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
    m_treeView->measureColumns();
}

void ZVTreeViewWidget::changeEvent(QEvent* event)
{
    // Column titles follow a language switch, and the columns their widths.
    if (event->type() == QEvent::LanguageChange) {
        // The titles have to be taken anew first, because measureColumns reads them from
        // headerData.
        m_model->retranslate();
        m_treeView->measureColumns();
    }
    QWidget::changeEvent(event);
}

double ZVTreeViewWidget::headerFontSize() const
{
    return m_header ? m_header->fontSize() : 0.0;
}

} // namespace zvoee
