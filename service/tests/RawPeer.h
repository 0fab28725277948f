#pragma once
// What tests of misbehaving peers need beside the service's own clients and
// their bare connections (Marlune::Test::ConnectLoopback): the answers read
// off such a connection one frame at a time, requests framed together for
// one write, and the service's resident memory, to see what such peers cost
// it.

#include "zorvik/base/Pack.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Service::Test {

// The next answer on the connection fd, its body into `body`: its frame
// number; 0 when the stream ended normally instead; -1 on a reset, a bad
// frame or nothing within 10 s.
int64_t NextAnswer(int fd, Zorvik::CPack& body);

// Requests named `names` (one record each: `fields`), numbered from
// `first` on, framed one behind the other.
std::string RequestFrames(int32_t first, const std::vector<std::string>& names,
                          const std::vector<std::pair<std::string, std::string>>& fields = {});

// VmRSS of process pid in KiB; -1 when it cannot be read.
long ResidentKiB(pid_t pid);

}  // namespace Service::Test
