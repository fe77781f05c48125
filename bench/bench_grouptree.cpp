// The machine tree at workshop scale: 1000 machines in 50 level-2 groups
// (5 level-1 groups of 10), in ZVCustomTreeView with its card delegate,
// against a plain QTreeView over a QStandardItemModel of the same shape.
//
// Each pair measures GUI-thread time of one step:
//   ExpandPaint  collapse, then expand all and paint the first screen (400×1000)
//   Search       one keystroke of the search box (the name filter)
//   Refresh      the one-second tick (the custom view's expand rule; the
//                plain view re-lays itself out, as a tree without change
//                notifications must)
//   StatePush    one machine changes state and its row is painted again
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>

#include <memory>

#include "dktreeitemmodel.h"
#include "zv_bench_main.h"
#include "zvcustomtreeview.h"

namespace {

constexpr int kLv1 = 5;
constexpr int kLv2 = 10;
constexpr int kMachines = 20;

QString machineName(int lv1, int lv2, int mac)
{
    return QStringLiteral("%1%2-%3").arg(QChar('A' + lv1)).arg(lv2).arg(mac + 1, 2, 10, QChar('0'));
}

struct CustomTree {
    DKTreeItemModel model;
    ZVCustomTreeView view;
    DKTreeItem* sample = nullptr;

    CustomTree()
    {
        for (int a = 0; a < kLv1; ++a) {
            auto* lv1 = new DKTreeItem(model.rootItem());
            lv1->type = DKTreeItem::Level1;
            lv1->name = QStringLiteral("车间%1").arg(a);
            model.appendNode(model.rootItem(), lv1);
            for (int b = 0; b < kLv2; ++b) {
                auto* lv2 = new DKTreeItem(lv1);
                lv2->type = DKTreeItem::Level2;
                lv2->name = QStringLiteral("线%1").arg(b);
                model.appendNode(lv1, lv2);
                for (int m = 0; m < kMachines; ++m) {
                    auto* mac = new DKTreeItem(lv2);
                    mac->type = DKTreeItem::Entry;
                    mac->unique = QStringLiteral("uuid-%1-%2-%3").arg(a).arg(b).arg(m);
                    mac->name = machineName(a, b, m);
                    mac->workState = m % 4;
                    mac->ipAddr = QStringLiteral("192.168.%1.%2").arg(a * 10 + b).arg(m + 1);
                    model.appendNode(lv2, mac);
                    ++lv2->totalCount;
                    ++lv1->totalCount;
                    if (!sample)
                        sample = mac;
                }
            }
        }
        view.setShowMacInfo(true);
        view.setShowStateIcon(true);
        view.setTreeModel(false, &model, false, 0);
        view.resize(400, 1000);
        view.show();
    }
};

struct PlainTree {
    QStandardItemModel model;
    QTreeView view;
    QStandardItem* sample = nullptr;

    PlainTree()
    {
        for (int a = 0; a < kLv1; ++a) {
            auto* lv1 = new QStandardItem(QStringLiteral("车间%1 (0/200)").arg(a));
            for (int b = 0; b < kLv2; ++b) {
                auto* lv2 = new QStandardItem(QStringLiteral("线%1 (0/20)").arg(b));
                for (int m = 0; m < kMachines; ++m) {
                    auto* mac = new QStandardItem(machineName(a, b, m));
                    lv2->appendRow(mac);
                    if (!sample)
                        sample = mac;
                }
                lv1->appendRow(lv2);
            }
            model.appendRow(lv1);
        }
        view.setHeaderHidden(true);
        view.setModel(&model);
        view.resize(400, 1000);
        view.show();
    }
};

// Made at first use and dropped before the application object: widgets
// destroyed after it (as function statics would be) crash on the way out.
std::unique_ptr<CustomTree> customTree;
std::unique_ptr<PlainTree> plainTree;

CustomTree& custom()
{
    if (!customTree)
        customTree = std::make_unique<CustomTree>();
    return *customTree;
}

PlainTree& plain()
{
    if (!plainTree)
        plainTree = std::make_unique<PlainTree>();
    return *plainTree;
}

void paint(QTreeView* view)
{
    static QImage image(400, 1000, QImage::Format_ARGB32_Premultiplied);
    view->viewport()->render(&image);
}

QStringList allNames()
{
    QStringList names;
    for (int a = 0; a < kLv1; ++a)
        for (int b = 0; b < kLv2; ++b)
            for (int m = 0; m < kMachines; ++m)
                names << machineName(a, b, m);
    names.sort();
    return names;
}

void BM_ExpandPaint_Custom(benchmark::State& state)
{
    QTreeView* view = custom().view.treeView();
    for (auto _ : state) {
        state.PauseTiming();
        view->collapseAll();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        view->expandAll();
        paint(view);
    }
}

void BM_ExpandPaint_Plain(benchmark::State& state)
{
    QTreeView* view = &plain().view;
    for (auto _ : state) {
        state.PauseTiming();
        view->collapseAll();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        view->expandAll();
        paint(view);
    }
}

// The custom view's keystroke: a fresh completer over every name, filtered
// on what was typed (the view builds it from the dispatcher's name map).
void BM_Search_Custom(benchmark::State& state)
{
    const QStringList names = allNames();
    QComboBox* box = custom().view.comboBox();
    for (auto _ : state) {
        auto* completer = new QCompleter(names, &custom().view);
        completer->setFilterMode(Qt::MatchContains);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::PopupCompletion);
        box->setCompleter(completer);
        completer->setCompletionPrefix(QStringLiteral("c3-1"));
        benchmark::DoNotOptimize(completer->completionCount());
        delete completer;
    }
}

void BM_Search_Plain(benchmark::State& state)
{
    QSortFilterProxyModel proxy;
    proxy.setRecursiveFilteringEnabled(true);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy.setSourceModel(&plain().model);
    int round = 0;
    for (auto _ : state) {
        // Alternate so that every round filters.
        proxy.setFilterFixedString((++round & 1) ? QStringLiteral("c3-1") : QStringLiteral("c3-2"));
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}

void BM_Refresh_Custom(benchmark::State& state)
{
    ZVCustomTreeView& view = custom().view;
    view.treeView()->expandAll();
    for (auto _ : state) {
        view.refreshLayout();
        QCoreApplication::processEvents();
    }
}

void BM_Refresh_Plain(benchmark::State& state)
{
    QTreeView* view = &plain().view;
    view->expandAll();
    for (auto _ : state) {
        view->doItemsLayout();
        QCoreApplication::processEvents();
    }
}

void BM_StatePush_Custom(benchmark::State& state)
{
    CustomTree& tree = custom();
    tree.view.treeView()->expandAll();
    paint(tree.view.treeView());
    for (auto _ : state) {
        tree.sample->workState = (tree.sample->workState + 1) % 4;
        tree.model.nodeChanged(tree.sample);
        paint(tree.view.treeView());
    }
}

void BM_StatePush_Plain(benchmark::State& state)
{
    PlainTree& tree = plain();
    tree.view.expandAll();
    paint(&tree.view);
    int round = 0;
    for (auto _ : state) {
        tree.sample->setData(QStringLiteral("A0-01 [%1]").arg(++round % 4), Qt::DisplayRole);
        paint(&tree.view);
    }
}

} // namespace

BENCHMARK(BM_ExpandPaint_Custom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandPaint_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search_Custom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Refresh_Custom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Refresh_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatePush_Custom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatePush_Plain)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    zvBenchStartRuntime(argc, argv);
    const int status = zvBenchRun(&argc, argv);
    plainTree.reset();
    customTree.reset();
    return status;
}
