/*
 * Rebuilds frames from a byte stream with a small state machine. Feed picks the step by phase_; a
 * complete header goes straight on to ReadBody within the same call, and a complete body fills
 * ready_ and returns to the header phase. bytes_ serves both phases in turn, so it must be empty
 * at each change of phase, and started_ is the time the current part began. The Failed phase has
 * no way out.
 */
#include "zorvik/net/FrameReader.h"

#include <algorithm>

#include "platform/TextCodec.h"
#include "zorvik/base/Pack.h"

namespace Zorvik {
namespace {

// The body buffer grows as bytes arrive; this is all it reserves at once.
constexpr uint64_t BodyReserveStep = 65536;

}  // namespace

CFrameReader::CFrameReader(const FrameLimits& limits) : limits_(limits) {}

CFrameReader::Event CFrameReader::Feed(std::string_view& input, Clock::time_point now) {
    switch (phase_) {
        case Phase::Header:
            return ReadHeader(input, now);
        case Phase::Body:
            return ReadBody(input, now);
        case Phase::Failed:
            break;
    }
    return Event::Fatal;
}

// Forgets the partial bytes and waits for a new header, so the stream stays usable, unlike after
// Fatal. Shrinking the buffer as well asks for its memory back while the connection is idle.
CFrameReader::Event CFrameReader::Dropped(std::string reason, bool expired) {
    reason_ = std::move(reason);
    expired_ = expired;
    bytes_.clear();
    bytes_.shrink_to_fit();
    phase_ = Phase::Header;
    return Event::Drop;
}

void CFrameReader::TakeBytes(std::string_view& input, uint64_t wanted) {
    // The minimum is taken in 64 bits before narrowing; it never exceeds the input size, so the
    // cast loses nothing.
    size_t take = static_cast<size_t>(std::min<uint64_t>(wanted, input.size()));
    bytes_.append(input.substr(0, take));
    input.remove_prefix(take);
}

CFrameReader::Event CFrameReader::ReadHeader(std::string_view& input, Clock::time_point now) {
    // Checked before any input is taken: bytes that arrive too late stay in `input` and are read
    // as the start of the next header.
    if (!bytes_.empty() && now - started_ > limits_.HeaderTime)
        return Dropped("frame header incomplete after " + std::to_string(limits_.HeaderTime.count()) + " ms", true);
    if (input.empty()) return Event::NeedMore;
    // The clock starts with the first byte, so a reader that holds nothing never runs out of time.
    if (bytes_.empty()) started_ = now;
    HeaderCheck check;
    if (bytes_.empty() && input.size() >= FrameHeaderSize) {
        // Whole in this piece: read where it lies.
        check = ParseFrameHeader(input.substr(0, FrameHeaderSize), header_);
        input.remove_prefix(FrameHeaderSize);
    } else {
        // With 20 bytes held this takes at most 44, and the rest of the input stays with the
        // caller.
        TakeBytes(input, FrameHeaderSize - bytes_.size());
        if (bytes_.size() < FrameHeaderSize) return Event::NeedMore;
        check = ParseFrameHeader(bytes_, header_);
        bytes_.clear();
    }
    if (check != HeaderCheck::Valid) {
        reason_ = check == HeaderCheck::WrongMagic ? "wrong frame magic" : "negative frame length";
        return Event::SkipBlock;
    }
    // Each length comes from 8 characters and is at most 99,999,999, so the sum cannot overflow.
    uint64_t size = header_.BodySize();
    if (size == 0) return Dropped("frame with three lengths 0");
    if (size > limits_.MaxBody) {
        reason_ = "frame of " + std::to_string(size) + " bytes over the limit of " + std::to_string(limits_.MaxBody);
        phase_ = Phase::Failed;
        return Event::Fatal;
    }
    phase_ = Phase::Body;
    // The body gets its own full time limit, counted from the end of the header.
    started_ = now;
    return ReadBody(input, now);
}

CFrameReader::Event CFrameReader::ReadBody(std::string_view& input, Clock::time_point now) {
    if (now - started_ > limits_.BodyTime)
        return Dropped("frame body incomplete after " + std::to_string(limits_.BodyTime.count()) + " ms", true);
    if (input.empty()) return Event::NeedMore;
    const uint64_t size = header_.BodySize();
    std::string_view bytes;
    if (bytes_.empty() && input.size() >= size) {
        // Whole in this piece: read where it lies, without a copy.
        bytes = input.substr(0, static_cast<size_t>(size));
        input.remove_prefix(static_cast<size_t>(size));
    } else {
        if (bytes_.empty()) bytes_.reserve(static_cast<size_t>(std::min(size, BodyReserveStep)));
        TakeBytes(input, Wanted());
        if (bytes_.size() < size) return Event::NeedMore;
        // This view points into bytes_, so the buffer may be cleared only after every part has
        // been copied out below.
        bytes = bytes_;
    }
    ready_.Number = header_.Number;
    const std::string_view text = bytes.substr(0, header_.L1);
    Platform::AssignGbAsUtf8(ready_.Body, text);
    // A name of printable ASCII reads and writes back the same.
    const std::string_view name = FunNoOfText(text);
    // Bytes from 0x80 up fail the test whether char is signed (below 0x20) or unsigned (not below
    // 0x7F). An empty name passes and clears the field.
    if (std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
        ready_.FunNoBytes.clear();
    else
        ready_.FunNoBytes.assign(name);
    // With lengths 10, 4 and 6, part 2 starts at byte 10 and part 3 at byte 14.
    ready_.Part2.assign(bytes.substr(header_.L1, header_.L2));
    ready_.Part3.assign(bytes.substr(header_.L1 + header_.L2, header_.L3));
    bytes_.clear();
    bytes_.shrink_to_fit();
    phase_ = Phase::Header;
    return Event::FrameReady;
}

// The moved-from strings need no reset, as ReadBody assigns each field of ready_ again for the
// next frame.
Frame CFrameReader::TakeFrame() { return std::move(ready_); }

Frame& CFrameReader::ReadyFrame() { return ready_; }

uint64_t CFrameReader::Wanted() const {
    switch (phase_) {
        case Phase::Header:
            return FrameHeaderSize - bytes_.size();
        case Phase::Body:
            return header_.BodySize() - bytes_.size();
        case Phase::Failed:
            break;
    }
    return 0;
}

std::optional<CFrameReader::Clock::time_point> CFrameReader::Deadline() const {
    if (phase_ == Phase::Body) return started_ + limits_.BodyTime;
    if (phase_ == Phase::Header && !bytes_.empty()) return started_ + limits_.HeaderTime;
    return std::nullopt;
}

}  // namespace Zorvik
