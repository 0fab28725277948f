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

}  // namespace Marlune::Test
