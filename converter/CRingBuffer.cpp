/*
 * Keeps bytes in a fixed block that is used in a circle: Write appends at write_, Read takes from
 * read_, and both positions wrap at the end of the block. used_ is counted separately because
 * read_ equals write_ both when the ring is empty and when it is full.
 */
#include "converter/CRingBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Convexa {

bool CRingBuffer::Create(size_t capacity) {
    std::lock_guard lock(mutex_);
    try {
        buffer_.assign(capacity, 0);
    } catch (const std::bad_alloc&) {
        buffer_.clear();
        return false;
    }
    read_ = write_ = used_ = 0;
    return true;
}

// Unrolls the held bytes to the start of the new block, so reading restarts at 0. The old block
// stays in use if memory runs out. A ring shrunk to exactly what it holds is full, and write_
// wraps to 0.
bool CRingBuffer::Resize(size_t capacity) {
    std::lock_guard lock(mutex_);
    capacity = std::max(capacity, used_);
    std::vector<uint8_t> bigger;
    try {
        bigger.assign(capacity, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    size_t held = used_;
    CopyOut(bigger.data(), held);
    buffer_.swap(bigger);
    read_ = 0;
    used_ = held;
    write_ = capacity == 0 ? 0 : held % capacity;
    return true;
}

bool CRingBuffer::Write(const uint8_t* data, size_t length) {
    std::lock_guard lock(mutex_);
    if (data == nullptr || buffer_.size() - used_ < length) return false;
    // With 10 bytes of capacity, write_ at 8 and 5 bytes to store, 2 go to the end and 3 to the
    // start; write_ becomes 3.
    size_t first = std::min(length, buffer_.size() - write_);
    std::memcpy(buffer_.data() + write_, data, first);
    std::memcpy(buffer_.data(), data + first, length - first);
    write_ = (write_ + length) % buffer_.size();
    used_ += length;
    return true;
}

bool CRingBuffer::Read(uint8_t* target, size_t length) {
    std::lock_guard lock(mutex_);
    if (target == nullptr || used_ < length) return false;
    CopyOut(target, length);
    return true;
}

// The caller must hold mutex_ and have checked that length bytes are held.
void CRingBuffer::CopyOut(uint8_t* target, size_t length) {
    if (length == 0) return;
    size_t first = std::min(length, buffer_.size() - read_);
    std::memcpy(target, buffer_.data() + read_, first);
    std::memcpy(target + first, buffer_.data(), length - first);
    read_ = (read_ + length) % buffer_.size();
    used_ -= length;
}

size_t CRingBuffer::Used() const {
    std::lock_guard lock(mutex_);
    return used_;
}

size_t CRingBuffer::Free() const {
    std::lock_guard lock(mutex_);
    return buffer_.size() - used_;
}

size_t CRingBuffer::Capacity() const {
    std::lock_guard lock(mutex_);
    return buffer_.size();
}

void CRingBuffer::Clear() {
    std::lock_guard lock(mutex_);
    buffer_.clear();
    read_ = write_ = used_ = 0;
}

}  // namespace Convexa
