/*
 * Tests CThreadList as the owner of heap-allocated threads: finding a parked one, removing one,
 * retiring those that ended, and stopping all. Each Worker raises a counter in its destructor,
 * which lets a test tell a destroyed thread from one that was only unlinked. Counters and gates
 * are declared before the list, since locals are destroyed in reverse order and the workers still
 * use them while the list goes away.
 */
#include "zorvik/base/ThreadList.h"

#include "testsupport/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

using namespace Zorvik;
using Marlune::Test::Gate;
using Marlune::Test::WaitUntil;

namespace {

class Worker : public CThread {
public:
    Worker(std::function<void(Worker&)> pass, std::atomic<int>* destroyed)
        : pass_(std::move(pass)), destroyed_(destroyed) {}
    ~Worker() override {
        // The body has to end here, while the object is still a Worker: its passes call Run and
        // use pass_, which are gone after this destructor.
        Stop(1000);
        ++*destroyed_;
    }
    using CThread::Suspend;
    std::atomic<int> runs{0};

protected:
    void Run() override {
        ++runs;
        if (pass_) pass_(*this);
    }

private:
    std::function<void(Worker&)> pass_;
    std::atomic<int>* destroyed_;
};

// A worker given this pass runs once and then counts as idle until it is resumed or stopped.
void Park(Worker& self) { self.Suspend(); }

TEST(ThreadList, GetIdleFindsTheFirstParkedThread) {
    std::atomic<int> destroyed{0};
    CThreadList list;
    auto* busy = new Worker({}, &destroyed);
    auto* first = new Worker(Park, &destroyed);
    auto* second = new Worker(Park, &destroyed);
    list.Add(busy);
    busy->Resume();
    EXPECT_EQ(list.GetIdle(), nullptr);  // nothing parked

    list.Add(first);
    list.Add(second);
    // Started in the reverse of list order, so the result shows that GetIdle goes by position in
    // the list and not by start.
    second->Resume();
    first->Resume();
    // A thread that never started also reports itself suspended, so the run counts prove that both
    // passes really began.
    ASSERT_TRUE(WaitUntil([&] { return first->runs == 1 && second->runs == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return first->IsSuspended() && second->IsSuspended(); }));
    EXPECT_EQ(list.GetIdle(), first);
    EXPECT_EQ(list.Last(), second);
    EXPECT_EQ(list.Count(), 3);
}

TEST(ThreadList, RemoveStopsDestroysAndUnlinks) {
    std::atomic<int> destroyed{0};
    CThreadList list;
    auto* a = new Worker({}, &destroyed);
    auto* b = new Worker(Park, &destroyed);
    list.Add(a);
    list.Add(b);
    a->Resume();
    b->Resume();

    std::atomic<int> strangerDestroyed{0};
    // Lives on the stack, so Remove must leave it alone; deleting it would be undefined behaviour.
    Worker stranger({}, &strangerDestroyed);
    list.Remove(&stranger);  // not in the list: nothing happens
    EXPECT_EQ(list.Count(), 2);

    list.Remove(b);  // parked: stop wakes it
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(list.Count(), 1);
    list.StopAll();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(list.Count(), 0);
}

TEST(ThreadList, RemoveKillsAThreadThatDoesNotStopInTime) {
    std::atomic<int> destroyed{0};
    Gate gate;
    CThreadList list;
    list.SetStopTimeout(20);
    // The pass blocks in the gate and cannot see the stop flag, so Remove runs into its timeout of
    // 20.
    auto* stuck = new Worker([&](Worker&) { gate.Pass(); }, &destroyed);
    list.Add(stuck);
    stuck->Resume();
    ASSERT_TRUE(WaitUntil([&] { return stuck->runs == 1; }));

    list.Remove(stuck);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(destroyed, 0);  // still inside its pass: kept alive
    gate.Open();
    // The wait also protects the locals: the detached worker still uses gate and destroyed, which
    // must outlive it.
    EXPECT_TRUE(WaitUntil([&] { return destroyed == 1; }));
}

TEST(ThreadList, DeleteFinishedRetiresOnlyEndedThreads) {
    std::atomic<int> destroyed{0};
    CThreadList list;
    // Sets its own stop flag during the first pass, so the body ends without anyone calling Stop.
    auto* retiring = new Worker([](Worker& self) { self.SetStopFlag(); }, &destroyed);
    auto* staying = new Worker({}, &destroyed);
    list.Add(retiring);
    list.Add(staying);
    retiring->Resume();
    staying->Resume();
    ASSERT_TRUE(WaitUntil([&] { return retiring->HasEnded(); }));
    EXPECT_EQ(list.DeleteFinished(), 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetIdle(), nullptr);
}

TEST(ThreadList, DestroyingTheListStopsEveryThread) {
    std::atomic<int> destroyed{0};
    {
        CThreadList list;
        for (int i = 0; i < 5; ++i) {
            // Workers 1 and 3 park, 0 and 2 keep running and 4 never starts, so the list's
            // destructor meets all three states.
            auto* w = new Worker(i % 2 ? Park : std::function<void(Worker&)>(), &destroyed);
            w->SetIndex(i);
            list.Add(w);
            if (i != 4) w->Resume();  // the last one never starts
        }
    }
    EXPECT_EQ(destroyed, 5);
}

}  // namespace
