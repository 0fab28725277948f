#pragma once
// Runs a program as a systemd service: -i writes and enables its unit file,
// -u disables and removes it; under systemd SIGTERM (and SIGINT) is the stop
// control. Messages go to syslog under the service's name.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace Zorvik {

enum class ServiceState {
    Stopped = 1,
    StartPending = 2,
    StopPending = 3,
    Running = 4,
};

enum class ServiceControl {
    Stop = 1,
    Pause = 2,
    Continue = 3,
    Interrogate = 4,
    Shutdown = 5,
};

struct ServiceStatus {
    int serviceType = 16;
    ServiceState currentState = ServiceState::Stopped;
    int controlsAccepted = 1;
    int exitCode = 0;
    int specificExitCode = 0;
    int checkPoint = 0;
    int waitHint = 10000;
};

class CService {
public:
    static constexpr const char* kDefaultUnitFolder = "/etc/systemd/system";

    // Main thread, once per process. A name over 254 characters becomes "MyService".
    explicit CService(const std::string& name);
    virtual ~CService();

    CService(const CService&) = delete;
    CService& operator=(const CService&) = delete;

    // The service body; returns when the stop event is set.
    virtual void Run() {}
    virtual void ProcessCommandLine(const std::string& argument) { (void)argument; }

    // Any thread. 1 when the unit is installed (or already was), 0 on failure.
    int Install();
    // Any thread. 1 when the unit is gone (or never was), 0 on failure.
    int Uninstall();

    // Main thread. Runs ServiceMain when systemd started this process;
    // false when it did not (the caller logs the error and ends).
    bool StartDispatcher();
    void ServiceMain();

    // Any thread: Stop and Shutdown set the stop event; the others only
    // report the state.
    void Handler(ServiceControl control);

    // Catches SIGTERM and SIGINT as the stop control, on a watcher thread of
    // its own. Main thread; ServiceMain calls it, console mode may too.
    bool InstallStopSignals();
    // Any thread: waits up to ms for the stop event; true once it is set.
    bool WaitForStop(int ms);
    bool StopRequested() const;

    void LogEvent(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void ReportError(const char* api);

    const std::string& Name() const { return name_; }
    ServiceStatus Status() const;
    static CService* Instance();
    static bool StartedBySystemd();

    // Where the unit file goes and what it says; any thread before Install.
    void SetUnitFolder(const std::string& folder) { unitFolder_ = folder; }
    void SetUnitUser(const std::string& user) { unitUser_ = user; }
    void SetProgramPath(const std::string& path) { programPath_ = path; }
    void SetWorkingDirectory(const std::string& dir) { workingDirectory_ = dir; }
    std::string UnitPath() const;
    std::string UnitText() const;

protected:
    // The event log; syslog unless a test looks at the events.
    virtual void WriteEvent(const std::string& text);
    // Prints an install or uninstall failure where an operator sees it.
    virtual void ShowMessage(const std::string& text);

private:
    void SetState(ServiceState state);
    void SetStopEvent();
    bool ManagesSystemUnits() const;
    bool RunSystemctl(const char* verb);
    void WatchSignals();

    std::string name_;
    std::string unitFolder_ = kDefaultUnitFolder;
    std::string unitUser_;
    std::string programPath_;
    std::string workingDirectory_;

    mutable std::mutex mutex_;
    std::condition_variable stopCond_;
    bool stopSet_ = false;  // guarded by mutex_
    ServiceStatus status_;  // guarded by mutex_

    int signalPipe_[2] = {-1, -1};
    std::thread signalWatcher_;
};

}  // namespace Zorvik
