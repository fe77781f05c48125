// DKWorkQueue: order across threads, long jobs in slices with the event loop
// (and its timers) served between them, clear(), jobs started from inside
// a job; and the constant-time row of a tree node after changes in front
// of it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "dktreeitem.h"
#include "dkworkqueue.h"

namespace {

bool spinUntil(const std::function<bool()>& pred, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

TEST(DKWorkQueueTest, JobsFromOtherThreadsRunInOrderOnTheQueuesThread)
{
    DKWorkQueue queue(8);
    std::vector<int> seen;
    std::thread producer([&] {
        for (int i = 0; i < 5000; ++i)
            queue.run([&seen, i, &queue] {
                EXPECT_EQ(QThread::currentThread(), queue.thread());
                seen.push_back(i);
                return true;
            });
    });
    producer.join();
    ASSERT_TRUE(spinUntil([&] { return seen.size() == 5000; }));
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(seen[size_t(i)], i);
    EXPECT_TRUE(queue.isIdle());
}

// A long job yields after its slice: a timer of the same thread keeps
// firing, the job's own thread never stays away longer than a few slices,
// and the job queued behind it runs after it.
TEST(DKWorkQueueTest, LongJobRunsInSlicesAndLaterJobsWait)
{
    DKWorkQueue queue(4);
    auto next = std::make_shared<int>(0);
    constexpr int kSteps = 400;
    std::vector<int> order;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    queue.run([next, &order] {
        return DKWorkQueue::runSlice(4, kSteps, *next, [&](int i) {
            QElapsedTimer busy;
            busy.start();
            while (busy.nsecsElapsed() < 100000) {
            }
            if (i + 1 == kSteps)
                order.push_back(1);
        });
    });
    EXPECT_LT(*next, kSteps); // the first slice ran at once and stopped
    queue.run([&order] {
        order.push_back(2);
        return true;
    });
    EXPECT_TRUE(order.empty()); // waits behind the long job
    ASSERT_TRUE(spinUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_GT(ticks, 3);
    EXPECT_LT(queue.longestRunCpuMs(), 30);
}

TEST(DKWorkQueueTest, ClearDropsWaitingJobsAndInnerJobsRunWhole)
{
    DKWorkQueue queue(1);
    int ran = 0;
    auto next = std::make_shared<int>(0);
    queue.run([next, &ran] {
        ++ran;
        return ++*next >= 1000000; // never done within a slice
    });
    queue.run([&ran] {
        ran += 100;
        return true;
    });
    queue.clear();
    EXPECT_TRUE(queue.isIdle());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);

    std::vector<int> order;
    queue.run([&] {
        order.push_back(1);
        auto inner = std::make_shared<int>(0);
        queue.run([inner, &order] {
            order.push_back(2);
            return ++*inner == 3; // three calls, all before the outer job goes on
        });
        order.push_back(3);
        return true;
    });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2, 2, 3}));
}

// A job run at once on the queue's thread whose receiver runs a nested event
// loop while another thread hands jobs over: none of them runs inside it,
// and they all run afterwards, in order.
TEST(DKWorkQueueTest, NestedEventLoopInAJobRunsNothingOfTheQueue)
{
    DKWorkQueue queue(4);
    std::vector<int> order;
    bool inside = false;
    queue.run([&] {
        inside = true;
        std::thread producer([&] {
            for (int i = 1; i <= 3; ++i)
                queue.run([&order, &inside, i] {
                    EXPECT_FALSE(inside);
                    order.push_back(i);
                    return true;
                });
        });
        producer.join();
        QElapsedTimer nested;
        nested.start();
        while (nested.elapsed() < 50)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        inside = false;
        order.push_back(0);
        return true;
    });
    ASSERT_TRUE(spinUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(spinUntil([&] { return queue.isIdle(); }));
}

// Another thread that handed jobs over sees work until the last of them is
// done, a job several slices long included, or dropped; and it can tell
// whether anything was handed over between two looks.
TEST(DKWorkQueueTest, HandedOverWorkIsSeenFromOtherThreadsUntilDone)
{
    DKWorkQueue queue(1);
    EXPECT_FALSE(queue.hasWork());
    auto steps = std::make_shared<int>(0);
    std::atomic<bool> seenBeforeDone{true};
    std::thread producer([&] {
        const quint64 before = queue.handedOver();
        queue.run([steps] {
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 2) {
            }
            return ++*steps == 5;
        });
        queue.run([] { return true; });
        EXPECT_EQ(queue.handedOver() - before, 2u);
        seenBeforeDone = queue.hasWork();
    });
    producer.join();
    EXPECT_TRUE(seenBeforeDone);
    EXPECT_TRUE(queue.hasWork());
    QCoreApplication::processEvents(); // one slice: the long job goes on later
    EXPECT_LT(*steps, 5);
    EXPECT_TRUE(queue.hasWork());
    ASSERT_TRUE(spinUntil([&] { return !queue.hasWork(); }));
    EXPECT_EQ(*steps, 5);

    std::thread([&] { queue.run([] { return false; }); }).join();
    EXPECT_TRUE(queue.hasWork());
    queue.clear();
    ASSERT_TRUE(spinUntil([&] { return !queue.hasWork(); }));
}

TEST(DKTreeItemTest, RowFollowsInsertionsAndRemovalsInFront)
{
    DKTreeItem root;
    std::vector<DKTreeItem*> nodes;
    for (int i = 0; i < 6; ++i) {
        auto* node = new DKTreeItem(&root);
        node->type = DKTreeItem::Level1;
        node->name = QString::number(i);
        root.appendChild(node);
        nodes.push_back(node);
        EXPECT_EQ(node->row(), i);
    }
    root.removeChild(nodes[1]);
    EXPECT_EQ(nodes[5]->row(), 4);
    EXPECT_EQ(nodes[0]->row(), 0);
    EXPECT_EQ(nodes[1]->row(), -1);
    root.insertChild(0, nodes[1]);
    for (int i : {1, 0, 2, 3, 4, 5})
        EXPECT_EQ(root.childAt(nodes[size_t(i)]->row()), nodes[size_t(i)]);
    EXPECT_EQ(nodes[1]->row(), 0);
    EXPECT_EQ(nodes[5]->row(), 5);
}

} // namespace
