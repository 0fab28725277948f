#pragma once
// The calling thread's own stack for signal handlers, for as long as the
// object lives. A thread whose stack has run out can still report its crash
// on it: without one, the crash handler itself faults and the process dies
// without a report. Each thread needs its own (the setting is per thread);
// made at the top of a thread's body, gone before the body returns.

#include <cstddef>

namespace Zorvik {

class CSignalStack {
public:
    // Room for the crash handler's stack walk and the reading of the
    // program's debug information it does.
    static constexpr size_t kSize = 256 * 1024;

    // Own thread. Maps the stack (touched only when a signal comes) and
    // makes it the thread's signal stack; without memory the thread goes
    // on without one.
    CSignalStack();
    // Own thread. Gives the signal stack up and unmaps it.
    ~CSignalStack();

    CSignalStack(const CSignalStack&) = delete;
    CSignalStack& operator=(const CSignalStack&) = delete;

    // Own thread: whether the stack is the thread's signal stack.
    bool Installed() const { return installed_; }

private:
    void* base_ = nullptr;  // the guard page, then the stack
    size_t mapped_ = 0;
    bool installed_ = false;
};

}  // namespace Zorvik
