// MarluneService: the management service, run in the console or by systemd.

#include "service/MyService.h"
#include "service/PublicInfo.h"
#include "service/SingleInstance.h"
#include "zorvik/base/Thread.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kExitOtherInstance = -1;
constexpr int kExitStartFailed = -100;

// The fault itself. Its parameter and local outlive the fault, so that a
// crash report shows their values at any optimisation.
__attribute__((noinline)) void WriteThroughNull(int faultCode) {
    volatile int* nowhere = nullptr;
    volatile int written = faultCode + 1;
    *nowhere = written;
    asm volatile("" : : "r"(faultCode));
}

// Runs the thread's stack out: every call keeps a buffer on it.
__attribute__((noinline)) int RunStackOut(int depth) {
    volatile char buffer[512];
    buffer[0] = static_cast<char>(depth);
    if (depth < 0) return 0;
    return RunStackOut(depth + 1) + buffer[0];
}

// A worker that crashes on its first pass.
class CCrashingWorker : public Zorvik::CThread {
public:
    explicit CCrashingWorker(bool overflow) : overflow_(overflow) { SetName("CrashingWorker"); }
    // Own thread.
    void Run() override {
        if (overflow_)
            RunStackOut(0);
        else
            WriteThroughNull(41);
    }

private:
    bool overflow_;
};

// Tests only: MARLUNE_TEST_CRASH makes the started service fault, so that a
// test can see the crash report appear: "segv" writes through a null pointer
// on the main thread, "worker-segv" on a worker thread, "worker-overflow"
// runs a worker thread's stack out. Nothing else reads it.
void CrashWhenTestAsks() {
    const char* crash = std::getenv("MARLUNE_TEST_CRASH");
    if (crash == nullptr) return;
    if (std::strcmp(crash, "segv") == 0) WriteThroughNull(41);
    const bool overflow = std::strcmp(crash, "worker-overflow") == 0;
    if (!overflow && std::strcmp(crash, "worker-segv") != 0) return;
    // Never freed: the process ends with it.
    auto* worker = new CCrashingWorker(overflow);
    worker->Resume();
}

int RunConsole(Service::PublicInfo& info) {
    Service::CMyService& service = info.ServiceObject();
    service.InstallStopSignals();
    if (!info.Initialize() || !info.Start()) {
        info.Shutdown();
        // Stopped while it waited for its database: an asked-for end.
        return service.StopRequested() ? 0 : kExitStartFailed;
    }
    CrashWhenTestAsks();
    info.ServeUntilStop();
    info.Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything else: a second start, also one that only asks to
    // install or uninstall, ends here while an instance runs.
    Service::CSingleInstance instance(Service::CMyService::kName);
    if (!instance.Acquire()) {
        std::fprintf(stderr, "%s: %s\n", Service::CMyService::kName, instance.Error().c_str());
        return kExitOtherInstance;
    }
    // A peer that closes early must not end the process.
    signal(SIGPIPE, SIG_IGN);

    Service::PublicInfo info;
    info.LoadConfig();
    if (!info.Config().ServiceMode()) return RunConsole(info);

    Service::CMyService& service = info.ServiceObject();
    service.ProcessCommandLine(argc > 1 ? argv[1] : "");
    return service.Failed() ? kExitStartFailed : 0;
}
