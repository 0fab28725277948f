/*
 * Turns the numbered folders of a proc file system into process entries. Snapshot gathers and
 * sorts the pids first, and Read then opens the files of each, so a process can vanish in between
 * and is dropped. A readable user id decides whether there is an entry at all, while a missing
 * name just stays empty.
 */
#include "taskend/ProcessList.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>

namespace Taskend {

namespace {

namespace fs = std::filesystem;

// The kernel marks the link of an executable that was removed or replaced
// since the process started; the process still runs under its old name.
constexpr std::string_view kDeletedMark = " (deleted)";

std::optional<pid_t> ParsePid(const std::string& text) {
    pid_t pid = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, pid);
    // from_chars stops at the first character that is no digit, so without the check against end
    // "12ab" would pass as 12.
    if (ec != std::errc() || ptr != end || pid <= 0) return std::nullopt;
    return pid;
}

std::string ReadExecutablePath(const fs::path& processDir) {
    std::error_code ec;
    std::string path = fs::read_symlink(processDir / "exe", ec).string();
    // An unreadable link yields an empty path instead of an exception, which makes Read fall back
    // to the command line.
    if (ec) return {};
    if (path.size() > kDeletedMark.size() && path.ends_with(kDeletedMark))
        path.resize(path.size() - kDeletedMark.size());
    return path;
}

std::string ReadFirstArgument(const fs::path& processDir) {
    std::ifstream in(processDir / "cmdline", std::ios::binary);
    std::string first;
    // Arguments are separated by zero bytes, so this stops after the first; an empty file leaves
    // the name empty.
    if (in) std::getline(in, first, '\0');
    return first;
}

// The real user id from the "Uid:" line of the status file.
std::optional<uid_t> ReadRealUid(const fs::path& processDir) {
    std::ifstream in(processDir / "status");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("Uid:")) continue;
        // The line lists several ids after "Uid:", and the real one comes first.
        std::istringstream fields(line.substr(4));
        unsigned long uid = 0;
        if (fields >> uid) return static_cast<uid_t>(uid);
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

CProcessList::CProcessList(std::filesystem::path procRoot) : procRoot_(std::move(procRoot)) {}

std::optional<ProcessEntry> CProcessList::Read(pid_t pid) const {
    const fs::path dir = procRoot_ / std::to_string(pid);
    const std::optional<uid_t> uid = ReadRealUid(dir);
    if (!uid) return std::nullopt;
    ProcessEntry entry;
    entry.pid = pid;
    entry.uid = *uid;
    entry.name = ReadExecutablePath(dir);
    if (entry.name.empty()) entry.name = ReadFirstArgument(dir);
    return entry;
}

std::vector<ProcessEntry> CProcessList::Snapshot() const {
    std::vector<pid_t> pids;
    std::error_code ec;
    for (fs::directory_iterator it(procRoot_, ec), end; !ec && it != end; it.increment(ec)) {
        if (const std::optional<pid_t> pid = ParsePid(it->path().filename().string())) pids.push_back(*pid);
    }
    // Sorted as numbers, so 20 comes before 100, which order by folder name would reverse.
    std::sort(pids.begin(), pids.end());

    std::vector<ProcessEntry> entries;
    entries.reserve(pids.size());
    for (pid_t pid : pids) {
        if (std::optional<ProcessEntry> entry = Read(pid)) entries.push_back(std::move(*entry));
    }
    return entries;
}

}  // namespace Taskend
