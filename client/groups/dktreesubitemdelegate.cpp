/*
 * Turns the tree item behind an index into a painted row, and mouse and help events on that row
 * into a removal mark or a tool tip. Painting first makes plain texts and pictures from the item
 * and the display flags, then lays them out at fixed offsets from the row's rectangle. The tool
 * tip uses the same third-line rectangle, so both follow a change of it. An index without an entry
 * behind it is painted as a group row. The state labels are function-level statics shared by the
 * delegates, so a rewritten label shows at the next paint.
 */
#include "dktreesubitemdelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

#include "dktreeitemmodel.h"
#include "zvresources.h"

namespace {

// The position is the work state, so the order is fixed. The macro only marks the texts for
// translation; the array keeps the Chinese source.
const char* const kStateTexts[] = {
    QT_TRANSLATE_NOOP("ZVCustomTreeView", "[离线]"),
    QT_TRANSLATE_NOOP("ZVCustomTreeView", "[在线]"),
    QT_TRANSLATE_NOOP("ZVCustomTreeView", "[工作]"),
    QT_TRANSLATE_NOOP("ZVCustomTreeView", "[异常]"),
};

QStringList sourceTexts()
{
    QStringList texts;
    for (const char* text : kStateTexts)
        texts << QString::fromUtf8(text);
    return texts;
}

// A picture that cannot be loaded comes back null, and paint() then leaves its place empty.
QPixmap picture(const char* name, int side)
{
    const QPixmap pixmap(QStringLiteral(":/image/images/%1").arg(QLatin1String(name)));
    if (pixmap.isNull())
        return pixmap;
    return pixmap.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation);
}

// A rectangle of whole pixels: each value truncated toward zero.
QRect whole(double x, double y, double w, double h)
{
    return QRect(int(x), int(y), int(w), int(h));
}

} // namespace

// Hands out the list itself, not a copy: what a caller writes here is what cardTexts() reads next.
QStringList& treeStateTexts()
{
    // Built before any translator is installed: the source texts until the
    // first language change rewrites them.
    static QStringList texts = sourceTexts();
    return texts;
}

const QStringList& treeStateSourceTexts()
{
    static const QStringList texts = sourceTexts();
    return texts;
}

DKTreeSubItemDelegate::DKTreeSubItemDelegate()
{
    // Stands before the first picture() call, since the pictures are loaded from resource paths.
    zvInitResources();
    // The order in these lists is the index used later: work state 0 to 3 here, check mark 0 and 1
    // for the circles, work state 0 and 1 for the users.
    for (const char* name : {"gray.png", "blue.png", "green.png", "red.png"})
        m_stateIcons << picture(name, 32);
    for (const char* name : {"circle.png", "checked.png"})
        m_checkIcons << picture(name, 24);
    for (const char* name : {"userlogout.png", "userlogon.png"})
        m_userIcons << picture(name, 24);
    m_removeIcon = picture("cancel.png", 24);
    m_operatorIcon = picture("operatorUser.png", 32);
}

DKTreeSubItemDelegate::~DKTreeSubItemDelegate() = default;

// An invalid index, another kind of model or a group item all give null, which callers take as
// "not a card".
const DKTreeItem* DKTreeSubItemDelegate::entryOf(const QModelIndex& index)
{
    const auto* model = qobject_cast<const DKTreeItemModel*>(index.model());
    if (!model || !index.isValid())
        return nullptr;
    const DKTreeItem* item = model->itemFromIndex(index);
    return item && item->type == DKTreeItem::Entry ? item : nullptr;
}

DKTreeSubItemDelegate::CardTexts DKTreeSubItemDelegate::cardTexts(const DKTreeItem& item) const
{
    CardTexts texts;
    // Rows count from 0, the card from 1: row 0 shows as "1".
    texts.number = QString::number(item.row() + 1);
    texts.name = item.name;
    if (showMacInfo) {
        const QStringList& states = treeStateTexts();
        // A state outside 0 to 3 gives an empty label, and value() does the same should the shared
        // list be shorter than four.
        const QString label = item.workState >= 0 && item.workState < 4 ? states.value(item.workState) : QString();
        const QString address = item.ipAddr.isEmpty() ? QString() : QStringLiteral("IP: %1").arg(item.ipAddr);
        // Both parts go in with one arg() call, so a "%1" inside the address is not taken for a
        // placeholder.
        texts.infoLine = QStringLiteral("%1 %2").arg(label, address);
        texts.stateLabel = label;
        texts.address = address;
    }
    if (showUserRole) {
        texts.unique = item.unique;
        if (item.isAdmin) {
            // The account name only chooses between the two marks; without isAdmin even "admin"
            // gets none.
            texts.roleMark = item.unique == QLatin1String("admin")
                                 ? QCoreApplication::translate("QObject", "[超级管理员]")
                                 : QCoreApplication::translate("QObject", "[管理员]");
        }
    }
    return texts;
}

// Example for a width of 126: a joined line of 150 px with a label of 40 and an address of 105
// becomes two lines when the third is free, else the address alone. Without an address there is
// one line, shortened if need be.
QStringList DKTreeSubItemDelegate::infoLines(const CardTexts& texts, const QFontMetrics& metrics, int width,
                                             bool thirdLineFree)
{
    // A text as wide as the room stays whole (elidedText would take its
    // last glyph's overhang for a lack of room).
    const auto fitted = [&](const QString& text) {
        return metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
    };
    if (texts.address.isEmpty() || metrics.horizontalAdvance(texts.infoLine) <= width)
        return {fitted(texts.infoLine)};
    if (thirdLineFree)
        return {fitted(texts.stateLabel), fitted(texts.address)};
    return {fitted(texts.address)};
}

// value() gives a null picture for a state past the end of a list, so a user in state 2 has no
// picture.
QPixmap DKTreeSubItemDelegate::leftPicture(const DKTreeItem& item) const
{
    switch (item.entryKind) {
    case DKTreeItem::Machine:
        return m_stateIcons.value(item.workState);
    case DKTreeItem::User:
        return m_userIcons.value(item.workState);
    case DKTreeItem::Operator:
        return m_operatorIcon;
    default:
        return QPixmap();
    }
}

// The check mark goes first: with both flags set, the remove picture is not drawn.
QPixmap DKTreeSubItemDelegate::rightPicture(const DKTreeItem& item) const
{
    if (showStateIcon)
        return m_checkIcons.value(item.checkMark);
    if (showRemoveButton)
        return m_removeIcon;
    return QPixmap();
}

// For a row of 240 by 75 at 0,0 the card is 70 high, so the line starts at 84,46.67 and measures
// 126 by 23.33. The 114 is the 84 px on the left plus 30 for the picture on the right.
QRectF DKTreeSubItemDelegate::thirdLineRect(const QRect& rect)
{
    const double h = rect.height() - 5;
    return QRectF(rect.x() + 84.0, rect.y() + 2.0 * h / 3.0, rect.width() - 114.0, h / 3.0);
}

void DKTreeSubItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    const DKTreeItem* item = entryOf(index);
    if (!item) {
        // Group rows: a plain item row that never shows as selected.
        QStyleOptionViewItem plain;
        plain.index = index;
        plain.rect = option.rect;
        plain.state = option.state;
        if (plain.state & QStyle::State_Selected)
            plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        plain.showDecorationSelected = true;
        plain.text = index.model() ? index.data(Qt::DisplayRole).toString() : QString();
        // A fresh option has no features set; this one tells the style that the item has a text.
        plain.features |= QStyleOptionViewItem::HasDisplay;
        plain.font = option.font;
        plain.fontMetrics = option.fontMetrics;
        plain.palette = option.palette;
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, nullptr);
        return;
    }

    const double x = option.rect.x();
    const double y = option.rect.y();
    const double w = option.rect.width();
    // The last 5 px of the row stay unpainted and keep neighbouring cards apart.
    const double h = option.rect.height() - 5;
    const QRectF card(x, y, w, h);
    painter->save();
    // The lit card is light blue under any desktop scheme, so its text is
    // dark too: a dark scheme's light text would vanish on it.
    const bool lit = option.state & (QStyle::State_MouseOver | QStyle::State_Selected);
    if (lit) {
        // Hover wins over selection where a row has both states.
        painter->fillRect(card, (option.state & QStyle::State_MouseOver) ? QColor(229, 243, 255)
                                                                         : QColor(205, 232, 255));
        painter->setPen(QColor(Qt::black));
    }

    const CardTexts texts = cardTexts(*item);
    painter->drawText(QRectF(x, y + h / 2 - 16, 32, 32), Qt::AlignCenter, texts.number);
    const QPixmap left = leftPicture(*item);
    if (!left.isNull())
        painter->drawPixmap(whole(x + 42, y + h / 2 - 16, 32, 32), left);
    // Names come from the server: plain text, never rich text.
    // Long texts end before the picture on the right rather than run under
    // it. The address is what a user reads the card for: where the English
    // state label and the address do not fit on one line, the address takes
    // the third line (machines have no key line) and stays whole.
    const QFontMetrics metrics(painter->font());
    // A row narrower than 114 px would give a negative width, hence the lower bound of 0.
    const int textWidth = qMax(0, int(w) - 114);
    painter->drawText(QRectF(x + 84, y, w - 114, h / 3), Qt::AlignLeft | Qt::AlignTop,
                      metrics.elidedText(texts.name, Qt::ElideRight, textWidth));
    if (showMacInfo) {
        const QStringList lines = infoLines(texts, metrics, textWidth, !showUserRole);
        for (int i = 0; i < lines.size(); ++i)
            painter->drawText(QRectF(x + 84, y + (i + 1) * h / 3, w - 114, h / 3), Qt::AlignLeft, lines.at(i));
    }
    if (showUserRole) {
        const QRectF third = thirdLineRect(option.rect);
        if (!texts.unique.isEmpty()) {
            // The inner save keeps the 8 pt font to the key: the role mark after it is drawn in
            // the row's own font again.
            painter->save();
            QFont small;
            small.setPointSize(8);
            painter->setFont(small);
            painter->drawText(third, Qt::AlignLeft, texts.unique);
            painter->restore();
        }
        if (!texts.roleMark.isEmpty())
            painter->drawText(third, Qt::AlignRight, texts.roleMark);
    }
    const QPixmap right = rightPicture(*item);
    if (!right.isNull())
        painter->drawPixmap(whole(x + w - 30, y + h / 2 - 12, 24, 24), right);
    painter->restore();
}

// A font 20 px high makes a group row of 22, one of 12 stays at 15.
QSize DKTreeSubItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Group rows are 15 high where the font fits in that; a taller font (the
    // CJK font on Linux) gets its own height, or group names overlap.
    return entryOf(index) ? QSize(240, 75) : QSize(60, qMax(15, option.fontMetrics.height() + 2));
}

// True tells the view that the event is used up. With the remove button on, a release of another
// mouse button or one left of the strip is used up too, without marking anything.
bool DKTreeSubItemDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    if (!showRemoveButton)
        return false;
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return true;
    const QPoint at = mouse->localPos().toPoint();
    // In a row from x 0 to 239 the strip starts at 211. It takes the full row height, not just
    // that of the picture.
    if (at.x() < option.rect.right() - 28 || at.y() > option.rect.bottom())
        return true;
    const auto* model = qobject_cast<const DKTreeItemModel*>(index.model());
    // The item is looked up here again because entryOf() gives only a const one, and `removed`
    // must be written.
    DKTreeItem* item = model && index.isValid() ? model->itemFromIndex(index) : nullptr;
    if (!item || item->type != DKTreeItem::Entry)
        return false;
    item->removed = true;
    // The mark is set either way; the answer is true only for an entry with at most one level
    // above it.
    return !item->parent || !item->parent->parent;
}

bool DKTreeSubItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    const DKTreeItem* item = entryOf(index);
    if (event->type() != QEvent::ToolTip || !view || !item || !showUserRole || item->unique.isEmpty())
        return QAbstractItemDelegate::helpEvent(event, view, option, index);
    const QRectF third = thirdLineRect(option.rect);
    const QRect pixels = whole(third.x(), third.y(), third.width(), third.height());
    // The tip appears at the middle of the key line wherever the mouse is on the card: for a row
    // of 240 by 75 at 0,0 that is 146,57.
    const QPoint centre((pixels.left() + pixels.right()) / 2, (pixels.top() + pixels.bottom()) / 2);
    // The key comes from the server: shown as plain text, never as markup.
    QToolTip::showText(view->viewport()->mapToGlobal(centre), Qt::convertFromPlainText(item->unique),
                       view->viewport());
    return true;
}
