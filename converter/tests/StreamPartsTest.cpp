// The converter's inner parts: the audio ring, the file analyser and the
// stream decoder on generated recordings.
#include "converter/CRingBuffer.h"
#include "converter/FileAnalyzer.h"
#include "converter/ResultCodes.h"
#include "converter/StreamDecoder.h"
#include "converter/StreamFileFormat.h"
#include "converter/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace Convexa;
using namespace ConvexaTest;

namespace {

// Values count up from first and wrap past 255, since the element type is uint8_t: a 1280-byte
// block starting at 7 repeats its pattern every 256 bytes.
std::vector<uint8_t> Sequence(size_t length, uint8_t first) {
    std::vector<uint8_t> bytes(length);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

TEST(RingBuffer, KeepsByteOrderAcrossTheWrap) {
    CRingBuffer ring;
    ASSERT_TRUE(ring.Create(10));
    std::vector<uint8_t> out(10);
    ASSERT_TRUE(ring.Write(Sequence(7, 0).data(), 7));
    ASSERT_TRUE(ring.Read(out.data(), 5));
    // Seven bytes went in and five came out, so 5 and 6 are still held. These eight bring the ring
    // to exactly 10, its full capacity, so the next single byte has to be refused.
    ASSERT_TRUE(ring.Write(Sequence(8, 100).data(), 8));  // wraps
    EXPECT_FALSE(ring.Write(Sequence(1, 0).data(), 1)) << "full: nothing written";
    ASSERT_TRUE(ring.Read(out.data(), 10));
    EXPECT_EQ(out, (std::vector<uint8_t>{5, 6, 100, 101, 102, 103, 104, 105, 106, 107}));
    EXPECT_FALSE(ring.Read(out.data(), 1)) << "empty: nothing read";
    EXPECT_FALSE(ring.Write(nullptr, 1));
}

// Fills the ring to the last byte with 25 blocks of 1280, which is 32000 bytes, so the resize has
// to carry over a full load less one block.
TEST(RingBuffer, ResizeKeepsWhatIsHeld) {
    CRingBuffer ring;
    ASSERT_TRUE(ring.Create(25 * 1280));
    std::vector<uint8_t> block = Sequence(1280, 7);
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(ring.Write(block.data(), block.size()));
    std::vector<uint8_t> out(1280);
    // Taking one block out first means the held data no longer begins with the first byte written,
    // so Resize can't pass by assuming it does.
    ASSERT_TRUE(ring.Read(out.data(), out.size()));
    ASSERT_TRUE(ring.Resize(25 * 2560));
    EXPECT_EQ(ring.Capacity(), 64000u);
    // Capacity doubles to 25 * 2560 = 64000 while the held amount stays at 24 * 1280 = 30720. The
    // read that follows checks the content as well as the count.
    EXPECT_EQ(ring.Used(), 24u * 1280);
    ASSERT_TRUE(ring.Read(out.data(), out.size()));
    EXPECT_EQ(out, block);
}

TEST(FileAnalyzer, TellsWhichStreamsAFileHas) {
    struct Case {
        std::string file;
        int video;
        int audio;
    };
    const Case cases[] = {
        {GeneratedInput("both-10s.mls", 10, {}), 1, 1},
        {GeneratedInput("video-10s.mls", 10, {"--video-only"}), 1, 0},
        {GeneratedInput("audio-10s.mls", 10, {"--audio-only"}), 0, 1},
    };
    for (const Case& c : cases) {
        void* h = FILEANA_CreateHandle();
        ASSERT_NE(h, nullptr);
        FileAnalyzeFileInfo info{};
        ASSERT_EQ(FILEANA_AnalyzeFile(h, c.file.c_str(), &info), 0) << c.file;
        // Both sides are reduced to true or false, so any non-zero flag counts as "has this
        // stream".
        EXPECT_EQ(info.hasVideo != 0, c.video != 0) << c.file;
        EXPECT_EQ(info.hasAudio != 0, c.audio != 0) << c.file;
        FileAnalyzePacket packet{};
        // The first packet handed out must be the media header, also for recordings that lack one
        // of the streams.
        ASSERT_EQ(FILEANA_GetPacket(h, &packet), 0);
        EXPECT_EQ(packet.type, kAnalyzeMediaHeader);
        EXPECT_TRUE(ReadMediaHeader(packet.data, static_cast<size_t>(packet.length)).has_value());
        FILEANA_DestroyHandle(h);
    }
}

TEST(FileAnalyzer, RefusesBadCallsAndDestroyedHandles) {
    void* h = FILEANA_CreateHandle();
    FileAnalyzePacket packet{};
    // No file has been analysed on this handle yet, so asking for a packet breaks the call order
    // and must give the precondition code.
    EXPECT_EQ(FILEANA_GetPacket(h, &packet), kAnalyzePrecondition);
    EXPECT_EQ(FILEANA_AnalyzeFile(h, nullptr, nullptr), kAnalyzeParameter);
    FILEANA_DestroyHandle(h);
    FileAnalyzeFileInfo info{};
    // The handle is stale on purpose, while path and info are both non-null, so the handle is what
    // the call has to object to.
    EXPECT_EQ(FILEANA_AnalyzeFile(h, "x", &info), kAnalyzeHandle);
    EXPECT_STREQ(FileAnalyzeErrorText(kAnalyzeOverflow), "FILE_ANALYZE_E_OVERFLOW !");
}

// Totals over a whole decoding run; width and height are those of the last picture seen.
struct Decoded {
    int pictures = 0;
    int64_t audioBytes = 0;
    int width = 0;
    int height = 0;
};

// Feeds the recording in slices of piece bytes and adds up what comes out. piece must be above
// zero, or the loop would not advance. The first 40 bytes are used twice: to create the handle,
// and again as the start of the input.
Decoded DecodeInPieces(const std::vector<unsigned char>& bytes, size_t piece) {
    void* h = nullptr;
    // EXPECT rather than ASSERT, because gtest's fatal checks return without a value and this
    // function returns one.
    EXPECT_EQ(VSD_CreateHandle(bytes.data(), 40, 0x100000, &h), 1);
    Decoded d;
    DecodedFrameInfo frame{};
    for (size_t at = 0; at < bytes.size(); at += piece) {
        // The last slice is cut to what remains, so the decoder is not told to read past the end
        // of the vector.
        int32_t length = static_cast<int32_t>(std::min(piece, bytes.size() - at));
        EXPECT_EQ(VSD_InputData(h, bytes.data() + at, length), 1);
        // One slice may complete several frames or none, so the decoder is drained after each
        // input before the next slice goes in.
        while (VSD_GetOneFrame(h, &frame) == 1) {
            if (frame.type == kFrameVideo) {
                ++d.pictures;
                d.width = frame.width;
                d.height = frame.height;
                // A full-size brightness plane plus two quarter-size colour planes: 352 * 288 * 3
                // / 2 = 152064 bytes.
                EXPECT_EQ(frame.length, frame.width * frame.height * 3 / 2);
            } else {
                d.audioBytes += frame.length;
                EXPECT_EQ(frame.rate, 8000);
            }
        }
    }
    VSD_DestroyHandle(h);
    return d;
}

TEST(StreamDecoder, DecodesEveryPictureAndSampleWhateverThePieceSize) {
    std::vector<unsigned char> bytes = ReadFile(GeneratedInput("both-10s.mls", 10, {}));
    // Two unrelated slice sizes cut the packets at different places, and the totals must not
    // depend on where the cuts fall.
    for (size_t piece : {size_t{30000}, size_t{977}}) {
        Decoded d = DecodeInPieces(bytes, piece);
        EXPECT_EQ(d.pictures, 250) << piece;
        EXPECT_EQ(d.width, 352);
        EXPECT_EQ(d.height, 288);
        // Ten seconds at 8000 samples a second and two bytes a sample, 160000 bytes. The 250
        // pictures above likewise mean 25 a second.
        EXPECT_EQ(d.audioBytes, 10 * 8000 * 2) << piece;
    }
}

TEST(StreamDecoder, RefusesForeignHeadersAndDamagedPackets) {
    std::vector<unsigned char> bytes = ReadFile(GeneratedInput("both-10s.mls", 10, {}));
    void* h = nullptr;
    std::vector<unsigned char> foreign(40, 0);
    EXPECT_EQ(VSD_CreateHandle(foreign.data(), 40, 0x100000, &h), 0);
    // A genuine header, but declared one byte short of the 40 that the successful call below
    // passes.
    EXPECT_EQ(VSD_CreateHandle(bytes.data(), 39, 0x100000, &h), 0);
    ASSERT_EQ(VSD_CreateHandle(bytes.data(), 40, 0x100000, &h), 1);
    // The header is accepted as input first, so the refusal that follows is about the junk
    // standing where a packet should begin.
    ASSERT_EQ(VSD_InputData(h, bytes.data(), 40), 1);
    std::vector<unsigned char> junk(64, 0x33);
    EXPECT_EQ(VSD_InputData(h, junk.data(), static_cast<int32_t>(junk.size())), 0);
    VSD_DestroyHandle(h);
    // The same 40 bytes were accepted before the handle was destroyed, so only the handle can be
    // the reason for this refusal.
    EXPECT_EQ(VSD_InputData(h, bytes.data(), 40), 0) << "destroyed handle";
}

}  // namespace
