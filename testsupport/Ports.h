#pragma once
// Loopback ports for tests that start servers. Any thread.

namespace Marlune::Test {

// A TCP port of 127.0.0.1 that was free a moment ago (the system picks it);
// 0 when none could be had. Another program may take it before the test
// binds it: callers that start a server retry with a new one.
int FreeLoopbackPort();

// Whether process pid holds a socket listening on TCP port `port` (a
// listener answering on a port picked as free may be another test's).
bool ProcessListensOn(int pid, int port);

// A socket connected to 127.0.0.1:port; receiveBuffer > 0 sets SO_RCVBUF
// before connecting (a peer that means to leave answers unread). -1 when the
// connection fails.
int ConnectLoopback(int port, int receiveBuffer = 0);

}  // namespace Marlune::Test
