/*
 * Passes each entry to the attached log writer, or to standard error while none is attached.
 */
#include "zorvik/db/DBLog.h"

#include <atomic>
#include <cstdio>

#include "zorvik/base/Log.h"

namespace Zorvik {
namespace {

std::atomic<CLog*> g_log{nullptr};

}  // namespace

void SetDBLog(CLog* log) { g_log.store(log); }

void DBLog(const std::string& name, const std::string& text) {
    // Loaded once, so the check and the write use the same pointer.
    if (CLog* log = g_log.load()) {
        log->Write(name, text);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", name.c_str(), text.c_str());
}

}  // namespace Zorvik
