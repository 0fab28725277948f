/*
 * Installs and removes the program's systemd unit, and turns stop signals into an event the
 * service body can wait for. Under systemd, StartDispatcher enters ServiceMain, which sets up the
 * signals, calls Run and records the state around it. A signal passes from the handler through a
 * pipe to the watcher thread, whose call to Handler sets the stop flag that WaitForStop and
 * StopRequested read. That flag and the status share one mutex; the unit settings have no lock, so
 * they are to be set before Install.
 */
#include "zorvik/base/Service.h"

#include "zorvik/base/SignalStack.h"
#include "platform/HomeFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace Zorvik {
namespace {

// The object constructed last; its destructor clears the pointer only if it still points to that
// object.
CService* g_instance = nullptr;
// Written by the signal handler; read by the watcher thread.
volatile sig_atomic_t g_signalFd = -1;

// Runs in signal context, where taking a mutex or notifying a condition variable is not allowed
// but write is. The byte sent is the signal number, which is never 0, so the watcher can tell it
// from the quit byte.
void OnStopSignal(int signo) {
    int fd = g_signalFd;
    if (fd >= 0) {
        char c = static_cast<char>(signo);
        ssize_t rc = write(fd, &c, 1);
        (void)rc;
    }
}

// systemd undoes this quoting when it reads the unit: a backslash protects quotes and backslashes,
// and %% stands for one percent sign, which would otherwise begin a specifier. The text 5% "x"
// becomes "5%% \"x\"".
std::string QuoteForUnit(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

}  // namespace

CService::CService(const std::string& name) : name_(name.size() > 254 ? "MyService" : name) {
    g_instance = this;
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // readlink writes no terminating NUL, so the length it returns sets the end of the path.
    if (n > 0) programPath_.assign(exe, static_cast<size_t>(n));
    workingDirectory_ = Platform::HomeFolder();
}

CService::~CService() {
    if (signalWatcher_.joinable()) {
        // From here on a new signal finds -1 and writes nothing. The watcher is then woken by a 0
        // byte and joined before the pipe is closed, because it reads from that pipe and this
        // object until it ends.
        g_signalFd = -1;
        char quit = 0;
        ssize_t rc = write(signalPipe_[1], &quit, 1);
        (void)rc;
        signalWatcher_.join();
    }
    for (int fd : signalPipe_)
        if (fd >= 0) close(fd);
    if (g_instance == this) g_instance = nullptr;
}

CService* CService::Instance() { return g_instance; }

bool CService::StartedBySystemd() {
    // systemd sets this variable for the processes of the units it starts.
    const char* id = std::getenv("INVOCATION_ID");
    return id != nullptr && *id != '\0';
}

std::string CService::UnitPath() const {
    std::string folder = unitFolder_;
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + name_ + ".service";
}

std::string CService::UnitText() const {
    std::ostringstream unit;
    unit << "[Unit]\n"
         << "Description=" << name_ << "\n"
         << "After=network.target\n\n"
         << "[Service]\n"
         << "Type=simple\n"
         << "ExecStart=" << QuoteForUnit(programPath_) << "\n"
         << "WorkingDirectory=" << QuoteForUnit(workingDirectory_) << "\n"
         << "Environment=" << QuoteForUnit("MARLUNE_HOME=" + workingDirectory_) << "\n"
         << "Restart=on-failure\n";
    if (!unitUser_.empty()) unit << "User=" << unitUser_ << "\n";
    unit << "\n[Install]\n"
         << "WantedBy=multi-user.target\n";
    return unit.str();
}

// systemctl is only asked about units in the system's own folder and only
// when systemd runs; a unit written elsewhere (tests) is just a file.
bool CService::ManagesSystemUnits() const {
    struct stat st;
    // rfind with position 0 is a prefix test, so folders below the default one count too. The
    // directory under /run exists only when systemd is the running init system.
    return unitFolder_.rfind(kDefaultUnitFolder, 0) == 0 && stat("/run/systemd/system", &st) == 0;
}

bool CService::RunSystemctl(const char* verb) {
    std::string unit = name_ + ".service";
    std::string v = verb;
    // posix_spawnp wants writable strings, so v and unit hold copies that live until the call is
    // done.
    char* argv[] = {const_cast<char*>("systemctl"), v.data(), unit.data(), nullptr};
    // This verb takes no unit name; the list of arguments ends one place earlier.
    if (v == "daemon-reload") argv[2] = nullptr;
    pid_t pid;
    if (posix_spawnp(&pid, "systemctl", nullptr, nullptr, argv, environ) != 0) {
        ReportError("posix_spawnp");
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A systemctl that was killed by a signal counts as failed, like one with a nonzero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int CService::Install() {
    struct stat st;
    // A unit that is already there is left untouched, so new settings reach it only after
    // Uninstall.
    if (stat(UnitPath().c_str(), &st) == 0) return 1;
    // The text goes to a temporary file in the same folder and is then renamed, so the unit's name
    // never shows a half-written file.
    std::string tmp = UnitPath() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << UnitText();
        // The flush brings out write errors while the file can still be dropped; a failed open
        // ends up here too.
        if (!out.flush()) {
            unlink(tmp.c_str());
            ShowMessage("Couldn't create service");
            return 0;
        }
    }
    if (rename(tmp.c_str(), UnitPath().c_str()) != 0) {
        unlink(tmp.c_str());
        ShowMessage("Couldn't create service");
        return 0;
    }
    chmod(UnitPath().c_str(), 0644);
    if (ManagesSystemUnits()) {
        // systemd has to read the new file before it is asked to enable it.
        RunSystemctl("daemon-reload");
        if (!RunSystemctl("enable")) {
            ShowMessage("Couldn't create service");
            return 0;
        }
    }
    return 1;
}

int CService::Uninstall() {
    struct stat st;
    if (stat(UnitPath().c_str(), &st) != 0) return 1;
    bool managed = ManagesSystemUnits();
    if (managed) {
        // Both need the unit file still in place, so they run before unlink. Their results are not
        // used: a service that is not running or not enabled can still be removed.
        RunSystemctl("stop");
        RunSystemctl("disable");
    }
    if (unlink(UnitPath().c_str()) != 0) {
        LogEvent("Service could not be deleted");
        return 0;
    }
    if (managed) RunSystemctl("daemon-reload");
    return 1;
}

bool CService::StartDispatcher() {
    if (!StartedBySystemd()) return false;
    ServiceMain();
    return true;
}

void CService::ServiceMain() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        status_.currentState = ServiceState::StartPending;
        status_.controlsAccepted = 1;
    }
    // The signals are caught before Run begins, so a stop that comes early is kept in the flag. On
    // failure ReportError has already set the state to Stopped.
    if (!InstallStopSignals()) {
        LogEvent("Handler not installed");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        status_.exitCode = 0;
        status_.checkPoint = 0;
        status_.waitHint = 0;
    }
    SetState(ServiceState::Running);
    Run();
    SetState(ServiceState::Stopped);
    LogEvent("Service stopped");
}

void CService::Handler(ServiceControl control) {
    switch (control) {
        case ServiceControl::Stop:
        case ServiceControl::Shutdown:
            SetState(ServiceState::StopPending);
            // Logged before the event is set: once it is, the process may end.
            LogEvent("Signal service_main thread");
            SetStopEvent();
            break;
        case ServiceControl::Pause:
        case ServiceControl::Continue:
        case ServiceControl::Interrogate:
            break;
        default:
            LogEvent("Bad service request");
            break;
    }
}

bool CService::InstallStopSignals() {
    // A second call finds the watcher running and changes nothing.
    if (signalWatcher_.joinable()) return true;
    // Close-on-exec keeps the pipe out of the systemctl processes started by RunSystemctl.
    if (pipe2(signalPipe_, O_CLOEXEC) != 0) {
        ReportError("pipe2");
        return false;
    }
    // Set before the handlers go in; a signal arriving between the two steps would otherwise be
    // dropped.
    g_signalFd = signalPipe_[1];
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    if (sigaction(SIGTERM, &sa, nullptr) != 0 || sigaction(SIGINT, &sa, nullptr) != 0) {
        ReportError("sigaction");
        return false;
    }
    signalWatcher_ = std::thread([this] {
        CSignalStack signalStack;  // its crashes are reported too
        WatchSignals();
    });
    return true;
}

void CService::WatchSignals() {
    for (;;) {
        char c = 0;
        ssize_t n = read(signalPipe_[0], &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || c == 0) return;  // the destructor's quit byte
        Handler(ServiceControl::Stop);
    }
}

void CService::SetStopEvent() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopSet_ = true;
    stopCond_.notify_all();
}

bool CService::WaitForStop(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is tested before waiting, so an event set earlier returns at once, and a
    // spurious wake-up does not end the wait. The flag is never cleared.
    return stopCond_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopSet_; });
}

bool CService::StopRequested() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopSet_;
}

ServiceStatus CService::Status() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

void CService::SetState(ServiceState state) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_.currentState = state;
}

void CService::LogEvent(const char* format, ...) {
    char buf[256];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 255 characters.
    vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    WriteEvent(buf);
}

void CService::ReportError(const char* api) {
    // Saved first, since the calls below may change errno.
    int err = errno;
    char buf[512];
    snprintf(buf, sizeof buf, "API = %s, error code = %d, message = %s", api, err, strerror(err));
    fprintf(stderr, "%s\n", buf);
    std::lock_guard<std::mutex> lock(mutex_);
    status_.currentState = ServiceState::Stopped;
    status_.controlsAccepted = 5;
    status_.exitCode = err;
    status_.checkPoint = 0;
    status_.waitHint = 0;
}

void CService::WriteEvent(const std::string& text) {
    openlog(name_.c_str(), LOG_PID, LOG_DAEMON);
    // The text is passed as an argument, so a percent sign in it is not read as a format.
    syslog(LOG_INFO, "%s", text.c_str());
    closelog();
}

void CService::ShowMessage(const std::string& text) {
    fprintf(stderr, "%s: %s\n", name_.c_str(), text.c_str());
    WriteEvent(text);
}

}  // namespace Zorvik
