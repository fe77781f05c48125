#include "zvlogrowheader.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTableView>

#include <algorithm>

ZVLogRowHeader::ZVLogRowHeader(QWidget* parent)
    : QHeaderView(Qt::Vertical, parent)
{
}

QSize ZVLogRowHeader::sizeHint() const
{
    const int n = count();
    if (n == 0)
        return QHeaderView::sizeHint();
    if (m_hintCount == n && m_hint.isValid())
        return m_hint;
    // Even where digits share one advance, some reach past it (a 4 in the
    // CJK font at some sizes), so the last number need not be the widest.
    // Measuring the texts of the sections Qt's header would sample is cheap;
    // only the widest of them, and the first (which may be taller in a font
    // with odd digits), go through the style.
    const int widest = widestSampledSection();
    QSize hint = sectionSizeFromContents(widest);
    if (widest != 0)
        hint = hint.expandedTo(sectionSizeFromContents(0));
    m_hint = hint;
    m_hintCount = n;
    return hint;
}

int ZVLogRowHeader::widestSampledSection() const
{
    const int n = count();
    QAbstractItemModel* m = model();
    if (!m)
        return n - 1;
    // The font the header measures a section in: the model's, else its own,
    // in bold.
    const auto metricsOf = [&](int section) {
        const QVariant font = m->headerData(section, orientation(), Qt::FontRole);
        QFont f = font.canConvert<QFont>() ? qvariant_cast<QFont>(font) : this->font();
        f.setBold(true);
        return QFontMetrics(f);
    };
    int widest = n - 1;
    int widestWidth = -1;
    const auto consider = [&](int section) {
        if (isSectionHidden(section))
            return;
        const QString text = m->headerData(section, orientation(), Qt::DisplayRole).toString();
        // Ink included, as the style measures a section.
        const int width = metricsOf(section).size(0, text).width();
        if (width > widestWidth) {
            widestWidth = width;
            widest = section;
        }
    };
    // Qt's header looks at the first and the last hundred sections.
    const int head = std::min(n, 100);
    for (int i = 0; i < head; ++i)
        consider(i);
    for (int i = std::max(head, n - 100); i < n; ++i)
        consider(i);
    return widest;
}

bool ZVLogRowHeader::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LanguageChange:
        m_hintCount = -1;
        break;
    default:
        break;
    }
    return QHeaderView::event(e);
}

ZVLogRowHeader* ZVLogRowHeader::install(QTableView* table)
{
    if (auto* own = qobject_cast<ZVLogRowHeader*>(table->verticalHeader()))
        return own;
    QHeaderView* old = table->verticalHeader();
    auto* header = new ZVLogRowHeader(table);
    header->setHighlightSections(old->highlightSections());
    header->setSectionsClickable(old->sectionsClickable());
    header->setCascadingSectionResizes(old->cascadingSectionResizes());
    header->setSortIndicatorShown(old->isSortIndicatorShown());
    header->setMinimumSectionSize(old->minimumSectionSize());
    header->setDefaultSectionSize(old->defaultSectionSize());
    header->setFont(old->font());
    const bool hidden = old->isHidden();
    table->setVerticalHeader(header);
    header->setHidden(hidden);
    return header;
}
