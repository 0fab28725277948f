#include "CRingBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Convexa {

bool CRingBuffer::Create(size_t capacity) {
    std::lock_guard lock(m_mutex);
    try {
        m_buffer.assign(capacity, 0);
    } catch (const std::bad_alloc&) {
        m_buffer.clear();
        return false;
    }
    m_read = m_write = m_used = 0;
    return true;
}

bool CRingBuffer::Resize(size_t capacity) {
    std::lock_guard lock(m_mutex);
    capacity = std::max(capacity, m_used);
    std::vector<uint8_t> bigger;
    try {
        bigger.assign(capacity, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    size_t held = m_used;
    CopyOut(bigger.data(), held);
    m_buffer.swap(bigger);
    m_read = 0;
    m_used = held;
    m_write = capacity == 0 ? 0 : held % capacity;
    return true;
}

bool CRingBuffer::Write(const uint8_t* data, size_t length) {
    std::lock_guard lock(m_mutex);
    if (data == nullptr || m_buffer.size() - m_used < length) return false;
    size_t first = std::min(length, m_buffer.size() - m_write);
    std::memcpy(m_buffer.data() + m_write, data, first);
    std::memcpy(m_buffer.data(), data + first, length - first);
    m_write = (m_write + length) % m_buffer.size();
    m_used += length;
    return true;
}

bool CRingBuffer::Read(uint8_t* target, size_t length) {
    std::lock_guard lock(m_mutex);
    if (target == nullptr || m_used < length) return false;
    CopyOut(target, length);
    return true;
}

void CRingBuffer::CopyOut(uint8_t* target, size_t length) {
    if (length == 0) return;
    size_t first = std::min(length, m_buffer.size() - m_read);
    std::memcpy(target, m_buffer.data() + m_read, first);
    std::memcpy(target + first, m_buffer.data(), length - first);
    m_read = (m_read + length) % m_buffer.size();
    m_used -= length;
}

size_t CRingBuffer::Used() const {
    std::lock_guard lock(m_mutex);
    return m_used;
}

size_t CRingBuffer::Free() const {
    std::lock_guard lock(m_mutex);
    return m_buffer.size() - m_used;
}

size_t CRingBuffer::Capacity() const {
    std::lock_guard lock(m_mutex);
    return m_buffer.size();
}

void CRingBuffer::Clear() {
    std::lock_guard lock(m_mutex);
    m_buffer.clear();
    m_read = m_write = m_used = 0;
}

}  // namespace Convexa
