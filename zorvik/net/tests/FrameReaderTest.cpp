/*
 * Drives CFrameReader with no socket and no real clock: the tests pass in both the bytes and the
 * current time and check the event that comes back. Feed shortens the view it is given by what it
 * has used, so callers repeat it until the view is empty. A finished frame is fetched with
 * TakeFrame or read in place through ReadyFrame. Since time moves only through the arguments,
 * limits can be checked to the millisecond.
 */
#include "zorvik/net/FrameReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zorvik/base/Pack.h"

using namespace Zorvik;
using Event = CFrameReader::Event;
using std::chrono::milliseconds;

namespace {

// The clock's epoch serves as time zero; later moments are written as offsets from it.
const CFrameReader::Clock::time_point T0{};

// What a stream produced, in order: `frames` has one entry for each FrameReady in `events`.
struct Fed {
    std::vector<Event> events;
    std::vector<Frame> frames;
};

// Feeds `bytes` in pieces of `piece` bytes at time `now`, collecting every
// event other than NeedMore.
Fed FeedAll(CFrameReader& reader, std::string_view bytes, size_t piece, CFrameReader::Clock::time_point now = T0) {
    Fed fed;
    while (!bytes.empty()) {
        // substr clips the last piece: 10 bytes in pieces of 7 are fed as 7 and 3.
        std::string_view input = bytes.substr(0, piece);
        bytes.remove_prefix(input.size());
        // One piece can hold several events, so it is fed again until used up. The loop relies on
        // Feed consuming its input; the test of Fatal calls Feed directly instead.
        while (!input.empty()) {
            Event event = reader.Feed(input, now);
            if (event == Event::NeedMore) continue;
            fed.events.push_back(event);
            if (event == Event::FrameReady) fed.frames.push_back(reader.TakeFrame());
        }
    }
    return fed;
}

}  // namespace

TEST(FrameReaderTest, StreamsOfFramesAndNoise) {
    const std::string one = EncodeFrame(1, "body one", "P2", "P3");
    const std::string two = EncodeFrame(2, "second");
    const std::string zero = BuildFrameHeader({9, 0, 0, 0});
    const std::string noise(64, 'x');
    // 18 + 22 + 8 + 8 + 8 = 64 characters, a full header block with -1 as a length. It must be
    // skipped like noise, which leaves the reader exactly at the start of the frame behind it.
    const std::string badLength = "KORVEXIAN100000003" + std::string(22, '0') + "-0000001" + "00000000" + "00000000";
    struct Case {
        const char* name;
        std::string stream;
        std::vector<Event> events;
        std::vector<int64_t> numbers;
    } cases[] = {
        {"two frames", one + two, {Event::FrameReady, Event::FrameReady}, {1, 2}},
        {"noise block skipped", noise + one, {Event::SkipBlock, Event::FrameReady}, {1}},
        {"bad length skipped", badLength + two, {Event::SkipBlock, Event::FrameReady}, {2}},
        {"zero lengths dropped", zero + one, {Event::Drop, Event::FrameReady}, {1}},
    };
    for (const Case& c : cases) {
        // How the bytes are cut must not change the events. Single bytes stop at every possible
        // point, 7 does not divide 64 and so straddles the block ends, 64 matches a block, and the
        // last size delivers everything at once.
        for (size_t piece : {size_t{1}, size_t{7}, size_t{64}, c.stream.size()}) {
            CFrameReader reader;
            Fed fed = FeedAll(reader, c.stream, piece);
            EXPECT_EQ(fed.events, c.events) << c.name << " piece " << piece;
            // An ASSERT, because the loop below indexes `frames` by the expected count.
            ASSERT_EQ(fed.frames.size(), c.numbers.size()) << c.name;
            for (size_t i = 0; i < c.numbers.size(); ++i) EXPECT_EQ(fed.frames[i].Number, c.numbers[i]) << c.name;
            EXPECT_TRUE(reader.Idle()) << c.name;
        }
    }
}

TEST(FrameReaderTest, PartsAndChineseBodyComeBackApart) {
    CPack pack;
    pack.SetFunNo("TAlarm.PostAlarmMessage");
    pack.AddFieldValue("AlarmText", 1, "前门报警");
    std::string body;
    pack.GetText(body);

    CFrameReader reader;
    // The length 3 is given because the data starts with a zero byte, at which a string built from
    // the bare literal would end. Binary parts must come back with such bytes intact.
    Fed fed = FeedAll(reader, EncodeFrame(5, body, std::string("\0\x01\xff", 3), "tail"), 3);
    ASSERT_EQ(fed.frames.size(), 1u);
    EXPECT_EQ(fed.frames[0].Body, body);
    EXPECT_EQ(fed.frames[0].Part2, std::string("\0\x01\xff", 3));
    EXPECT_EQ(fed.frames[0].Part3, "tail");
    CPack read;
    ASSERT_TRUE(read.LoadFromText(fed.frames[0].Body));
    EXPECT_EQ(read.GetFieldValue("AlarmText", 1), "前门报警");
}

TEST(FrameReaderTest, NeverTakesBytesOfTheNextFrame) {
    std::string stream = EncodeFrame(1, "a") + EncodeFrame(2, "b");
    std::string_view input(stream);
    CFrameReader reader;
    ASSERT_EQ(reader.Feed(input, T0), Event::FrameReady);
    // Both frames have a one-byte body and so the same size; after the first one exactly half the
    // stream must be left.
    EXPECT_EQ(input.size(), stream.size() / 2);
}

TEST(FrameReaderTest, IncompleteHeaderOrBodyIsDroppedAfterItsLimit) {
    FrameLimits limits;
    const std::string frame = EncodeFrame(3, "0123456789");
    struct Case {
        const char* name;
        // The first case stops 30 bytes into the header, the second after 4 of the 10 body bytes.
        size_t sent;  // bytes that arrive at T0
    } cases[] = {{"header", 30}, {"body", FrameHeaderSize + 4}};
    for (const Case& c : cases) {
        CFrameReader reader(limits);
        std::string_view input = std::string_view(frame).substr(0, c.sent);
        EXPECT_EQ(reader.Feed(input, T0), Event::NeedMore) << c.name;
        ASSERT_TRUE(reader.Deadline().has_value());
        EXPECT_EQ(*reader.Deadline(), T0 + milliseconds(10000));

        std::string_view none;
        // Feeding an empty view only lets the reader check the time. The limit itself is still
        // allowed: 10000 ms keeps waiting, 10001 ms drops the frame.
        EXPECT_EQ(reader.Feed(none, T0 + milliseconds(10000)), Event::NeedMore) << c.name;
        EXPECT_EQ(reader.Feed(none, T0 + milliseconds(10001)), Event::Drop) << c.name;
        EXPECT_TRUE(reader.Idle());
        // The connection goes on: the next whole frame reads.
        Fed fed = FeedAll(reader, frame, frame.size(), T0 + milliseconds(20000));
        EXPECT_EQ(fed.events, std::vector<Event>{Event::FrameReady}) << c.name;
    }
}

TEST(FrameReaderTest, FrameOverTheLimitEndsTheStream) {
    FrameLimits limits;
    limits.MaxBody = 100;
    CFrameReader reader(limits);
    // 60 + 30 + 11 = 101, one over the limit of 100 although each part alone is under it: the sum
    // is what counts.
    std::string stream = BuildFrameHeader({1, 60, 30, 11}) + EncodeFrame(2, "x");
    std::string_view input(stream);
    EXPECT_EQ(reader.Feed(input, T0), Event::Fatal);
    // Fatal is final: a second call repeats it even though a valid frame follows in the stream.
    EXPECT_EQ(reader.Feed(input, T0), Event::Fatal);
    EXPECT_EQ(reader.Wanted(), 0u);

    CFrameReader exact(limits);
    // Exactly 100 bytes are still accepted, and Wanted then names the whole body as outstanding.
    std::string atLimit = BuildFrameHeader({1, 100, 0, 0});
    input = atLimit;
    EXPECT_EQ(exact.Feed(input, T0), Event::NeedMore);
    EXPECT_EQ(exact.Wanted(), 100u);
}

// The server reads each frame where the reader left it, so the next frame
// must overwrite every part of it, whether it arrived whole or in pieces.
TEST(FrameReaderTest, FrameLeftInTheReaderIsOverwrittenWhole) {
    // The second frame has a shorter body and no further parts, so anything left over from the
    // first would show up in it.
    const std::string stream = EncodeFrame(1, "前门报警 and a longer first body", "P2", "P3") + EncodeFrame(2, "b");
    for (size_t piece : {size_t{1}, size_t{64}, stream.size()}) {
        CFrameReader reader;
        std::vector<Frame> frames;
        for (std::string_view bytes(stream); !bytes.empty();) {
            std::string_view input = bytes.substr(0, piece);
            bytes.remove_prefix(input.size());
            // The vector keeps its own Frame objects, so the first frame can still be checked
            // after the reader has gone on to the second.
            while (!input.empty())
                if (reader.Feed(input, T0) == Event::FrameReady) frames.push_back(reader.ReadyFrame());
        }
        ASSERT_EQ(frames.size(), 2u) << piece;
        EXPECT_EQ(frames[0].Body, "前门报警 and a longer first body") << piece;
        EXPECT_EQ(frames[0].Part2 + frames[0].Part3, "P2P3") << piece;
        EXPECT_EQ(frames[1].Number, 2) << piece;
        EXPECT_EQ(frames[1].Body, "b") << piece;
        EXPECT_EQ(frames[1].Part2 + frames[1].Part3, "") << piece;
    }
}
