#pragma once
// What tests of misbehaving peers need beside the service's own clients and
// their bare connections (Marlune::Test::ConnectLoopback): the service's
// resident memory, to see what such peers cost it.

#include <sys/types.h>

namespace Service::Test {

// VmRSS of process pid in KiB; -1 when it cannot be read.
long ResidentKiB(pid_t pid);

}  // namespace Service::Test
