// Pictures of the output size passed from the decoding thread to the muxing
// thread: a free list and a ready list under one lock. The lock is never held
// while a picture is filled, encoded or written.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>

struct AVFrame;

namespace Convexa {

class CFramePool {
public:
    CFramePool() = default;
    ~CFramePool();
    CFramePool(const CFramePool&) = delete;
    CFramePool& operator=(const CFramePool&) = delete;

    // Owner's thread, before the threads start. false when out of memory.
    bool Create(int width, int height, int count);
    // Owner's thread, after the threads have ended.
    void Destroy();

    // Decoding thread. A free picture that may be written, or null.
    AVFrame* TakeFree();
    // Decoding thread. The filled picture joins the end of the ready list.
    void PushReady(AVFrame* picture);
    // Decoding thread, when a taken picture is not used after all.
    void GiveBack(AVFrame* picture);
    // Muxing thread. The oldest ready picture, or null.
    AVFrame* TakeReady();
    // Any thread.
    bool HasReady() const;

private:
    mutable std::mutex mutex_;
    std::deque<AVFrame*> all_;
    std::deque<AVFrame*> free_;
    std::deque<AVFrame*> ready_;
};

}  // namespace Convexa
