/*
 * Maps memory for one thread's signal stack, registers it with the kernel, and undoes both in the
 * destructor. Each failure is reported and the thread carries on.
 */
#include "zorvik/base/SignalStack.h"

#include "zorvik/base/ErrorText.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace Zorvik {

CSignalStack::CSignalStack() {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // One page more than the stack needs: stacks grow downwards, so the guard page lies at the low
    // end. With 4096-byte pages, 266240 bytes are mapped and 262144 are usable.
    mapped_ = kSize + page;
    void* base = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (base == MAP_FAILED) {
        ReportFailure("CSignalStack: mmap", std::strerror(errno));
        return;
    }
    base_ = base;
    // A handler that overruns its stack faults on the guard page instead of
    // writing over whatever lies below.
    if (mprotect(base_, page, PROT_NONE) != 0) ReportFailure("CSignalStack: mprotect", std::strerror(errno));
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(base_) + page;
    stack.ss_size = kSize;
    if (sigaltstack(&stack, nullptr) != 0) {
        ReportFailure("CSignalStack: sigaltstack", std::strerror(errno));
        return;
    }
    installed_ = true;
}

CSignalStack::~CSignalStack() {
    // Switched off before the unmapping, so no signal is delivered onto memory that is gone.
    if (installed_) {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
    if (base_ != nullptr) munmap(base_, mapped_);
}

}  // namespace Zorvik
