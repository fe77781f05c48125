#include "zvlogrowheader.h"

#include <QEvent>
#include <QTableView>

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
    // The last number is the widest; the first may be taller in a font with
    // odd digits, so both are asked, which is what a header of one section
    // each would answer.
    QSize hint = sectionSizeFromContents(n - 1);
    if (n > 1)
        hint = hint.expandedTo(sectionSizeFromContents(0));
    m_hint = hint;
    m_hintCount = n;
    return hint;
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
