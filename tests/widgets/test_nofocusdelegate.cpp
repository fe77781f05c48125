// The no-focus delegate, drawn: a focused, selected cell looks exactly like
// the same cell selected without focus (no dotted frame), while the styled
// delegate does draw the frame on that cell; everything but painting is the
// styled delegate's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTableView>

#include "qtablenofocusdelegate.h"

namespace {

QImage drawCell(const QStyledItemDelegate& delegate, QTableView& view, const QModelIndex& index,
                QStyle::State state)
{
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = QRect(0, 0, 120, 30);
    option.state = QStyle::State_Enabled | QStyle::State_Active | state;
    option.showDecorationSelected = true;
    option.widget = &view;
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    painter.end();
    return image;
}

} // namespace

TEST(NoFocusDelegate, FocusedSelectedCellHasNoFocusFrame)
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("A-01"));
    QTableView view;
    view.setModel(&model);
    // A style that does draw a focus frame in item views.
    std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Windows")));
    ASSERT_TRUE(style);
    view.setStyle(style.get());
    QStyledItemDelegate styled;
    QTableNoFocusDelegate noFocus(&view);
    const QModelIndex cell = model.index(0, 0);

    const QImage styledFocused = drawCell(styled, view, cell, QStyle::State_Selected | QStyle::State_HasFocus);
    const QImage styledPlain = drawCell(styled, view, cell, QStyle::State_Selected);
    ASSERT_NE(styledFocused, styledPlain) << "the style draws no focus frame; nothing to compare";
    EXPECT_EQ(drawCell(noFocus, view, cell, QStyle::State_Selected | QStyle::State_HasFocus), styledPlain);
    // Unfocused cells, selected or not, look as the styled delegate draws them.
    EXPECT_EQ(drawCell(noFocus, view, cell, QStyle::State_Selected), styledPlain);
    EXPECT_EQ(drawCell(noFocus, view, cell, QStyle::State_None), drawCell(styled, view, cell, QStyle::State_None));
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 120, 30);
    EXPECT_EQ(noFocus.sizeHint(option, cell), styled.sizeHint(option, cell));
}
