/*
 * Checks CProcessList against a proc tree built in a temporary folder, then against the real one.
 * MakeFakeProcess writes just the files a case provides, so that each missing piece can be tried
 * by itself.
 */
#include "taskend/ProcessList.h"

#include "testsupport/TempFolder.h"

#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>

namespace Taskend {
namespace {

namespace fs = std::filesystem;

struct FakeProcess {
    std::string dir;
    std::optional<std::string> exe;      // target of the exe link; none: unreadable
    std::optional<std::string> cmdline;  // raw file contents
    std::optional<std::string> uidLine;  // the "Uid:" line of status; none: no status file
};

void WriteFile(const fs::path& path, const std::string& contents) { std::ofstream(path, std::ios::binary) << contents; }

void MakeFakeProcess(const fs::path& root, const FakeProcess& p) {
    const fs::path dir = root / p.dir;
    fs::create_directories(dir);
    // The target need not exist, because reading a link returns its text without following it.
    if (p.exe) fs::create_symlink(*p.exe, dir / "exe");
    if (p.cmdline) WriteFile(dir / "cmdline", *p.cmdline);
    // Other lines surround the "Uid:" line, so it has to be found by its prefix and not by its
    // position.
    if (p.uidLine) WriteFile(dir / "status", "Name:\tshort\nUmask:\t0022\n" + *p.uidLine + "\nGid:\t5\t5\t5\t5\n");
    // The short name is cut by the kernel; it must never be what is reported.
    WriteFile(dir / "comm", "AVeryLongProgra\n");
}

const std::string kUid1000 = "Uid:\t1000\t1000\t1000\t1000";

TEST(ProcessListTest, ReportsExecutablePathElseFirstArgumentInPidOrder) {
    Marlune::Test::TempFolder temp("taskend_test");
    const fs::path root = temp.Path();
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes between arguments; a plain literal would be cut at the
    // first one. The folders are listed out of pid order to show that the result is sorted.
    const FakeProcess processes[] = {
        {"100", "/opt/app/Marlune", "Marlune\0-x\0"s, kUid1000},
        {"20", std::nullopt, "/opt/app/AVeryLongProgramName\0arg\0"s, "Uid:\t0\t0\t0\t0"},
        {"300", "/opt/app/Marlune (deleted)", "Marlune\0"s, kUid1000},
        {"4000", std::nullopt, ""s, kUid1000},                      // kernel thread
        {"600", "/opt/app/NoStatus", "NoStatus\0"s, std::nullopt},  // gone meanwhile
        {"net", std::nullopt, std::nullopt, kUid1000},              // not a process
        {"12ab", "/opt/app/Marlune", std::nullopt, kUid1000},       // not a process
    };
    for (const FakeProcess& p : processes) MakeFakeProcess(root, p);
    // A link to a process folder under a name that is no number; following it would list process
    // 100 twice.
    fs::create_directory_symlink(root / "100", root / "self");

    const std::vector<ProcessEntry> entries = CProcessList(root).Snapshot();

    // Four of the seven folders remain: "600" has no user id, while "net" and "12ab" are no pids.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].pid, 20);
    EXPECT_EQ(entries[0].uid, 0u);
    // Longer than 15 characters, so a name taken from comm would show up as cut.
    EXPECT_EQ(entries[0].name, "/opt/app/AVeryLongProgramName");
    EXPECT_EQ(entries[1].pid, 100);
    EXPECT_EQ(entries[1].uid, 1000u);
    EXPECT_EQ(entries[1].name, "/opt/app/Marlune");
    EXPECT_EQ(entries[2].pid, 300);
    // The " (deleted)" mark of the link has been taken off.
    EXPECT_EQ(entries[2].name, "/opt/app/Marlune");
    EXPECT_EQ(entries[3].pid, 4000);
    EXPECT_EQ(entries[3].name, "");
}

TEST(ProcessListTest, MissingProcRootGivesEmptyList) {
    Marlune::Test::TempFolder temp("taskend_test");
    // The missing folder must end in an empty list, not in an exception.
    EXPECT_TRUE(CProcessList(fs::path(temp.Path()) / "absent").Snapshot().empty());
}

TEST(ProcessListTest, ListsThisProcessFromTheRealProcFileSystem) {
    const std::vector<ProcessEntry> entries = CProcessList().Snapshot();
    const auto self =
        std::find_if(entries.begin(), entries.end(), [](const ProcessEntry& e) { return e.pid == getpid(); });
    // Stops before self is used below, as the end iterator must not be dereferenced.
    ASSERT_NE(self, entries.end());
    EXPECT_EQ(self->uid, getuid());
    EXPECT_EQ(self->name, fs::read_symlink("/proc/self/exe").string());
}

}  // namespace
}  // namespace Taskend
