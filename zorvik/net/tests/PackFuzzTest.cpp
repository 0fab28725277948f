// Random and mutated bodies, headers and byte streams, a bounded number of
// cases with fixed seeds. Built with AddressSanitizer and UBSan, with every
// pack and frame source compiled in, so an out-of-bounds read, an overflow
// or an allocation of a length a peer merely claimed stops the test.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "zorvik/net/Frame.h"
#include "zorvik/net/FrameReader.h"
#include "zorvik/base/Pack.h"

// No single allocation of the code under test may come near what a header
// can claim (3 x 99,999,999 bytes).
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=64:allocator_may_return_null=0"; }

using namespace Zorvik;
using Event = CFrameReader::Event;

namespace {

// All draws come from one seeded generator, so a run repeats exactly. Adding, removing or
// reordering a single draw changes every later case of that test.
class Fuzzer {
public:
    explicit Fuzzer(uint32_t seed) : random_(seed) {}

    // Gives 0 to n - 1. The check for zero is needed because n - 1 would wrap round to the largest
    // size_t; in that case nothing is drawn.
    size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
    bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }

    std::string Bytes(size_t maxSize) {
        std::string bytes(Below(maxSize + 1), '\0');
        for (char& c : bytes) c = static_cast<char>(Below(256));
        return bytes;
    }

    // Valid UTF-8 with the bytes that matter to the body: separators, line
    // breaks, tag characters and Chinese text.
    std::string Text(size_t maxPieces) {
        static const char* const pieces[] = {
            "a",         "Z",  "0",  " ",    "\r",   "\n", "\r\n", "\x01", "<", ">", "/", "<RecordSet>", "</RecordSet>",
            "</Fields>", "中", "文", "报警", "录像", "\t", "-1"};
        std::string text;
        for (size_t n = Below(maxPieces + 1); n > 0; --n) text += pieces[Below(std::size(pieces))];
        return text;
    }

    // Each edit draws its place from the current size, since the edit before may have changed the
    // length. The place may equal the size: inserting there appends and erasing there removes
    // nothing, so only overwriting has to check it. An empty string is therefore fine as input.
    void Mutate(std::string& bytes) {
        for (size_t n = 1 + Below(4); n > 0; --n) {
            size_t at = Below(bytes.size() + 1);
            switch (Below(4)) {
                case 0:
                    if (at < bytes.size()) bytes[at] = static_cast<char>(Below(256));
                    break;
                case 1:
                    bytes.insert(at, Bytes(8));
                    break;
                case 2:
                    bytes.erase(at, Below(16));
                    break;
                default:
                    // Picks one of the six characters, never the closing zero. The "<" also ends
                    // the \x01 escape; a hex digit in its place would be read as part of it.
                    bytes.insert(at, 1, "\r\n\x01<>0"[Below(6)]);
                    break;
            }
        }
    }

private:
    std::mt19937 random_;
};

// What a field value looks like after a body is written and read back: "\r\n" becomes one space,
// and a lone "\r", "\n" or \x01 one space each. So "a\r\n\nb" gives "a", two spaces and "b".
std::string Flattened(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
        out += (value[i] == '\r' || value[i] == '\n' || value[i] == '\x01') ? ' ' : value[i];
    }
    return out;
}

// Uses every reading operation of a loaded pack.
void Exercise(CPack& pack, Fuzzer& fuzz) {
    int records = pack.GetRecordCount();
    for (int probe = 0; probe < 8; ++probe) {
        // Rows count from 1, so this also asks for rows that do not exist: with 3 records it draws
        // -1 to 5.
        int row = static_cast<int>(fuzz.Below(static_cast<size_t>(records) + 4)) - 1;
        std::string name = fuzz.Chance(70) ? pack.GetFieldName(static_cast<int>(fuzz.Below(6)) - 1) : fuzz.Text(3);
        pack.GetFieldValue(name, row);
    }
    // Only some packs are changed, so GetText below runs both on packs as they were loaded and on
    // packs altered afterwards.
    if (fuzz.Chance(30)) {
        pack.AddFieldValue(fuzz.Text(2), static_cast<int>(fuzz.Below(5)) - 1, fuzz.Text(4));
        pack.SetErrNo(fuzz.Text(2));
    }
    std::string text;
    pack.GetText(text);
}

}  // namespace

// Nothing is asserted about the results: a case passes when loading, reading and writing the pack
// raise no sanitizer report or crash.
TEST(PackFuzzTest, RandomAndMutatedBodiesLoadSafely) {
    Fuzzer fuzz(1);
    CPack model;
    model.SetFunNo("TRemoteHost.Retrieve");
    for (int row = 1; row <= 3; ++row) {
        model.AddFieldValue("RemoteHostID", row, "{" + std::to_string(row) + "}");
        model.AddFieldValue("Name", row, "录像机");
    }
    std::string valid;
    model.GetText(valid);

    for (int i = 0; i < 20000; ++i) {
        std::string text = fuzz.Chance(50) ? fuzz.Bytes(300) : valid;
        // Half the cases start from the valid body and a fifth of those stay unmutated, so about
        // one in ten loads it intact.
        if (fuzz.Chance(80)) fuzz.Mutate(text);
        CPack pack;
        pack.LoadFromText(text);
        Exercise(pack, fuzz);
    }
}

TEST(PackFuzzTest, BuiltBodiesReadBackThroughAFrame) {
    Fuzzer fuzz(2);
    for (int i = 0; i < 3000; ++i) {
        size_t fields = 1 + fuzz.Below(5);
        // May be 0: then no field is ever added, and the body must read back with no records.
        int rows = static_cast<int>(fuzz.Below(5));
        std::vector<std::vector<std::string>> values(static_cast<size_t>(rows));
        CPack pack;
        pack.SetFunNo("T" + std::to_string(i));
        for (int row = 1; row <= rows; ++row)
            for (size_t f = 0; f < fields; ++f) {
                values[static_cast<size_t>(row - 1)].push_back(fuzz.Text(6));
                pack.AddFieldValue("F" + std::to_string(f), row, values[static_cast<size_t>(row - 1)].back());
            }
        std::string body;
        ASSERT_TRUE(pack.GetText(body));

        CFrameReader reader;
        std::string wire = EncodeFrame(i, body);
        std::string_view input(wire);
        // The whole frame is there in one piece, so a single call has to complete it.
        ASSERT_EQ(reader.Feed(input, {}), Event::FrameReady);
        Frame frame = reader.TakeFrame();
        ASSERT_EQ(frame.Body, body);

        CPack read;
        EXPECT_EQ(read.LoadFromText(frame.Body), rows > 0);  // names come with record 1
        ASSERT_EQ(read.GetRecordCount(), rows);
        for (int row = 1; row <= rows; ++row)
            for (size_t f = 0; f < fields; ++f)
                ASSERT_EQ(read.GetFieldValue("F" + std::to_string(f), row),
                          Flattened(values[static_cast<size_t>(row - 1)][f]))
                    << "case " << i;
    }
}

TEST(PackFuzzTest, HeadersParseWithinTheirFields) {
    Fuzzer fuzz(3);
    const std::string valid = BuildFrameHeader({12, 345, 6, 7});
    for (int i = 0; i < 50000; ++i) {
        std::string bytes = fuzz.Chance(30) ? fuzz.Bytes(64) : valid;
        // Mutating can also lengthen or shorten the header, so the parser meets sizes other than
        // that of a whole one.
        if (fuzz.Chance(90)) fuzz.Mutate(bytes);
        FrameHeader header;
        if (ParseFrameHeader(bytes, header) == HeaderCheck::Valid) {
            EXPECT_LE(header.L1, 99999999u);
            EXPECT_LE(header.L2, 99999999u);
            EXPECT_LE(header.L3, 99999999u);
        }
    }
}

TEST(PackFuzzTest, StreamsOfFramesNoiseAndLiesNeverBreakTheReader) {
    Fuzzer fuzz(4);
    for (int i = 0; i < 2000; ++i) {
        FrameLimits limits;
        limits.MaxBody = fuzz.Chance(50) ? 4096 : UINT64_MAX;  // also lengths nobody sends
        std::string stream;
        for (size_t n = 1 + fuzz.Below(6); n > 0; --n) {
            std::string piece;
            // The default takes both 3 and 4, so two pieces in five are mutated frames.
            switch (fuzz.Below(5)) {
                case 0:
                    piece = EncodeFrame(static_cast<int64_t>(fuzz.Below(1000000000)), fuzz.Text(20), fuzz.Bytes(40),
                                        fuzz.Bytes(10));
                    break;
                case 1:
                    piece = fuzz.Bytes(130);
                    break;
                case 2:
                    // A header alone, with no body behind it: if the reader accepts it, the pieces
                    // that follow are taken as its body.
                    piece = BuildFrameHeader({1, fuzz.Below(100000000), fuzz.Below(100000000), fuzz.Below(3)});
                    break;
                default:
                    piece = EncodeFrame(1, fuzz.Text(10));
                    fuzz.Mutate(piece);
                    break;
            }
            stream += piece;
        }

        CFrameReader reader(limits);
        // A clock moved by hand: Feed is given the time, so pauses of up to 14,999 ms between
        // pieces cost no waiting.
        CFrameReader::Clock::time_point now{};
        std::string_view rest(stream);
        while (!rest.empty()) {
            std::string_view input = rest.substr(0, 1 + fuzz.Below(200));
            // Must come before Feed, which shortens input as it consumes it; afterwards its size
            // would no longer be that of the piece.
            rest.remove_prefix(input.size());
            if (fuzz.Chance(5)) now += std::chrono::milliseconds(fuzz.Below(15000));
            Event event = Event::NeedMore;
            // One piece may hold several frames, so it is fed until used up. Only an empty input
            // or Fatal ends the loop, so a reader that stopped consuming would hang the test.
            do {
                event = reader.Feed(input, now);
                if (event == Event::FrameReady) reader.TakeFrame();
                ASSERT_LE(reader.Wanted(), 3u * 99999999);
            } while (!input.empty() && event != Event::Fatal);
            if (event == Event::Fatal) break;
        }
    }
}

TEST(PackFuzzTest, ValidFramesInAnyPiecesAllArrive) {
    Fuzzer fuzz(5);
    for (int i = 0; i < 500; ++i) {
        std::vector<Frame> sent;
        std::string stream;
        for (size_t n = 1 + fuzz.Below(5); n > 0; --n) {
            Frame frame{static_cast<int64_t>(sent.size()), fuzz.Text(30), fuzz.Bytes(50), fuzz.Bytes(5), {}};
            // Added to the stream before the check below, so an empty frame is still sent and the
            // reader has to pass over it without losing the next one.
            stream += EncodeFrame(frame.Number, frame.Body, frame.Part2, frame.Part3);
            // A frame whose three parts are all empty is dropped by every reader.
            if (!frame.Body.empty() || !frame.Part2.empty() || !frame.Part3.empty()) sent.push_back(frame);
        }
        CFrameReader reader;
        std::vector<Frame> got;
        std::string_view rest(stream);
        while (!rest.empty()) {
            std::string_view input = rest.substr(0, 1 + fuzz.Below(100));
            rest.remove_prefix(input.size());
            while (!input.empty()) {
                // Drop is allowed for the empty frames in the stream; any event that gives up on
                // the connection fails the case.
                Event event = reader.Feed(input, {});
                if (event == Event::FrameReady)
                    got.push_back(reader.TakeFrame());
                else
                    ASSERT_TRUE(event == Event::NeedMore || event == Event::Drop) << static_cast<int>(event);
            }
        }
        // Has to stop the test on a mismatch, because the loop below indexes both lists by the
        // size of one.
        ASSERT_EQ(got.size(), sent.size());
        for (size_t k = 0; k < sent.size(); ++k) {
            EXPECT_EQ(got[k].Body, sent[k].Body);
            EXPECT_EQ(got[k].Part2, sent[k].Part2);
            EXPECT_EQ(got[k].Part3, sent[k].Part3);
        }
    }
}

// The header claims 299,999,997 bytes and 100,000 arrive. Reserving the claim at once would pass
// the 64 MB allocation cap set above and abort the run.
TEST(PackFuzzTest, ClaimedLengthIsNotReservedBeforeItArrives) {
    FrameLimits limits;
    limits.MaxBody = UINT64_MAX;
    CFrameReader reader(limits);
    std::string stream = BuildFrameHeader({1, 99999999, 99999999, 99999999}) + std::string(100000, 'b');
    std::string_view input(stream);
    EXPECT_EQ(reader.Feed(input, {}), Event::NeedMore);
    // The body bytes received are already subtracted: 299,999,897 are still to come.
    EXPECT_EQ(reader.Wanted(), 3u * 99999999 - 100000);
}
