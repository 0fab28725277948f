/*
 * Runs the service body from start to stop, and turns the install and uninstall arguments into
 * calls on the base class. A failed start, install or uninstall sets failed_.
 */
#include "service/MyService.h"

#include "service/PublicInfo.h"

#include <cstdio>

namespace Service {

CMyService::CMyService(PublicInfo& info) : CService(kName), info_(info) {}

void CMyService::Run() {
    if (!info_.Initialize() || !info_.Start()) {
        failed_.store(true);
        // Initialize may already have opened the database or started actors, so a failed start is
        // shut down too.
        info_.Shutdown();
        return;
    }
    info_.ServeUntilStop();
    info_.Shutdown();
}

void CMyService::ProcessCommandLine(const std::string& argument) {
    if (argument == "-i" || argument == "\\i" || argument == "/i") {
        if (Install() != 1) failed_.store(true);
        return;
    }
    if (argument == "-u" || argument == "\\u" || argument == "/u") {
        if (Uninstall() != 1) failed_.store(true);
        return;
    }
    if (!StartDispatcher()) {
        LogEvent("Register Service Main Function Error!");
        std::fprintf(stderr, "%s: Register Service Main Function Error!\n", kName);
    }
}

}  // namespace Service
