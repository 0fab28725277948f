#include "service/tests/RawPeer.h"

#include <fstream>
#include <string>

namespace Service::Test {

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    return -1;
}

}  // namespace Service::Test
