// The page walk's checker on small windows made to show each fault once: a
// text cut at a side, at the top or at the foot is found, in a widget and
// in a chart's scene under a view that does not scroll that way; a text
// that merely scrolls out of a view that scrolls is not.
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "page_walk.h"

namespace {

QStringList cutsOf(QWidget& window)
{
    QList<pagewalk::Text> texts = pagewalk::windowTexts(&window);
    for (QGraphicsView* view : pagewalk::graphicsViews(&window))
        texts += pagewalk::viewTexts(view);
    return pagewalk::cut(texts);
}

} // namespace

TEST(PageWalkChecker, FindsTextsCutAtEachEdgeOfAWidget)
{
    const struct {
        const char* what;
        QRect label; // within a 300x200 window
        bool cut;
    } cases[] = {
        {"whole", QRect(10, 10, 200, 40), false},
        {"foot under the window's edge", QRect(10, 190, 200, 40), true},
        {"top over the window's edge", QRect(10, -20, 200, 40), true},
        {"too low for its line", QRect(10, 10, 200, 6), true},
        {"right side past the window", QRect(250, 10, 200, 40), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.resize(300, 200);
        auto* label = new QLabel(QStringLiteral("Processing details"), &window);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setGeometry(c.label);
        ASSERT_TRUE(pagewalk::showAt(window, QSize(300, 200)));
        const QStringList cuts = cutsOf(window);
        EXPECT_EQ(!cuts.isEmpty(), c.cut) << cuts.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(PageWalkChecker, RowsScrolledOutOfATableAreNoCut)
{
    QWidget window;
    auto* table = new QTableWidget(40, 2, &window);
    for (int row = 0; row < 40; ++row)
        table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("row %1").arg(row)));
    (new QVBoxLayout(&window))->addWidget(table);
    ASSERT_TRUE(pagewalk::showAt(window, QSize(300, 200)));
    table->verticalScrollBar()->setValue(3);
    EXPECT_EQ(cutsOf(window).join(QLatin1Char('\n')).toStdString(), "");
}

// A label under a chart view's foot is cut where the view does not scroll
// up and down (its bar hidden, or the sideways bar covering it); only out
// of sight where it does.
TEST(PageWalkChecker, FindsSceneTextsUnderAViewThatDoesNotScrollThatWay)
{
    for (const bool scrollsDown : {false, true}) {
        SCOPED_TRACE(scrollsDown ? "scrolls down" : "does not scroll down");
        QWidget window;
        auto* view = new QGraphicsView(&window);
        auto* scene = new QGraphicsScene(view);
        scene->setSceneRect(0, 0, 260, 400);
        scene->addSimpleText(QStringLiteral("top"))->setPos(10, 10);
        QGraphicsSimpleTextItem* legend = scene->addSimpleText(QStringLiteral("legend at the foot"));
        view->setScene(scene);
        view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(scrollsDown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        (new QVBoxLayout(&window))->addWidget(view);
        ASSERT_TRUE(pagewalk::showAt(window, QSize(300, 200)));
        // The scene's top in sight, the legend half under the view's foot.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
        legend->setPos(10, view->viewport()->height() - legend->boundingRect().height() / 2);
        const QStringList cuts = cutsOf(window);
        if (scrollsDown) {
            EXPECT_TRUE(cuts.isEmpty()) << cuts.join(QLatin1Char('\n')).toStdString();
        } else {
            ASSERT_EQ(cuts.size(), 1) << cuts.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(cuts.first().contains(QStringLiteral("legend at the foot"))) << cuts.first().toStdString();
        }
    }
}
