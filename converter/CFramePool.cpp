/*
 * Cycles a fixed set of pictures between two queues: a picture leaves the free list to be filled,
 * joins the ready list, and returns to the free list once used. A third list owns them all,
 * including those currently out of both queues, and is the one used for freeing.
 */
#include "converter/CFramePool.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace Convexa {

CFramePool::~CFramePool() { Destroy(); }

bool CFramePool::Create(int width, int height, int count) {
    Destroy();
    std::lock_guard lock(mutex_);
    for (int i = 0; i < count; ++i) {
        AVFrame* picture = av_frame_alloc();
        if (picture == nullptr) return false;
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = width;
        picture->height = height;
        // Listed before its buffers are allocated, so Destroy also frees a picture whose
        // allocation failed.
        all_.push_back(picture);
        if (av_frame_get_buffer(picture, 0) < 0) return false;
        free_.push_back(picture);
    }
    return true;
}

void CFramePool::Destroy() {
    std::lock_guard lock(mutex_);
    for (AVFrame* picture : all_) av_frame_free(&picture);
    all_.clear();
    free_.clear();
    ready_.clear();
}

AVFrame* CFramePool::TakeFree() {
    // The picture is taken under the lock but made writable outside it, since that step may
    // allocate and copy a whole picture.
    AVFrame* picture = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (free_.empty()) return nullptr;
        picture = free_.front();
        free_.pop_front();
    }
    // An encoder may still hold a reference to the buffers of an earlier use.
    if (av_frame_make_writable(picture) < 0) {
        GiveBack(picture);
        return nullptr;
    }
    return picture;
}

void CFramePool::PushReady(AVFrame* picture) {
    std::lock_guard lock(mutex_);
    ready_.push_back(picture);
}

void CFramePool::GiveBack(AVFrame* picture) {
    std::lock_guard lock(mutex_);
    free_.push_back(picture);
}

AVFrame* CFramePool::TakeReady() {
    std::lock_guard lock(mutex_);
    if (ready_.empty()) return nullptr;
    AVFrame* picture = ready_.front();
    ready_.pop_front();
    return picture;
}

bool CFramePool::HasReady() const {
    std::lock_guard lock(mutex_);
    return !ready_.empty();
}

}  // namespace Convexa
