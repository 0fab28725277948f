#include "zorvik/base/Thread.h"
#include "zorvik/base/SignalStack.h"

#include "testsupport/Wait.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

using namespace Zorvik;
using Marlune::Test::Gate;
using Marlune::Test::WaitUntil;

namespace {

// Records its hooks; its pass runs whatever the test gives it.
class Probe : public CThread {
public:
    explicit Probe(std::function<void(Probe&)> pass = {}, std::atomic<bool>* destroyed = nullptr)
        : pass_(std::move(pass)), destroyed_(destroyed) {}
    ~Probe() override {
        Stop(1000);
        if (destroyed_ != nullptr) destroyed_->store(true);
    }

    std::string Trace() {
        std::lock_guard<std::mutex> lock(mutex_);
        return trace_;
    }
    std::atomic<int> begins{0}, ends{0}, runs{0};
    bool throwInBegin = false;

    using CThread::Suspend;

protected:
    void OnBegin() override {
        Note("B");
        ++begins;
        if (throwInBegin) throw std::runtime_error("begin failed");
    }
    void OnEnd() override {
        Note("E");
        ++ends;
    }
    void Run() override {
        ++runs;
        if (pass_) pass_(*this);
    }

private:
    void Note(const char* what) {
        std::lock_guard<std::mutex> lock(mutex_);
        trace_ += what;
    }
    std::function<void(Probe&)> pass_;
    std::atomic<bool>* destroyed_;
    std::mutex mutex_;
    std::string trace_;
};

// A method of the thread's own states its rule: it holds on the thread
// itself and while the body does not run (so tests may drive a pass); a call
// from another thread while the body runs is reported and ends the program.
TEST(ThreadDeathTest, OwnThreadRuleStopsOnlyAnotherThreadWhileTheBodyRuns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::atomic<bool> passed{false};
    Probe probe([&](Probe& self) {
        self.AssertInOwnThread("Probe::Pass");
        passed = true;
    });
    probe.AssertInOwnThread("Probe::BeforeResume");
    probe.Resume();
    ASSERT_TRUE(WaitUntil([&] { return passed.load(); }));
    EXPECT_DEATH(probe.AssertInOwnThread("Probe::Step"), "Probe::Step: called on thread .* while its own thread");
    ASSERT_TRUE(probe.Stop());
    probe.AssertInOwnThread("Probe::AfterEnd");
}

TEST(Thread, NothingRunsBeforeTheFirstResume) {
    Probe probe;
    EXPECT_TRUE(probe.IsSuspended());
    EXPECT_EQ(probe.ThreadId(), 0);  // no thread exists yet
    EXPECT_EQ(probe.Interval(), 10);

    // Stopping a thread that never started runs no hook and reports it finished.
    EXPECT_TRUE(probe.Stop());
    EXPECT_TRUE(probe.IsFinished());
    EXPECT_FALSE(probe.Resume());
    EXPECT_EQ(probe.begins + probe.runs + probe.ends, 0);
}

TEST(Thread, LifeCycleBeginPassesEnd) {
    Probe probe;
    ASSERT_TRUE(probe.Resume());
    EXPECT_FALSE(probe.IsSuspended());
    ASSERT_TRUE(WaitUntil([&] { return probe.runs >= 3; }));
    EXPECT_NE(probe.ThreadId(), 0);

    uint32_t resumeTick = probe.ResumeTick();
    EXPECT_FALSE(probe.Resume());  // running: nothing changes, ticks included
    EXPECT_EQ(probe.ResumeTick(), resumeTick);

    EXPECT_TRUE(probe.Stop());
    EXPECT_TRUE(probe.IsFinished());
    EXPECT_EQ(probe.Trace(), "BE");
    int runs = probe.runs;
    EXPECT_TRUE(probe.Stop());  // again, on a finished thread
    EXPECT_EQ(probe.runs, runs);
}

// Each body runs with a signal stack of its own: a crash handler can still
// report a thread whose stack has run out.
TEST(Thread, EachThreadHasItsOwnSignalStack) {
    std::atomic<uintptr_t> stacks[2] = {0, 0};
    std::atomic<size_t> sizes[2] = {0, 0};
    auto record = [&](int i) {
        return [&, i](Probe&) {
            stack_t current{};
            if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) {
                sizes[i] = current.ss_size;
                stacks[i] = reinterpret_cast<uintptr_t>(current.ss_sp);
            }
        };
    };
    Probe first(record(0));
    Probe second(record(1));
    ASSERT_TRUE(first.Resume());
    ASSERT_TRUE(second.Resume());
    ASSERT_TRUE(WaitUntil([&] { return first.runs > 0 && second.runs > 0; }));
    EXPECT_TRUE(first.Stop());
    EXPECT_TRUE(second.Stop());
    ASSERT_NE(stacks[0], 0u);
    ASSERT_NE(stacks[1], 0u);
    EXPECT_NE(stacks[0], stacks[1]);
    EXPECT_GE(sizes[0], CSignalStack::kSize);
}

TEST(Thread, ParkedUntilResumedAndResumeKeepsThePass) {
    std::atomic<int> afterPark{0};
    Probe probe([&](Probe& self) {
        self.Suspend();
        ++afterPark;  // the pass goes on where it parked
    });
    probe.Resume();
    ASSERT_TRUE(WaitUntil([&] { return probe.IsSuspended() && probe.runs == 1; }));
    EXPECT_EQ(afterPark, 0);

    ASSERT_TRUE(probe.Resume());
    ASSERT_TRUE(WaitUntil([&] { return afterPark == 1; }));
    EXPECT_TRUE(probe.Stop());
}

// The owner hands work to the worker whenever it finds it parked; a wake-up
// lost between the worker's "parked" mark and its sleep would leave the work
// undone and the deadline would pass.
TEST(Thread, ParkResumeStressNeverLosesAWakeUp) {
    constexpr int kRounds = 20000;
    std::atomic<int> given{0}, done{0};
    Probe worker([&](Probe& self) {
        while (done < given) ++done;
        self.Suspend();
    });
    worker.SetInterval(0);
    worker.Resume();
    // Spin rather than poll, so Resume often lands right after the worker
    // marked itself parked and before it went to sleep.
    auto parked = [&] {
        return WaitUntil([&] { return worker.IsSuspended(); }, std::chrono::seconds(5),
                         [] { std::this_thread::yield(); });
    };
    for (int i = 0; i < kRounds; ++i) {
        ASSERT_TRUE(parked()) << "round " << i;
        ++given;
        worker.Resume();
    }
    EXPECT_TRUE(WaitUntil([&] { return done == kRounds; }, std::chrono::seconds(5)));
    EXPECT_TRUE(worker.Stop());
}

TEST(Thread, StopGivesUpAfterItsTimeOutAndSucceedsLater) {
    Gate gate;
    Probe probe([&](Probe&) { gate.Pass(); });
    probe.Resume();
    ASSERT_TRUE(WaitUntil([&] { return probe.runs == 1; }));

    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(probe.Stop(50));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_FALSE(probe.IsFinished());

    gate.Open();
    EXPECT_TRUE(probe.Stop());
    EXPECT_EQ(probe.runs, 1);  // the stop flag is seen before another pass
    EXPECT_EQ(probe.ends, 1);
}

TEST(Thread, StopWakesAParkedThread) {
    Probe probe([](Probe& self) { self.Suspend(); });
    probe.Resume();
    ASSERT_TRUE(WaitUntil([&] { return probe.IsSuspended() && probe.runs == 1; }));
    EXPECT_TRUE(probe.Stop());
    EXPECT_EQ(probe.Trace(), "BE");
}

TEST(Thread, AThrowingPassDoesNotEndTheThread) {
    Probe probe([](Probe& self) {
        if (self.runs % 2 == 0) throw std::runtime_error("pass failed");
        throw 42;
    });
    probe.Resume();
    EXPECT_TRUE(WaitUntil([&] { return probe.runs >= 5; }));
    EXPECT_TRUE(probe.Stop());
    EXPECT_EQ(probe.ends, 1);
}

TEST(Thread, AThrowingBeginEndsTheThreadQuietly) {
    Probe probe;
    probe.throwInBegin = true;
    probe.Resume();
    ASSERT_TRUE(WaitUntil([&] { return probe.HasEnded(); }));
    EXPECT_TRUE(probe.IsFinished());
    EXPECT_EQ(probe.runs, 0);
    EXPECT_EQ(probe.ends, 0);
}

TEST(Thread, KillOnItselfEndsTheBodyAtOnce) {
    std::atomic<bool> afterKill{false};
    Probe probe([&](Probe& self) {
        if (self.runs == 3) {
            try {
                self.Kill();
            } catch (const CThreadKilled&) {
                throw;  // code inside Run lets the kill pass
            }
            afterKill = true;
        }
    });
    probe.Resume();
    ASSERT_TRUE(WaitUntil([&] { return probe.HasEnded(); }));
    EXPECT_FALSE(afterKill);
    EXPECT_EQ(probe.runs, 3);
    EXPECT_EQ(probe.ends, 0);  // no end hook after a kill
    EXPECT_FALSE(probe.IsFinished());
}

TEST(Thread, KillSurvivesACatchAllInsideRun) {
    Probe probe([](Probe& self) {
        try {
            self.Kill();
        } catch (...) {
            // swallowed by careless code: the body still ends after this pass
        }
    });
    probe.Resume();
    ASSERT_TRUE(WaitUntil([&] { return probe.HasEnded(); }));
    EXPECT_EQ(probe.runs, 1);
    EXPECT_EQ(probe.ends, 0);
}

TEST(Thread, AStuckThreadIsKilledAndOutlivesItsOwner) {
    std::atomic<bool> destroyed{false};
    Gate gate;
    auto* probe = new Probe([&](Probe&) { gate.Pass(); }, &destroyed);
    probe->Resume();
    ASSERT_TRUE(WaitUntil([&] { return probe->runs == 1; }));
    EXPECT_FALSE(probe->Stop(20));
    probe->Kill();
    CThread::Dispose(probe);  // the owner lets go; the body still runs
    EXPECT_FALSE(destroyed);

    gate.Open();  // the stuck pass returns: the body ends and frees the object
    EXPECT_TRUE(WaitUntil([&] { return destroyed.load(); }));
}

TEST(Thread, DisposeOfAnEndedThreadDeletesAtOnce) {
    std::atomic<bool> destroyed{false};
    auto* probe = new Probe({}, &destroyed);
    probe->Resume();
    ASSERT_TRUE(probe->Stop());
    CThread::Dispose(probe);
    EXPECT_TRUE(destroyed);
}

TEST(Thread, WakeCutsTheIntervalShort) {
    Probe probe;
    probe.SetInterval(600000);  // no pass would come within the test's life
    probe.Resume();
    ASSERT_TRUE(WaitUntil([&] { return probe.begins == 1; }));
    EXPECT_EQ(probe.runs, 0);
    probe.Wake();
    EXPECT_TRUE(WaitUntil([&] { return probe.runs == 1; }));
    probe.Wake();
    EXPECT_TRUE(WaitUntil([&] { return probe.runs == 2; }));
    EXPECT_TRUE(probe.Stop());  // the stop cuts the long wait short as well
}

TEST(Thread, AWakeDuringAPassIsNotLost) {
    Gate gate;
    Probe probe([&](Probe& self) {
        if (self.runs == 1) gate.Pass();
    });
    probe.SetInterval(600000);
    probe.Resume();
    probe.Wake();  // first pass
    ASSERT_TRUE(WaitUntil([&] { return probe.runs == 1; }));
    probe.Wake();  // arrives while the pass is still busy
    gate.Open();
    EXPECT_TRUE(WaitUntil([&] { return probe.runs == 2; }));
    EXPECT_TRUE(probe.Stop());
}

}  // namespace
