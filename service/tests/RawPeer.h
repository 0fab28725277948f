#pragma once
// What tests of misbehaving peers need beside the service's own clients: a
// bare TCP connection to the service on loopback, with a small receive
// buffer when the test means to leave answers unread, and the service's
// resident memory to see what such peers cost it.

#include <sys/types.h>

namespace Service::Test {

// A connected socket to 127.0.0.1:port; receiveBuffer > 0 sets SO_RCVBUF
// before connecting. -1 when the connection fails.
int RawConnection(int port, int receiveBuffer);

// VmRSS of process pid in KiB; -1 when it cannot be read.
long ResidentKiB(pid_t pid);

}  // namespace Service::Test
