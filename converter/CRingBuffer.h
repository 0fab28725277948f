// Byte ring between the decoding thread (writer) and the muxing thread
// (reader); every operation takes the ring's own mutex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Convexa {

class CRingBuffer {
public:
    // Any thread. A zeroed ring of capacity bytes; false when it cannot be had.
    bool Create(size_t capacity);
    // Any thread. Changes the capacity and keeps what is held (never below
    // what is held), so a reader is never left with vanished bytes.
    bool Resize(size_t capacity);
    // Any thread. All of length bytes or nothing: false when there is no room.
    bool Write(const uint8_t* data, size_t length);
    // Any thread. Exactly length bytes or nothing: false when fewer are held.
    bool Read(uint8_t* target, size_t length);
    size_t Used() const;
    size_t Free() const;
    size_t Capacity() const;
    void Clear();

private:
    void CopyOut(uint8_t* target, size_t length);

    mutable std::mutex mutex_;
    std::vector<uint8_t> buffer_;
    size_t read_ = 0;
    size_t write_ = 0;
    size_t used_ = 0;
};

}  // namespace Convexa
