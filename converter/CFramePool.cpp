#include "CFramePool.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace Convexa {

CFramePool::~CFramePool() { Destroy(); }

bool CFramePool::Create(int width, int height, int count) {
    Destroy();
    std::lock_guard lock(m_mutex);
    for (int i = 0; i < count; ++i) {
        AVFrame* picture = av_frame_alloc();
        if (picture == nullptr) return false;
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = width;
        picture->height = height;
        m_all.push_back(picture);
        if (av_frame_get_buffer(picture, 0) < 0) return false;
        m_free.push_back(picture);
    }
    return true;
}

void CFramePool::Destroy() {
    std::lock_guard lock(m_mutex);
    for (AVFrame* picture : m_all) av_frame_free(&picture);
    m_all.clear();
    m_free.clear();
    m_ready.clear();
}

AVFrame* CFramePool::TakeFree() {
    AVFrame* picture = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (m_free.empty()) return nullptr;
        picture = m_free.front();
        m_free.pop_front();
    }
    // An encoder may still hold a reference to the buffers of an earlier use.
    if (av_frame_make_writable(picture) < 0) {
        GiveBack(picture);
        return nullptr;
    }
    return picture;
}

void CFramePool::PushReady(AVFrame* picture) {
    std::lock_guard lock(m_mutex);
    m_ready.push_back(picture);
}

void CFramePool::GiveBack(AVFrame* picture) {
    std::lock_guard lock(m_mutex);
    m_free.push_back(picture);
}

AVFrame* CFramePool::TakeReady() {
    std::lock_guard lock(m_mutex);
    if (m_ready.empty()) return nullptr;
    AVFrame* picture = m_ready.front();
    m_ready.pop_front();
    return picture;
}

bool CFramePool::HasReady() const {
    std::lock_guard lock(m_mutex);
    return !m_ready.empty();
}

}  // namespace Convexa
