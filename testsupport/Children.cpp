#include "testsupport/Children.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace Marlune::Test {

void EndWithParent(pid_t parent) {
    // SIGKILL rather than SIGTERM: a program stuck in its shutdown must end
    // as well, since nobody is left to wait for it.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
}

}  // namespace Marlune::Test
