// The download queue: registration, progress, and the pop-ups of the step.

#include "client/core/tests/CoreTestSupport.h"

#include "client/playback/Unit_VOD_DownloadContextPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace Client;

namespace {

// Collects the pool's pop-ups. The lock and the list are declared before the pool, so they are
// destroyed after it and its callback never meets a dead list.
struct Queue {
    std::mutex lock;
    std::vector<std::pair<std::string, int>> popups;
    TDownloadContextPool pool{[this](const std::string& text, int kind) {
        // The callback can run on the pool's own thread, so the list is guarded.
        std::lock_guard guard(lock);
        popups.emplace_back(text, kind);
    }};
    void Report(const std::string& file, int type, int result, int pos) {
        TDownloadContext report;
        report.FileName = file;
        report.FileType = type;
        report.Result = result;
        report.DownloadPos = pos;
        pool.UpdateProgress(report);
    }
};

}  // namespace

TEST(DownloadPoolTest, SameFileCannotStartTwiceUntilItEnds) {
    struct Case {
        int result, pos;
        std::string popup;
        int kind;
    } cases[] = {{0, 40, "下载失败\r\na.mrs", 2}, {1, 100, "下载成功\r\na.mrs", 0}};
    // Each case starts with a fresh queue: result 0 fails at position 40, result 1 succeeds at
    // 100.
    for (auto& c : cases) {
        Queue q;
        EXPECT_EQ(q.pool.AddDownload("a.mrs", 0), 1);
        EXPECT_EQ(q.pool.AddDownload("a.mrs", 0), 2);
        EXPECT_EQ(q.pool.AddDownload("A.mrs", 0), 1);  // names compare exactly
        // Result 1 at 99 is still under way, so the step reports nothing.
        q.Report("a.mrs", 0, 1, 99);
        q.pool.Step();
        EXPECT_TRUE(q.popups.empty());
        q.Report("a.mrs", 0, c.result, c.pos);
        q.pool.Step();
        // A second step must not repeat the pop-up.
        q.pool.Step();
        ASSERT_EQ(q.popups.size(), 1u);
        EXPECT_EQ(q.popups[0], std::make_pair(c.popup, c.kind));
        // Once ended, the file can be added again and gives 1, not the 2 of a running one.
        EXPECT_EQ(q.pool.AddDownload("a.mrs", 0), 1);
    }
}

TEST(DownloadPoolTest, OtherFileTypesMoveToFinishedSilently) {
    Queue q;
    EXPECT_EQ(q.pool.AddDownload("b", 1), 1);
    q.Report("b", 1, 1, 100);
    q.pool.Step();
    EXPECT_TRUE(q.popups.empty());
    EXPECT_EQ(q.pool.ActiveCount(), 0);
    EXPECT_EQ(q.pool.FinishedCount(), 1);
    // A finished download of type 1 answers 3, unlike type 0 above, which may start anew.
    EXPECT_EQ(q.pool.AddDownload("b", 1), 3);
    EXPECT_EQ(q.pool.AddDownload("b", 0), 1);  // the type is part of the key
}

TEST(DownloadPoolTest, ReportsOfUnknownFilesChangeNothing) {
    Queue q;
    // Result 0 would raise the failure pop-up if the file had been added.
    q.Report("never", 0, 0, 0);
    q.pool.Step();
    EXPECT_TRUE(q.popups.empty());
    EXPECT_EQ(q.pool.ActiveCount(), 0);
}

TEST(DownloadPoolTest, ThreadReportsAnEndedDownload) {
    Queue q;
    q.pool.SetInterval(1);
    q.pool.Resume();
    q.pool.AddDownload("c.mrs", 0);
    q.Report("c.mrs", 0, 1, 100);
    EXPECT_TRUE(ClientTest::WaitFor([&] {
        std::lock_guard guard(q.lock);
        return q.popups.size() == 1;
    }));
    // Stopping comes before the count is read, so the thread no longer works on the queue.
    q.pool.Stop();
    EXPECT_EQ(q.pool.ActiveCount(), 0);
}
