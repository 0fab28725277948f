#include "taskend/ProcessKiller.h"

namespace {

// Taskend <executable name or path>: ends every process of the calling user
// running under that name. It prints nothing and always exits with 0; the
// client starts it at exit with its own executable name.
int TaskendMain(int argc, char* argv[]) {
    if (argc < 2) return 0;
    Taskend::KillProcessByName(argv[1]);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) { return TaskendMain(argc, argv); }
