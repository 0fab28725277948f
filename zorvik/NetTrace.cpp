/*
 * Masks secret fields and writes each line with one fwrite, behind a switch that any thread may
 * flip.
 */
#include "zorvik/NetTrace.h"

#include "zorvik/SecretMask.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace Zorvik::NetTrace {

namespace {
std::atomic<bool> g_On{true};
}

void SetOn(bool on) { g_On = on; }

bool IsOn() { return g_On.load(std::memory_order_relaxed); }

void Line(std::string_view text) {
    if (!IsOn()) return;
    // Traced bodies never show password values.
    std::string line = MaskSecretFields(text);
    // Empty text gives a bare line end; testing empty() first keeps back() off an empty string.
    if (line.empty() || line.back() != '\n') line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace Zorvik::NetTrace
