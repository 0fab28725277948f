/*
 * Takes one snapshot of the processes, picks the matching ones and kills them in ascending pid
 * order. Picking is separate from killing, so it can be tried on made-up entries.
 */
#include "taskend/ProcessKiller.h"

#include "taskend/NameMatch.h"
#include "taskend/ProcessList.h"

#include <signal.h>
#include <unistd.h>

namespace Taskend {

std::vector<pid_t> SelectTargets(const std::vector<ProcessEntry>& entries, std::string_view name, pid_t selfPid,
                                 uid_t ownerUid) {
    std::vector<pid_t> targets;
    for (const ProcessEntry& entry : entries) {
        if (entry.pid != selfPid && entry.uid == ownerUid && NameMatches(entry.name, name))
            targets.push_back(entry.pid);
    }
    return targets;
}

bool KillProcessByName(std::string_view name) {
    const std::vector<pid_t> targets = SelectTargets(CProcessList().Snapshot(), name, getpid(), getuid());
    // Overwritten on each pass: if the first kill succeeds and the last fails, the result is
    // false.
    bool lastEnded = false;
    for (pid_t pid : targets) {
        // A process that has ended meanwhile is skipped; the walk goes on.
        lastEnded = kill(pid, SIGKILL) == 0;
    }
    return lastEnded;
}

}  // namespace Taskend
