#pragma once
// Draws the streams of the simulated device into their windows (X11 window
// ids, as the client passes them in PlayWnd), each at its stream's frame
// rate, from one drawing thread with its own display connection. Without a
// display nothing is drawn and everything else goes on.

#include "plugins/sim/CSimStream.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Plugins::Sim {

class CSimScreen {
public:
    CSimScreen() = default;
    ~CSimScreen();
    CSimScreen(const CSimScreen&) = delete;
    CSimScreen& operator=(const CSimScreen&) = delete;

    // Any thread: starts drawing stream into its window (replacing what
    // was drawn there).
    void Show(const std::shared_ptr<CSimStream>& stream);
    // Any thread but the drawing thread: no picture reaches the window after
    // this returns.
    void Hide(int64_t window);
    // Any thread: ends drawing and the drawing thread.
    void Stop();
    // Any thread: the stream shown in window, or none.
    std::shared_ptr<CSimStream> Find(int64_t window) const;
    std::vector<std::shared_ptr<CSimStream>> Streams() const;
    // Any thread: pictures drawn so far (for tests and the bit-rate reports).
    uint64_t Drawn() const;

private:
    struct View;
    void Loop();
    // Under the lock: moves the views of window to the retired ones.
    void RetireLocked(int64_t window);

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::shared_ptr<View>> views_;
    std::vector<std::shared_ptr<View>> retired_;  // their X resources are freed by the drawing thread
    std::thread thread_;
    bool running_ = false;
    bool drawing_ = false;
    uint64_t drawn_ = 0;
};

}  // namespace Plugins::Sim
