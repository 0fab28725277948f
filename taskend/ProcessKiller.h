#pragma once

#include "taskend/ProcessEntry.h"

#include <string_view>
#include <vector>

namespace Taskend {

// The processes of `entries`, in their order, that `name` ends: those whose
// name matches, owned by `ownerUid`, other than the tool itself (`selfPid`).
// Other users' processes are never ended: the client runs the tool with its
// own name at exit, and other users' clients on the machine must live on.
std::vector<pid_t> SelectTargets(const std::vector<ProcessEntry>& entries, std::string_view name, pid_t selfPid,
                                 uid_t ownerUid);

// Ends at once (SIGKILL) every process of the calling user whose executable
// name or path equals `name`. The result is the outcome of the last attempt,
// false when nothing matched.
bool KillProcessByName(std::string_view name);

}  // namespace Taskend
