/*
 * Runs the log in a temporary folder with a clock the test controls. Entries are stamped when
 * queued, wait until Resume, Stop or the end of the log, and are then added to one file per name
 * in a folder for the day. The trace gathers lines separately and hands them in chunks to a sink,
 * which may be the log. The cleaner removes folders by their age against the same clock, so the
 * tests move the clock forward instead of waiting.
 */
#include "zorvik/base/Log.h"

#include "testsupport/Files.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Wait.h"
#include "zorvik/base/LogDelete.h"
#include "zorvik/base/NetTrace.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Zorvik;
using Marlune::Test::ReadFile;
using Marlune::Test::WaitUntil;
namespace fs = std::filesystem;

namespace {

// A clock the test sets; starts at the real time.
struct FakeClock {
    // Atomic because a log may read it on its writer thread while the test sets a new time.
    std::atomic<time_t> now{std::time(nullptr)};
    LogClock Get() {
        // The function refers to this object, so the clock must outlive each log or cleaner that
        // was given it.
        return [this] { return now.load(); };
    }
};

// The instant days calendar days from t, at the same wall-clock time.
time_t AddDays(time_t t, int days) {
    struct tm local {};
    localtime_r(&t, &local);
    // The day may run past the month's end; mktime carries it over, so January 25 plus 10 becomes
    // January 35 and then February 4. With tm_isdst at -1 it works out daylight saving itself,
    // which adding multiples of 86400 seconds would get wrong by an hour across a change.
    local.tm_mday += days;
    local.tm_isdst = -1;
    return mktime(&local);
}

// Takes local time with the ordinary year and month, while struct tm counts years from 1900 and
// months from 0: 2010 and 11 become 110 and 10.
time_t At(int y, int mo, int d, int h, int mi, int s) {
    struct tm local {};
    local.tm_year = y - 1900;
    local.tm_mon = mo - 1;
    local.tm_mday = d;
    local.tm_hour = h;
    local.tm_min = mi;
    local.tm_sec = s;
    local.tm_isdst = -1;
    return mktime(&local);
}

std::string DayOf(time_t t) {
    char text[16];
    struct tm local {};
    localtime_r(&t, &local);
    strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

// Counts only finished lines, those with their CR LF, so a poll during writing does not take half
// a line for a whole one.
int LineCount(const std::string& path) {
    std::string text = ReadFile(path);
    int n = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++n;
    return n;
}

void CreateFileOfSize(const std::string& path, off_t size) {
    // truncate needs an existing file; it then extends it with zero bytes, so a file above the
    // limit is made without writing its contents.
    std::ofstream(path, std::ios::binary).close();
    ASSERT_EQ(truncate(path.c_str(), size), 0);
}

class LogTest : public ::testing::Test {
protected:
    std::string File(time_t day, const std::string& name) const {
        return dir_ + "/" + DayOf(day) + "/" + name + ".log";
    }

    // Declared first because home_ and dir_ are initialised from it in this order. Logs are locals
    // of the tests, so they end before the folder and the clock do.
    Marlune::Test::TempFolder folder_{"zorvik-log"};
    std::string home_ = folder_.Path(), dir_ = home_ + "/log";
    FakeClock clock_;
};

TEST_F(LogTest, EntriesLandInTheDayFolderOneFilePerName) {
    clock_.now = At(2010, 11, 10, 8, 5, 9);
    CLog log(dir_, clock_.Get());
    log.Write("NetTcpServer", "started");
    log.WriteText("second line", "NetTcpServer");
    log.Write("Other", "x");
    log.Write("", "no name");  // dropped
    log.Write("Empty", "");    // dropped
    // All five count, also the two that are dropped: they are sorted out when written, not when
    // queued. Note that WriteText takes the text first and the name second.
    EXPECT_EQ(log.Count(), 5);
    EXPECT_FALSE(fs::exists(dir_ + "/20101110"));  // nothing is written before Resume

    log.Resume();
    std::string file = dir_ + "/20101110/NetTcpServer.log";
    // The queue empties before the writer has finished the last file.
    std::string other = dir_ + "/20101110/Other.log";
    ASSERT_TRUE(WaitUntil([&] { return log.Count() == 0 && LineCount(file) == 2 && LineCount(other) == 1; }));
    EXPECT_EQ(ReadFile(file), "2010-11-10 08:05:09 --- started\r\n2010-11-10 08:05:09 --- second line\r\n");
    EXPECT_EQ(ReadFile(other), "2010-11-10 08:05:09 --- x\r\n");
    EXPECT_TRUE(log.Stop());
    // Exactly two files, so neither the empty name nor the empty text left a file behind.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir_ + "/20101110"), {}).size(), 2u);
}

TEST_F(LogTest, TheFolderIsChosenWhenWrittenTheLineKeepsTheQueuingTime) {
    clock_.now = At(2010, 11, 10, 23, 59, 59);
    CLog log(dir_, clock_.Get());
    log.Write("Day", "late");
    // Midnight passes between queuing and writing. The entry goes to the folder of the 11th but
    // still shows 23:59:59 of the 10th.
    clock_.now = At(2010, 11, 11, 0, 0, 1);
    log.Resume();
    std::string file = dir_ + "/20101111/Day.log";
    ASSERT_TRUE(WaitUntil([&] { return LineCount(file) == 1; }));
    EXPECT_EQ(ReadFile(file), "2010-11-10 23:59:59 --- late\r\n");
}

TEST_F(LogTest, AFileAboveTenMebibytesIsEmptiedFirst) {
    struct Case {
        off_t size;
        bool emptied;
    };
    // The limit itself is still allowed: a file of exactly kMaxFileSize is appended to, one byte
    // more and it is emptied first.
    const Case cases[] = {{CLog::kMaxFileSize + 1, true}, {CLog::kMaxFileSize, false}};
    for (const Case& c : cases) {
        std::string name = "Big" + std::to_string(c.size);
        std::string file = File(clock_.now, name);
        fs::create_directories(fs::path(file).parent_path());
        CreateFileOfSize(file, c.size);
        {
            CLog log(dir_, clock_.Get());
            log.Write(name, "next");
        }  // ended in order: written on the way out
        // Only the length of this text matters: 19 characters of time, 5 of divider, 4 of text and
        // the CR LF make 30 bytes.
        off_t line = static_cast<off_t>(std::string("yyyy-mm-dd hh:nn:ss --- next\r\n").size());
        EXPECT_EQ(static_cast<off_t>(fs::file_size(file)), c.emptied ? line : c.size + line) << c.size;
    }
}

TEST_F(LogTest, FormattedTextIsCut) {
    CLog log(dir_, clock_.Get());
    log.WriteFormat("Fmt", "%s=%d", "count", 7);
    log.WriteFormat("Fmt", "%s", std::string(3000, 'z').c_str());
    log.WriteFormat("Fmt", nullptr);
    // The null format queued nothing, so two entries remain of three calls.
    ASSERT_EQ(log.Count(), 2);
    log.Resume();
    ASSERT_TRUE(log.Stop());
    std::string text = ReadFile(File(clock_.now, "Fmt"));
    std::string prefix = " --- ";
    EXPECT_NE(text.find(prefix + "count=7\r\n"), std::string::npos);
    // The CR LF directly after the run shows that the 3000 characters were cut to exactly
    // kMaxFormatted and that the line was still ended properly.
    EXPECT_NE(text.find(prefix + std::string(CLog::kMaxFormatted, 'z') + "\r\n"), std::string::npos);
    EXPECT_EQ(text.find(std::string(CLog::kMaxFormatted + 1, 'z')), std::string::npos);
}

TEST_F(LogTest, DisabledLogQueuesNothing) {
    CLog log(dir_, clock_.Get());
    log.SetEnabled(false);
    log.Write("Off", "x");
    EXPECT_EQ(log.Count(), 0);
    log.SetEnabled(true);
    log.Write("On", "x");
    EXPECT_EQ(log.Count(), 1);
}

TEST_F(LogTest, StopWritesEverythingQueuedByManyThreadsInOrder) {
    constexpr int kThreads = 8, kEach = 300;
    CLog log(dir_, clock_.Get());
    log.Resume();
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&log, t] {
            for (int i = 0; i < kEach; ++i) log.Write("Many", std::to_string(t) + ":" + std::to_string(i));
        });
    }
    for (auto& w : writers) w.join();
    ASSERT_TRUE(log.Stop());
    EXPECT_EQ(log.Count(), 0);

    // The test clock stands still, so all lines are in one day's file even if the run passes
    // midnight.
    std::istringstream lines(ReadFile(File(clock_.now, "Many")));
    std::vector<int> next(kThreads, 0);
    std::string line;
    int total = 0;
    while (std::getline(lines, line)) {
        // Skips the five characters of " --- ", leaving for example "3:17" and the CR that getline
        // keeps. stoi stops at the first character that is no digit, so it reads 3 here and 17
        // after the colon.
        std::string text = line.substr(line.find(" --- ") + 5);
        int t = std::stoi(text);
        // Order is promised per writer only; lines of different writers may mix freely, hence one
        // expected number for each.
        EXPECT_EQ(std::stoi(text.substr(text.find(':') + 1)), next[t]++) << "writer " << t;
        ++total;
    }
    EXPECT_EQ(total, kThreads * kEach);
}

// The trace is gathered and written in chunks: on Flush (the log writer's
// pass), and by itself once 64 KiB wait; a service run by the system sends
// the chunks to its log folder instead of standard output.
TEST_F(LogTest, TraceLinesGoOutInChunksToTheirSink) {
    std::vector<std::string> chunks;
    NetTrace::SetOn(true);
    NetTrace::SetSink([&chunks](std::string_view chunk) { chunks.emplace_back(chunk); });
    NetTrace::Line("Read Thread 0 Start");
    // Pwd is the second name, so the second value of the record is masked. The text ends in a line
    // feed already and gets no second one, unlike the line before it.
    NetTrace::Line("  <Fields>Code\x01Pwd\x01</Fields>\n    <RecordSet>admin\x01secret\x01</RecordSet>\n");
    EXPECT_TRUE(chunks.empty());
    NetTrace::Flush();
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(
        chunks[0],
        "Read Thread 0 Start\n  <Fields>Code\x01Pwd\x01</Fields>\n    <RecordSet>admin\x01******\x01</RecordSet>\n");
    const std::string line(1000, 'x');
    // With its line feed each line takes 1001 bytes: 65 lines are 65065, 66 are 66066 and pass
    // 65536. One chunk goes out within the loop and the rest waits for Flush.
    for (int i = 0; i < 70; ++i) NetTrace::Line(line);
    EXPECT_EQ(chunks.size(), 2u);  // 64 KiB went out without a Flush
    NetTrace::Flush();
    EXPECT_EQ(chunks.size(), 3u);

    clock_.now = At(2010, 11, 10, 8, 5, 9);
    {
        CLog log(dir_, clock_.Get());
        NetTrace::SetSink([&log](std::string_view chunk) { log.AppendChunk("Trace", chunk); });
        NetTrace::Line("CActor Thread : 0 start");
        // The sink refers to the log, so it must be taken away before the log ends. The chunk
        // lands in the file as it is, without a time and with its bare line feed.
        NetTrace::SetSink(nullptr);  // what was gathered goes out first, to the log
    }
    EXPECT_EQ(ReadFile(dir_ + "/20101110/Trace.log"), "CActor Thread : 0 start\n");
}

TEST_F(LogTest, TheDefaultFolderIsLogInTheHomeFolder) {
    setenv("MARLUNE_HOME", home_.c_str(), 1);
    CLog log;
    // Removed before the check, so a failure cannot leave it set for later tests; the folder was
    // settled when the log was made.
    unsetenv("MARLUNE_HOME");
    EXPECT_EQ(log.Directory(), home_ + "/log");
}

class LogCleanerTest : public LogTest {
protected:
    void MakeFolder(const std::string& name) { fs::create_directories(dir_ + "/" + name); }
    bool Exists(const std::string& name) { return fs::exists(dir_ + "/" + name); }
};

TEST_F(LogCleanerTest, OnlyFoldersOlderThanNineDaysGo) {
    MakeFolder("made-today");
    std::ofstream(dir_ + "/made-today/x.log") << "x";
    MakeFolder(".hidden");
    std::ofstream(dir_ + "/plain.txt") << "x";

    struct Case {
        int daysLater;
        bool deleted;
    };
    // The folder on disk carries the real time, so the age comes from moving the clock. The order
    // matters: the ten-day case deletes the folder that the others need.
    const Case cases[] = {{0, false}, {9, false}, {10, true}};
    for (const Case& c : cases) {
        clock_.now = AddDays(std::time(nullptr), c.daysLater);
        CLogDelete cleaner(dir_, clock_.Get());
        cleaner.DeleteOldLogs();
        EXPECT_EQ(!Exists("made-today"), c.deleted) << c.daysLater << " days later";
    }
    // Both are as old as the deleted folder by now; a leading dot or being a plain file keeps
    // them.
    EXPECT_TRUE(Exists(".hidden"));
    EXPECT_TRUE(Exists("plain.txt"));
}

TEST_F(LogCleanerTest, AFolderThroughALinkIsNotFollowed) {
    MakeFolder("target");
    fs::create_directory_symlink(dir_ + "/target", dir_ + "/link");
    clock_.now = AddDays(std::time(nullptr), 30);
    CLogDelete cleaner(dir_, clock_.Get());
    cleaner.DeleteOldLogs();
    // The target goes because it is an old folder itself. The link stays, now pointing nowhere, so
    // it is checked with is_symlink; Exists would follow it and answer false.
    EXPECT_FALSE(Exists("target"));
    EXPECT_TRUE(fs::is_symlink(dir_ + "/link"));
}

TEST_F(LogCleanerTest, TheLogSweepsWhenItStarts) {
    MakeFolder("old");
    clock_.now = AddDays(std::time(nullptr), 12);
    // Resume is not called: making the log is enough to start the sweep.
    CLog log(dir_, clock_.Get());
    EXPECT_TRUE(WaitUntil([&] { return !Exists("old"); }));
}

}  // namespace
