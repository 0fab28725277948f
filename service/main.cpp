// MarluneService: the management service, run in the console or by systemd.

#include "service/MyService.h"
#include "service/PublicInfo.h"
#include "service/SingleInstance.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kExitOtherInstance = -1;
constexpr int kExitStartFailed = -100;

// Tests only: MARLUNE_TEST_CRASH=segv makes the started service fault with
// SIGSEGV, so a test can see the crash report appear. Nothing else reads it.
void CrashWhenTestAsks() {
    const char* crash = std::getenv("MARLUNE_TEST_CRASH");
    if (crash == nullptr || std::strcmp(crash, "segv") != 0) return;
    volatile int* nowhere = nullptr;
    *nowhere = 1;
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
