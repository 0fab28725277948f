#pragma once
// Programs a test starts end with the test, even when the test program is
// killed (a time-out of ctest, for one) and has no chance to stop them.

#include <sys/types.h>

namespace Marlune::Test {

// Called in a child just forked, before it execs: the kernel kills the child
// when the thread that forked it ends, and the child ends at once when that
// has already happened (parent is the forking process's pid, taken before
// fork). So a test starts its programs from the test thread, which lives as
// long as they should. Only async-signal-safe calls, as after fork.
void EndWithParent(pid_t parent);

}  // namespace Marlune::Test
