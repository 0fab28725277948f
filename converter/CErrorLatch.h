// Keeps the first error of a conversion, so that the host learns of a failure
// on a worker thread from its next progress poll or from the stop.
#pragma once

#include <atomic>
#include <cstdint>

namespace Convexa {

class CErrorLatch {
public:
    // Any thread. Keeps code when no error is kept yet; 100 is not an error.
    void Set(int32_t code);
    // Any thread. 0 while no error is kept.
    int32_t Get() const;
    // Host thread, when a new conversion begins.
    void Clear();

private:
    std::atomic<int32_t> code_{0};
};

}  // namespace Convexa
