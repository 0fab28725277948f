/*
 * Turns the growth of the process's processor time between calls into a percentage. Both time
 * sources are injected functions; the default constructor supplies the steady clock and
 * ProcessTime().
 */
#include "client/admin/Unit_Handler_CPUUsage.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace Client {

TCPUUsage::TCPUUsage()
    : TCPUUsage(
          [] {
              return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count());
          },
          &TCPUUsage::ProcessTime) {}

int64_t TCPUUsage::ProcessTime() {
    std::ifstream file("/proc/self/stat");
    std::string line;
    if (!std::getline(file, line)) return 0;
    // The command name may hold blanks: the fields count from its closing ")".
    size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    // Skipping ") " puts the stream at field 3; the loop drops fields 3 to 13, leaving user time
    // (14) and system time (15).
    std::istringstream fields(line.substr(close + 2));
    std::string skip;
    for (int field = 3; field < 14; ++field) fields >> skip;
    long long user = 0, system = 0;
    if (!(fields >> user >> system)) return 0;
    long ticks = sysconf(_SC_CLK_TCK);
    if (ticks <= 0) return 0;
    // With 100 ticks per second, one tick is 100,000 units of 100 ns.
    return (user + system) * (10000000LL / ticks);
}

int TCPUUsage::GetUsage() {
    int result = 0;
    int64_t elapsed = 0;
    int64_t now = now_();
    int64_t process = processTime_();
    if (tick_ > 0 && lastProcessTime_ > 0) {
        elapsed = now - tick_;
        int64_t delta = process - lastProcessTime_;
        // Example: 14,000,000 units in 1000 ms is 140 percent of one processor, halved to 70.
        if (elapsed >= 700 && delta > 0) result = int(std::lround(double(delta) / double(elapsed) / 100.0 / 2.0));
    }
    if (elapsed <= 0 || elapsed >= 700) tick_ = now;
    lastProcessTime_ = process;
    return result;
}

}  // namespace Client
