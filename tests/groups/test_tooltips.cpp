// Tooltips of names and keys from the server: a row widget's name and the
// delegate's key show exactly the text that came, markup and entities
// included.
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QLabel>
#include <QStyleOptionViewItem>
#include <QToolTip>
#include <QTreeView>

#include "dktreesubitem.h"
#include "dktreesubitemdelegate.h"
#include "group_testing.h"
#include "tooltip_text.h"

using namespace grouptest;

namespace {

// Names that plain escaping or no conversion at all shows wrongly: with
// "&" or a quote and no "<" the escaped text is taken as plain; a tag or
// an image is rendered unless the text is converted.
const char* const kServerTexts[] = {
    "A & B", "say \"hi\"", "R&amp;D", "<b>A-01</b>", "<img src=\"x.png\">", "a < b & c", "A-01", "两  个",
};

} // namespace

TEST(Tooltips, RowWidgetShowsTheNameAsSent)
{
    for (const char* text : kServerTexts) {
        const QString name = QString::fromUtf8(text);
        SCOPED_TRACE(text);
        DKTreeSubItem row(QStringLiteral("u"), name);
        auto* label = row.findChild<QLabel*>(QStringLiteral("label_name"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(shownTooltipText(label->toolTip()), name);
        row.setName(QStringLiteral("x") + name);
        EXPECT_EQ(shownTooltipText(label->toolTip()), QStringLiteral("x") + name);
    }
}

TEST(Tooltips, DelegateShowsTheKeyAsSent)
{
    DKTreeItemModel model;
    DKTreeItem* lv2 = addGroup(model, addGroup(model, model.rootItem(), QStringLiteral("G")), QStringLiteral("g"));
    for (const char* text : kServerTexts)
        addEntry(model, lv2, DKTreeItem::User, QString::fromUtf8(text), QStringLiteral("n"), 1);
    QTreeView view;
    view.setModel(&model);
    DKTreeSubItemDelegate delegate;
    delegate.showUserRole = true;
    view.resize(300, 600);
    view.show();
    const QModelIndex group = model.index(0, 0, model.index(0, 0));
    ASSERT_EQ(model.rowCount(group), int(std::size(kServerTexts)));
    for (int row = 0; row < model.rowCount(group); ++row) {
        const QString unique = QString::fromUtf8(kServerTexts[row]);
        SCOPED_TRACE(kServerTexts[row]);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 240, 75);
        QHelpEvent event(QEvent::ToolTip, QPoint(10, 60), view.viewport()->mapToGlobal(QPoint(10, 60)));
        ASSERT_TRUE(delegate.helpEvent(&event, &view, option, model.index(row, 0, group)));
        ASSERT_FALSE(QToolTip::text().isEmpty());
        EXPECT_EQ(shownTooltipText(QToolTip::text()), unique);
        QToolTip::hideText();
    }
}
