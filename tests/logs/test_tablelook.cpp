// What every log table shares on screen: the row numbers and the corner
// drawn over the page (not black), column widths that do not cut a text,
// and merged blocks set in slices that a newer round or a clear drops.
#include <gtest/gtest.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

#include "mergedcell.h"
#include "zvlogrowheader.h"
#include "zvlogtablemodel.h"
#include "zvlogtabs_p.h"
#include "zvmulticolumnsortproxymodel.h"

namespace {

// Rows without items: the row numbers come from the model's default
// header data (the row plus one), as they do on the log tables.
class CountModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex&, int) const override { return QVariant(); }
    void setRows(int n)
    {
        beginResetModel();
        rows = n;
        endResetModel();
    }
    int rows = 0;
};

QStandardItemModel* filled(int rows, int columns, QObject* parent)
{
    auto* m = new QStandardItemModel(rows, columns, parent);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            m->setItem(r, c, new QStandardItem(QStringLiteral("%1").arg(r % 10)));
    return m;
}

// Lets due zero-timer slices run (each turn runs at most one of them).
void pump(int turns)
{
    for (int i = 0; i < turns; ++i)
        QCoreApplication::processEvents();
}

TEST(LogTableLook, RowNumbersAndCornerAreNotBlack)
{
    QWidget page;
    page.setAutoFillBackground(true);
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, QColor(200, 220, 240));
    page.setPalette(pal);
    page.setStyleSheet(zvlog::tabStyleSheet());
    auto* layout = new QVBoxLayout(&page);
    auto* view = new QTableView;
    layout->addWidget(view);
    view->setModel(filled(5, 3, &page));
    setLogTableStyle(view);
    page.resize(500, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const QImage img = page.grab().toImage();
    QHeaderView* vh = view->verticalHeader();
    ASSERT_GT(vh->width(), 4);
    // Sample the left part of the number column of rows 1..4 and the corner.
    const QPoint origin = view->mapTo(&page, QPoint(0, 0));
    const auto dark = [&](QPoint p) {
        const QColor c = img.pixelColor(origin + p);
        return c.red() < 60 && c.green() < 60 && c.blue() < 60;
    };
    int darkPixels = 0, samples = 0;
    for (int row = 1; row < 5; ++row) {
        const int y = view->horizontalHeader()->height() + vh->sectionViewportPosition(row) + 3;
        for (int x = 1; x < 3; ++x, ++samples)
            darkPixels += dark(QPoint(x, y)) ? 1 : 0;
    }
    for (int x = 2; x < vh->width() - 3; ++x, ++samples)
        darkPixels += dark(QPoint(x, view->horizontalHeader()->height() / 2)) ? 1 : 0;
    EXPECT_EQ(darkPixels, 0) << "of " << samples;
}

TEST(LogTableLook, WidthsAreEqualUnlessATextWouldBeCut)
{
    struct Case {
        const char* name;
        QString wide;     // text of column 2
        bool equal;       // every column the same width
    };
    const Case cases[] = {
        {"short texts: equal shares", QStringLiteral("08:00:00"), true},
        {"a full date and time keeps its width", QStringLiteral("2024-05-13 07:45:00 2024-05-13 07:45:00"), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QTableView view;
        auto* m = filled(3, 6, &view);
        for (int r = 0; r < 3; ++r)
            m->item(r, 2)->setText(k.wide);
        view.setModel(m);
        view.horizontalHeader()->setMinimumSectionSize(10);
        view.resize(900, 300);
        view.show();
        zvlog::spreadColumns(&view, 6);
        const int avail = view.width() - view.verticalHeader()->width() - view.verticalScrollBar()->sizeHint().width();
        const int share = avail / 6 - 1;
        const int need = view.fontMetrics().horizontalAdvance(k.wide);
        if (k.equal) {
            for (int c = 0; c < 6; ++c)
                EXPECT_EQ(view.columnWidth(c), share) << c;
        } else {
            EXPECT_GT(view.columnWidth(2), need);
            int others = 0;
            for (int c = 0; c < 6; ++c) {
                if (c == 2)
                    continue;
                EXPECT_EQ(view.columnWidth(c), view.columnWidth(0)) << c;
                others += view.columnWidth(c);
            }
            EXPECT_LE(others + view.columnWidth(2), avail);
        }
    }
}

TEST(LogTableLook, ManyBlocksArriveInSlicesAndAClearDropsTheRest)
{
    const int blocks = zvlog::kSpanSliceCells * 3;
    QTableView view;
    view.setModel(filled(blocks * 2, 2, &view));
    MergedCellList cells;
    for (int i = 0; i < blocks; ++i)
        cells << MergedCell{i * 2, 0, 2, 1};

    zvlog::applySpans(&view, cells);
    EXPECT_EQ(view.rowSpan(0, 0), 2); // the first slice at once
    EXPECT_EQ(view.rowSpan((blocks - 1) * 2, 0), 1); // the last one later
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.rowSpan((blocks - 1) * 2, 0) == 2; }, 10000));

    // A clear right after a new round: no slice of that round comes back.
    zvlog::applySpans(&view, cells);
    zvlog::applySpans(&view, MergedCellList());
    pump(blocks);
    EXPECT_EQ(view.rowSpan(0, 0), 1);
    EXPECT_EQ(view.rowSpan((blocks - 1) * 2, 0), 1);

    // A short list is set at once.
    zvlog::applySpans(&view, cells.mid(0, 3));
    EXPECT_EQ(view.rowSpan(4, 0), 2);
    EXPECT_EQ(view.rowSpan(6, 0), 1);
}

// The row header sizes itself from its widest number instead of asking
// about two hundred rows; it must still come out as wide as Qt's own header
// on the same styled table, and follow the row count through resets. Also
// in the CJK font at a size where a 4's ink reaches past its advance, so
// that the last number is not the widest.
TEST(LogTableLook, RowHeaderIsAsWideAsQtsOwnThroughResets)
{
    CountModel model;
    QTableView ours, theirs;
    for (QTableView* v : {&ours, &theirs}) {
        v->setModel(&model);
        v->resize(400, 300);
    }
    setLogTableStyle(&ours);
    setLogTableStyle(&theirs);
    // The reference keeps a plain header, styled the same way.
    auto* plain = new QHeaderView(Qt::Vertical, &theirs);
    plain->setStyleSheet(ours.verticalHeader()->styleSheet());
    theirs.setVerticalHeader(plain);
    ASSERT_NE(qobject_cast<ZVLogRowHeader*>(ours.verticalHeader()), nullptr);
    EXPECT_EQ(ZVLogRowHeader::install(&ours), ours.verticalHeader()); // once only

    QFont cjk(QStringLiteral("WenQuanYi Micro Hei"));
    cjk.setPixelSize(17);
    for (const QFont& font : {ours.verticalHeader()->font(), cjk}) {
        const std::string family = QFontInfo(font).family().toStdString();
        ours.verticalHeader()->setFont(font);
        plain->setFont(font);
        for (int rows : {1, 9, 10, 99, 100000, 7}) {
            model.setRows(rows);
            EXPECT_EQ(ours.verticalHeader()->sizeHint(), theirs.verticalHeader()->sizeHint())
                << rows << " rows in " << family << " " << QFontInfo(font).pixelSize() << " px";
            EXPECT_EQ(ours.verticalHeader()->count(), rows);
        }
    }
}

TEST(LogTableLook, RowHeaderKeepsTheTablesHeaderSettings)
{
    QTableView view;
    view.verticalHeader()->setVisible(false);
    view.verticalHeader()->setDefaultSectionSize(37);
    ZVLogRowHeader::install(&view);
    EXPECT_TRUE(view.verticalHeader()->isHidden());
    EXPECT_EQ(view.verticalHeader()->defaultSectionSize(), 37);
}

// A released container is empty at once; what it held is freed on a pool
// thread, not the caller's.
TEST(LogRelease, OldStorageIsFreedOnAPoolThread)
{
    struct Sentinel {
        std::atomic<QThread*>* where;
        ~Sentinel() { where->store(QThread::currentThread()); }
    };
    std::atomic<QThread*> where{nullptr};
    QVector<std::shared_ptr<Sentinel>> rows{std::shared_ptr<Sentinel>(new Sentinel{&where})};
    zvlog::releaseOffThread(&rows);
    EXPECT_TRUE(rows.isEmpty());
    rows.append(nullptr); // still a usable container
    EXPECT_EQ(rows.size(), 1);
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    ASSERT_NE(where.load(), nullptr);
    EXPECT_NE(where.load(), QThread::currentThread());

    QVector<int> empty;
    zvlog::releaseOffThread(&empty); // nothing to hand over
    EXPECT_TRUE(empty.isEmpty());
}

} // namespace
