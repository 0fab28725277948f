#include "zorvik/net/FrameReader.h"

#include <algorithm>

#include "platform/TextCodec.h"

namespace Zorvik {
namespace {

// The body buffer grows as bytes arrive; this is all it reserves at once.
constexpr uint64_t BodyReserveStep = 65536;

}  // namespace

CFrameReader::CFrameReader(const FrameLimits& limits) : Limits_(limits) {}

CFrameReader::Event CFrameReader::Feed(std::string_view& input, Clock::time_point now) {
    switch (Phase_) {
        case Phase::Header:
            return ReadHeader(input, now);
        case Phase::Body:
            return ReadBody(input, now);
        case Phase::Failed:
            break;
    }
    return Event::Fatal;
}

CFrameReader::Event CFrameReader::Dropped(std::string reason, bool expired) {
    Reason_ = std::move(reason);
    Expired_ = expired;
    Bytes_.clear();
    Bytes_.shrink_to_fit();
    Phase_ = Phase::Header;
    return Event::Drop;
}

void CFrameReader::TakeBytes(std::string_view& input, uint64_t wanted) {
    size_t take = static_cast<size_t>(std::min<uint64_t>(wanted, input.size()));
    Bytes_.append(input.substr(0, take));
    input.remove_prefix(take);
}

CFrameReader::Event CFrameReader::ReadHeader(std::string_view& input, Clock::time_point now) {
    if (!Bytes_.empty() && now - Started_ > Limits_.HeaderTime)
        return Dropped("frame header incomplete after " + std::to_string(Limits_.HeaderTime.count()) + " ms", true);
    if (input.empty()) return Event::NeedMore;
    if (Bytes_.empty()) Started_ = now;
    HeaderCheck check;
    if (Bytes_.empty() && input.size() >= FrameHeaderSize) {
        // Whole in this piece: read where it lies.
        check = ParseFrameHeader(input.substr(0, FrameHeaderSize), Header_);
        input.remove_prefix(FrameHeaderSize);
    } else {
        TakeBytes(input, FrameHeaderSize - Bytes_.size());
        if (Bytes_.size() < FrameHeaderSize) return Event::NeedMore;
        check = ParseFrameHeader(Bytes_, Header_);
        Bytes_.clear();
    }
    if (check != HeaderCheck::Valid) {
        Reason_ = check == HeaderCheck::WrongMagic ? "wrong frame magic" : "frame length field not 8 digits";
        return Event::SkipBlock;
    }
    uint64_t size = Header_.BodySize();
    if (size == 0) return Dropped("frame with three lengths 0");
    if (size > Limits_.MaxBody) {
        Reason_ = "frame of " + std::to_string(size) + " bytes over the limit of " + std::to_string(Limits_.MaxBody);
        Phase_ = Phase::Failed;
        return Event::Fatal;
    }
    Phase_ = Phase::Body;
    Started_ = now;
    return ReadBody(input, now);
}

CFrameReader::Event CFrameReader::ReadBody(std::string_view& input, Clock::time_point now) {
    if (now - Started_ > Limits_.BodyTime)
        return Dropped("frame body incomplete after " + std::to_string(Limits_.BodyTime.count()) + " ms", true);
    if (input.empty()) return Event::NeedMore;
    const uint64_t size = Header_.BodySize();
    std::string_view bytes;
    if (Bytes_.empty() && input.size() >= size) {
        // Whole in this piece: read where it lies, without a copy.
        bytes = input.substr(0, static_cast<size_t>(size));
        input.remove_prefix(static_cast<size_t>(size));
    } else {
        if (Bytes_.empty()) Bytes_.reserve(static_cast<size_t>(std::min(size, BodyReserveStep)));
        TakeBytes(input, Wanted());
        if (Bytes_.size() < size) return Event::NeedMore;
        bytes = Bytes_;
    }
    Ready_.Number = Header_.Number;
    Platform::AssignGbAsUtf8(Ready_.Body, bytes.substr(0, Header_.L1));
    Ready_.Part2.assign(bytes.substr(Header_.L1, Header_.L2));
    Ready_.Part3.assign(bytes.substr(Header_.L1 + Header_.L2, Header_.L3));
    Bytes_.clear();
    Bytes_.shrink_to_fit();
    Phase_ = Phase::Header;
    return Event::FrameReady;
}

Frame CFrameReader::TakeFrame() { return std::move(Ready_); }

Frame& CFrameReader::ReadyFrame() { return Ready_; }

uint64_t CFrameReader::Wanted() const {
    switch (Phase_) {
        case Phase::Header:
            return FrameHeaderSize - Bytes_.size();
        case Phase::Body:
            return Header_.BodySize() - Bytes_.size();
        case Phase::Failed:
            break;
    }
    return 0;
}

std::optional<CFrameReader::Clock::time_point> CFrameReader::Deadline() const {
    if (Phase_ == Phase::Body) return Started_ + Limits_.BodyTime;
    if (Phase_ == Phase::Header && !Bytes_.empty()) return Started_ + Limits_.HeaderTime;
    return std::nullopt;
}

}  // namespace Zorvik
