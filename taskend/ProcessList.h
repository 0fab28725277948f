#pragma once

#include "taskend/ProcessEntry.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace Taskend {

// Reads the running processes from a proc file system. The reported name of
// a process is the full path of its executable where that link is readable,
// else the first argument of its command line (the short `comm` name is cut
// at 15 characters, so it is never used).
class CProcessList {
public:
    explicit CProcessList(std::filesystem::path procRoot = "/proc");

    // Every process in ascending pid order; a process that ends while it is
    // being read is left out. An unreadable proc root gives an empty list.
    std::vector<ProcessEntry> Snapshot() const;

private:
    // One process, or nothing when it is gone or its owner cannot be read.
    std::optional<ProcessEntry> Read(pid_t pid) const;

    std::filesystem::path procRoot_;
};

}  // namespace Taskend
