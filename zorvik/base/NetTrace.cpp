#include "zorvik/base/NetTrace.h"

#include "zorvik/base/SecretMask.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace Zorvik::NetTrace {

namespace {

constexpr size_t kChunk = 64 * 1024;

std::atomic<bool> g_On{true};

// The buffer and the sink; chunks are written under the lock, so they keep
// their order.
struct Buffer {
    std::mutex lock;
    std::string text;
    Sink sink;

    // At the program's end, what is left goes to standard output (a sink
    // may be gone by then).
    ~Buffer() {
        if (!sink) WriteLocked();
    }

    void WriteLocked() {
        if (text.empty()) return;
        if (sink) {
            sink(text);
        } else {
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fflush(stdout);
        }
        text.clear();
    }
};

Buffer& TheBuffer() {
    static Buffer buffer;
    return buffer;
}

}  // namespace

void SetOn(bool on) { g_On = on; }

bool IsOn() { return g_On.load(std::memory_order_relaxed); }

void Line(std::string_view text) {
    if (!IsOn()) return;
    // Traced bodies never show password values.
    std::string line = MaskSecretFields(text);
    Buffer& buffer = TheBuffer();
    std::lock_guard<std::mutex> hold(buffer.lock);
    buffer.text.append(line);
    if (line.empty() || line.back() != '\n') buffer.text.push_back('\n');
    if (buffer.text.size() >= kChunk) buffer.WriteLocked();
}

void Flush() {
    Buffer& buffer = TheBuffer();
    std::lock_guard<std::mutex> hold(buffer.lock);
    buffer.WriteLocked();
}

void SetSink(Sink sink) {
    Buffer& buffer = TheBuffer();
    std::lock_guard<std::mutex> hold(buffer.lock);
    buffer.WriteLocked();
    buffer.sink = std::move(sink);
}

}  // namespace Zorvik::NetTrace
