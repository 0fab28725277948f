#pragma once
// The pieces of the client's start and exit that are not windows: one
// client per user (an flock on "Quillmarsh.lock" in the run-time folder),
// the choice between automatic login and the login dialog, starting the
// local service, and starting Taskend at exit.
//
// Main thread.

#include <string>
#include <vector>

namespace Client {

class TPublicInfo;

class TStartup {
public:
    static constexpr const char* kMutexName = "Quillmarsh";
    static constexpr const char* kTitle = "视频监控系统";

    // folder: where the lock file goes; empty: $XDG_RUNTIME_DIR, else /tmp.
    explicit TStartup(std::string folder = {});
    ~TStartup();
    TStartup(const TStartup&) = delete;
    TStartup& operator=(const TStartup&) = delete;

    // False when another client holds the lock.
    bool AcquireSingleInstance();

    // Automatic login when the settings remember the user and ask for it and
    // the service accepts; LoggedIn tells the outcome (false: show the dialog).
    static bool TryAutoLogin(TPublicInfo& info);

    // The local service: started with "systemctl start" when its unit is
    // installed in unitFolder and not active; otherwise nothing. True when
    // the service runs (or there is no unit to start).
    static bool StartLocalService(const std::string& unitFolder = "/etc/systemd/system");

    // Taskend (next to the client) with the client's own executable name as
    // its one argument, started without a shell. False when it is missing.
    static bool RunProcessKiller(const std::string& folder, const std::string& executableName);

    // Runs program with args (no shell); waits when wait is set. The exit
    // code, or -1 when it could not be started.
    static int Spawn(const std::string& program, const std::vector<std::string>& args, bool wait);

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace Client
