/*
 * Does the process-level work around the windows: a file lock for the single instance, the
 * automatic login, and child programs that all go through one spawn helper. The lock lasts as long
 * as its TStartup object, so the caller must keep that object for the whole run. The other methods
 * are static and independent of it.
 */
#include "client/app/Unit_Handler_Startup.h"

#include "client/core/Unit_Handler_PublicInfo.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace Client {

TStartup::TStartup(std::string folder) {
    if (folder.empty()) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        folder = runtime && *runtime ? runtime : "/tmp";
    }
    path_ = folder + "/" + kMutexName + ".lock";
}

TStartup::~TStartup() {
    if (fd_ >= 0) close(fd_);
}

bool TStartup::AcquireSingleInstance() {
    if (fd_ >= 0) return true;
    // An flock lasts while any copy of the descriptor is open. O_CLOEXEC keeps it out of the
    // programs Spawn starts, which could otherwise hold the lock after the client has ended.
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return true;  // no lock file can be made: do not keep the operator out
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

bool TStartup::TryAutoLogin(TPublicInfo& info) {
    if (!info.IniFile.Login_IsLoadUser || !info.IniFile.Login_IsAutoLogin || info.CurrentUser->Code.empty() ||
        info.CurrentUser->PwdDigest().empty())
        return false;
    info.LoggedIn = info.CurrentUser->Login(info) == 1;
    return info.LoggedIn;
}

int TStartup::Spawn(const std::string& program, const std::vector<std::string>& args, bool wait) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // A name without a slash, such as systemctl, is looked up in PATH.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    // Without waiting, 0 means only that the program was started.
    if (!wait) return 0;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A program ended by a signal has no exit code and gives -1 too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool TStartup::StartLocalService(const std::string& unitFolder) {
    std::string unit = TPublicInfo::kServiceName;
    unit += ".service";
    if (!std::filesystem::exists(unitFolder + "/" + unit)) return true;
    if (Spawn("systemctl", {"is-active", "--quiet", unit}, true) == 0) return true;
    return Spawn("systemctl", {"start", unit}, true) == 0;
}

bool TStartup::RunProcessKiller(const std::string& folder, const std::string& executableName) {
    std::string program = folder + "Taskend";
    if (access(program.c_str(), X_OK) != 0) return false;
    return Spawn(program, {executableName}, false) == 0;
}

}  // namespace Client
