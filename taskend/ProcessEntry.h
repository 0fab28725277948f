#pragma once

#include <sys/types.h>

#include <string>

namespace Taskend {

// One running process as the process list reports it.
struct ProcessEntry {
    pid_t pid = 0;
    uid_t uid = 0;     // real user id of the process
    std::string name;  // full executable path, or the first argument of the command line
};

}  // namespace Taskend
