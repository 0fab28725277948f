#include <unistd.h>

// Waits for a signal; the default actions of SIGTERM and SIGKILL end it.
int main() {
    for (;;) pause();
}
