// The tree row delegate: card texts and pictures, sizes, the painted
// background, and the removal click.
#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionViewItem>

#include "dktreesubitemdelegate.h"
#include "dark_palette.h"
#include "group_testing.h"

using namespace grouptest;

namespace {

// One group line with two machines. A-00 is offline and A-01 has state 2, so lv2 ends with a
// totalCount of 2 and an onlineCount of 1. The tests work on A-01, the second row, which is why
// its card number is 2.
struct Tree {
    DKTreeItemModel model;
    DKTreeItem* lv1 = nullptr;
    DKTreeItem* lv2 = nullptr;
    DKTreeItem* mac = nullptr;

    Tree()
    {
        lv1 = addGroup(model, model.rootItem(), QStringLiteral("一车间"));
        lv2 = addGroup(model, lv1, QStringLiteral("A线"));
        addEntry(model, lv2, DKTreeItem::Machine, QStringLiteral("u-0"), QStringLiteral("A-00"), 0);
        mac = addEntry(model, lv2, DKTreeItem::Machine, QStringLiteral("u-1"), QStringLiteral("A-01"), 2,
                       QStringLiteral("192.168.10.101"));
    }
};

QStyleOptionViewItem optionAt(const QRect& rect, QStyle::State state = QStyle::State_Enabled)
{
    QStyleOptionViewItem option;
    option.rect = rect;
    option.state = state;
    return option;
}

// The pen is the one a view starts its painter with: its palette's text
// colour, light under a dark desktop scheme.
QImage paintRow(DKTreeSubItemDelegate& delegate, const QModelIndex& index, QStyle::State state,
                const QColor& pen = Qt::black)
{
    QImage image(240, 75, QImage::Format_ARGB32);
    // Starting from full transparency, a pixel the delegate leaves alone keeps alpha 0, which the
    // background test relies on.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(pen);
    delegate.paint(&painter, optionAt(QRect(0, 0, 240, 75), state), index);
    return image;
}

} // namespace

TEST(Delegate, SizesOfEntryAndGroupRows)
{
    Tree tree;
    DKTreeSubItemDelegate delegate;
    const QStyleOptionViewItem option = optionAt(QRect(0, 0, 100, 20));
    // The option's rectangle is 100 by 20 here, so the result shows that an entry's size does not
    // depend on it.
    EXPECT_EQ(delegate.sizeHint(option, tree.model.indexOf(tree.mac)), QSize(240, 75));
    // Group rows: 15 high, or the font's height where that is taller.
    for (const QModelIndex& group : {tree.model.indexOf(tree.lv1), tree.model.indexOf(tree.lv2), QModelIndex()}) {
        // The invalid index in the list is sized like a group row.
        const QSize hint = delegate.sizeHint(option, group);
        EXPECT_EQ(hint.width(), 60);
        EXPECT_GE(hint.height(), 15);
        // Strictly greater: a row exactly as high as the font fails.
        EXPECT_GT(hint.height(), option.fontMetrics.height());
    }
}

TEST(Delegate, HoverBeatsSelectionAndTheBottomStaysUnpainted)
{
    Tree tree;
    DKTreeSubItemDelegate delegate;
    const QModelIndex index = tree.model.indexOf(tree.mac);
    struct Case {
        QStyle::State state;
        QColor fill;
    };
    // The first case sets both states and expects the hover colour, which fixes the precedence;
    // the next two pin each colour alone, and the last expects no fill.
    const Case cases[] = {
        {QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Selected, QColor(229, 243, 255)},
        {QStyle::State_Enabled | QStyle::State_MouseOver, QColor(229, 243, 255)},
        {QStyle::State_Enabled | QStyle::State_Selected, QColor(205, 232, 255)},
        {QStyle::State_Enabled, QColor(Qt::transparent)},
    };
    for (const Case& c : cases) {
        const QImage image = paintRow(delegate, index, c.state);
        // A corner of the card holds no text or picture.
        EXPECT_EQ(image.pixelColor(238, 2).rgba(), c.fill.rgba());
        // Row 69 is the last filled one of the 75, so the fill is 70 high and rows 70 to 74 stay
        // clear in all four states.
        EXPECT_EQ(image.pixelColor(238, 69).rgba(), c.fill.rgba());
        for (int y = 70; y < 75; ++y)
            EXPECT_EQ(qAlpha(image.pixel(238, y)), 0) << y;
    }
}

TEST(Delegate, TextOnALitCardStaysDarkWhateverThePen)
{
    Tree tree;
    DKTreeSubItemDelegate delegate;
    // Without this flag the info line is empty and only the name would be tested.
    delegate.showMacInfo = true;
    const QModelIndex index = tree.model.indexOf(tree.mac);
    for (QStyle::State state : {QStyle::State_Enabled | QStyle::State_MouseOver,
                                QStyle::State_Enabled | QStyle::State_Selected}) {
        // The white pen is the telling case: the delegate has to choose its own dark colour
        // instead of taking the painter's.
        for (const QColor& pen : {QColor(Qt::black), QColor(Qt::white)}) {
            // The cut covers x 84 to 209 and y 0 to 45. Both fills are pale, so white text would
            // differ little from them in lightness; a spread above 100 needs dark text.
            const QImage image = paintRow(delegate, index, state, pen);
            // The name and the state line, right of the state picture.
            EXPECT_GT(lightnessSpread(image.copy(84, 0, 126, 46)), 100) << pen.name().toStdString();
        }
    }
}

TEST(Delegate, CardTextsFollowTheFlags)
{
    Tree tree;
    DKTreeSubItemDelegate delegate;
    DKTreeSubItemDelegate::CardTexts texts = delegate.cardTexts(*tree.mac);
    EXPECT_EQ(texts.number, QStringLiteral("2"));
    EXPECT_EQ(texts.name, QStringLiteral("A-01"));
    EXPECT_TRUE(texts.infoLine.isEmpty());
    // The item does have the key u-1; it is left off the card while the flags are off.
    EXPECT_TRUE(texts.unique.isEmpty());

    delegate.showMacInfo = true;
    EXPECT_EQ(delegate.cardTexts(*tree.mac).infoLine, QStringLiteral("[工作] IP: 192.168.10.101"));
    tree.mac->ipAddr.clear();
    tree.mac->workState = 1;
    // The space after the label stays even when there is no address to follow it.
    EXPECT_EQ(delegate.cardTexts(*tree.mac).infoLine, QStringLiteral("[在线] "));
    // Outside the four states: no label, no picture.
    tree.mac->workState = 7;
    // State 7 has no label and the address was cleared above, so only the separating space is
    // left.
    EXPECT_EQ(delegate.cardTexts(*tree.mac).infoLine, QStringLiteral(" "));
    EXPECT_TRUE(delegate.leftPicture(*tree.mac).isNull());
    // State 3 is the last of the valid states 0 to 3 and has a picture again.
    tree.mac->workState = 3;
    EXPECT_FALSE(delegate.leftPicture(*tree.mac).isNull());
    EXPECT_EQ(delegate.leftPicture(*tree.mac).size(), QSize(32, 32));
}

// The address is whole on a card of any usual width, in the longer English
// label too: on the second line beside the label where both fit, else on
// the third line of its own (or, where the third line holds a key, alone).
TEST(Delegate, TheAddressStaysWholeWhereTheLineIsShort)
{
    // Filled by hand, since infoLines is static and needs no tree. The line is the label, a space
    // and the address, so infoLine has to be rebuilt whenever one of them changes.
    DKTreeSubItemDelegate::CardTexts texts;
    texts.stateLabel = QStringLiteral("[Working]");
    texts.address = QStringLiteral("IP: 192.168.10.101");
    texts.infoLine = texts.stateLabel + QLatin1Char(' ') + texts.address;
    // Widths are measured rather than written as numbers, so the limits below hold whichever font
    // the system really supplies.
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 9));
    const int both = metrics.horizontalAdvance(texts.infoLine);
    const int address = metrics.horizontalAdvance(texts.address);
    // A width of exactly both still fits on one line; one pixel less splits it when the third line
    // is free. When it is not free, the label is given up and the address stays. A width of
    // exactly address is still enough to show the address whole on its own line.
    const struct {
        int width;
        bool thirdFree;
        QStringList lines;
    } cases[] = {
        {both, true, {texts.infoLine}},
        {both + 50, false, {texts.infoLine}},
        {both - 1, true, {texts.stateLabel, texts.address}},
        {address, true, {texts.stateLabel, texts.address}},
        {both - 1, false, {texts.address}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DKTreeSubItemDelegate::infoLines(texts, metrics, c.width, c.thirdFree), c.lines)
            << c.width << " " << c.thirdFree;
    // No address: the label alone, never split.
    texts.address.clear();
    texts.infoLine = texts.stateLabel + QLatin1Char(' ');
    // Ten pixels are too few for the label, yet it still gives one line.
    EXPECT_EQ(DKTreeSubItemDelegate::infoLines(texts, metrics, 10, true).size(), 1);
    // Narrower than the address itself: only then is it shortened.
    texts.address = QStringLiteral("IP: 192.168.10.101");
    texts.infoLine = texts.stateLabel + QLatin1Char(' ') + texts.address;
    // Ten pixels short of the address: the split into two lines remains, and the second ends in an
    // ellipsis, U+2026.
    const QStringList narrow = DKTreeSubItemDelegate::infoLines(texts, metrics, address - 10, true);
    ASSERT_EQ(narrow.size(), 2);
    EXPECT_TRUE(narrow.at(1).endsWith(QChar(0x2026)));
}

TEST(Delegate, RoleMarkOfAdministrators)
{
    DKTreeItemModel model;
    DKTreeItem* lv2 = addGroup(model, addGroup(model, model.rootItem(), QStringLiteral("办公室")),
                               QStringLiteral("管理组"));
    DKTreeSubItemDelegate delegate;
    delegate.showUserRole = true;
    struct Case {
        const char* account;
        bool isAdmin;
        const char* mark;
    };
    // The top mark needs both the exact lower-case account admin and the flag. Admin with a
    // capital gets the ordinary mark, admin without the flag gets none, and an empty account with
    // the flag still gets the ordinary one.
    const Case cases[] = {
        {"admin", true, "[超级管理员]"}, {"Admin", true, "[管理员]"},  {"zuzhang", true, "[管理员]"},
        {"admin", false, ""},           {"", true, "[管理员]"},
    };
    int row = 0;
    for (const Case& c : cases) {
        // The growing tail of x keeps the keys distinct while nodes are appended, because admin
        // occurs twice: the first is added as admin, the fourth as adminxxx. The bare account is
        // put back before the texts are read.
        DKTreeItem* user = addEntry(model, lv2, DKTreeItem::User, QString::fromUtf8(c.account) + QString(row++, 'x'),
                                    QStringLiteral("u"), 1, QString(), c.isAdmin);
        user->unique = QString::fromUtf8(c.account);
        const DKTreeSubItemDelegate::CardTexts texts = delegate.cardTexts(*user);
        EXPECT_EQ(texts.roleMark, QString::fromUtf8(c.mark)) << c.account;
        EXPECT_EQ(texts.unique, QString::fromUtf8(c.account));
    }
}

TEST(Delegate, RightPictureIsTheCheckMarkBeforeTheRemoveButton)
{
    Tree tree;
    DKTreeSubItemDelegate delegate;
    EXPECT_TRUE(delegate.rightPicture(*tree.mac).isNull());
    delegate.showRemoveButton = true;
    // Compared as images, because QPixmap offers no comparison of content.
    const QImage remove = delegate.rightPicture(*tree.mac).toImage();
    EXPECT_EQ(remove.size(), QSize(24, 24));
    delegate.showStateIcon = true;
    // Both flags are on from here, so a picture that differs from the remove button shows that the
    // check mark takes precedence.
    const QImage unchecked = delegate.rightPicture(*tree.mac).toImage();
    tree.mac->checkMark = 1;
    const QImage checked = delegate.rightPicture(*tree.mac).toImage();
    EXPECT_NE(unchecked, remove);
    EXPECT_NE(checked, unchecked);
}

TEST(Delegate, RemovalClickTable)
{
    // Here result is what editorEvent returns and marked is whether the machine's removed flag was
    // set. Both are needed: a marking click returns false, just as an ignored event does.
    struct Case {
        const char* what;
        bool flag;
        bool group;
        Qt::MouseButton button;
        QEvent::Type type;
        int x;
        bool result;
        bool marked;
    };
    // The row spans x 0..239: the strip is x 211..239.
    const Case cases[] = {
        {"right-28 marks", true, false, Qt::LeftButton, QEvent::MouseButtonRelease, 211, false, true},
        {"last column marks", true, false, Qt::LeftButton, QEvent::MouseButtonRelease, 239, false, true},
        {"right-29 is consumed", true, false, Qt::LeftButton, QEvent::MouseButtonRelease, 210, true, false},
        {"right button is consumed", true, false, Qt::RightButton, QEvent::MouseButtonRelease, 230, true, false},
        {"a press is not a click", true, false, Qt::LeftButton, QEvent::MouseButtonPress, 230, false, false},
        {"group row", true, true, Qt::LeftButton, QEvent::MouseButtonRelease, 230, false, false},
        {"flag off", false, false, Qt::LeftButton, QEvent::MouseButtonRelease, 230, false, false},
    };
    // With the flag on, a left release on an entry marks it from x 211, which is the right edge
    // 239 less 28. At 210, or with the right button, the release returns true and marks nothing. A
    // press, a group row or a cleared flag gives false and no mark.
    for (const Case& c : cases) {
        // A new tree for each case, since a mark set by one would still be there in the next.
        Tree tree;
        DKTreeSubItemDelegate delegate;
        delegate.showRemoveButton = c.flag;
        // In the group case the click goes to lv2, while the mark is still looked for on the
        // machine below it.
        const QModelIndex index = tree.model.indexOf(c.group ? tree.lv2 : tree.mac);
        QMouseEvent event(c.type, QPointF(c.x, 30), c.button, c.button, Qt::NoModifier);
        EXPECT_EQ(delegate.editorEvent(&event, &tree.model, optionAt(QRect(0, 0, 240, 75)), index), c.result)
            << c.what;
        EXPECT_EQ(tree.mac->removed, c.marked) << c.what;
        // The mark is all: the tree keeps its shape and counts.
        EXPECT_EQ(tree.lv2->childCount(), 2) << c.what;
        EXPECT_EQ(tree.lv2->totalCount, 2) << c.what;
    }
}

TEST(Delegate, StateLabelListsStartAsSourceTexts)
{
    const QStringList expected{QStringLiteral("[离线]"), QStringLiteral("[在线]"), QStringLiteral("[工作]"),
                               QStringLiteral("[异常]")};
    // The position in the list is the work state, from 0 for offline to 3. The second check holds
    // only while no translation is in force, so it would also catch an English scope that failed
    // to restore the shared texts.
    EXPECT_EQ(treeStateSourceTexts(), expected);
    EXPECT_EQ(treeStateTexts(), expected);
}
