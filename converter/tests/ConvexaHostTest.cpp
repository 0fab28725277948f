// A host program's view of libConvexa.so: loaded with dlopen, driven through
// its exports only, results checked with ffprobe.
#include "converter/Convexa.h"
#include "converter/ResultCodes.h"
#include "converter/tests/TestFiles.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <thread>

using namespace ConvexaTest;
using namespace Convexa;

namespace {

// Pointers to the library's exports, typed from the header with decltype. The tests thus call
// through the declared signatures without linking against the library.
struct Api {
    decltype(&FMTCVT_Create) Create;
    decltype(&FMTCVT_Initial) Initial;
    decltype(&FMTCVT_SetSecretKey) SetSecretKey;
    decltype(&FMTCVT_SetPara) SetPara;
    decltype(&FMTCVT_InputData) InputData;
    decltype(&FMTCVT_Start) Start;
    decltype(&FMTCVT_Stop) Stop;
    decltype(&FMTCVT_GetConvertPerc) GetConvertPerc;
    decltype(&FMTCVT_Release) Release;
};

// The pointer type is deduced from the field to be filled, so the cast always matches it. An
// unknown export throws with its name, which is easier to trace than a call through null.
template <typename F>
void Bind(void* lib, const char* name, F& target) {
    target = reinterpret_cast<F>(dlsym(lib, name));
    if (target == nullptr) throw std::runtime_error(std::string("dlsym ") + name);
}

// Loads the library on the first call, when the static's lambda runs; later calls reuse the same
// table. If the lambda throws, the static stays unset and the next call tries again. The library
// is not closed, so the pointers last as long as the process.
const Api& Library() {
    static const Api api = [] {
        std::string path = Marlune::Test::ProgramPath("libConvexa.so");
        void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr) throw std::runtime_error(dlerror());
        Api a{};
        Bind(lib, "FMTCVT_Create", a.Create);
        Bind(lib, "FMTCVT_Initial", a.Initial);
        Bind(lib, "FMTCVT_SetSecretKey", a.SetSecretKey);
        Bind(lib, "FMTCVT_SetPara", a.SetPara);
        Bind(lib, "FMTCVT_InputData", a.InputData);
        Bind(lib, "FMTCVT_Start", a.Start);
        Bind(lib, "FMTCVT_Stop", a.Stop);
        Bind(lib, "FMTCVT_GetConvertPerc", a.GetConvertPerc);
        Bind(lib, "FMTCVT_Release", a.Release);
        return a;
    }();
    return api;
}

// The base case: 352x288 pictures at 25 frames per second with both streams, giving Xvid and MP2
// in an AVI file. Tests copy it and alter single fields, so a change here also shifts the sizes
// and counts they expect.
constexpr ConvertParam kXvidMp2{352, 288, 25, 500000, 32000, 0, 0, 1, 0, 1};
// The time of one picture, 0.04 s, used as the tolerance for durations.
constexpr double kFrame = 1.0 / 25;

// Ten seconds with both streams; at 25 frames per second this holds the 250 pictures that tests
// count.
std::string BothInput() { return GeneratedInput("both-10s.mls", 10, {}); }

// An absent field gives NaN. Comparisons with NaN are false, so EXPECT_NEAR fails on it, and a
// field ffprobe did not print cannot pass for a number.
double Number(const std::map<std::string, std::string>& fields, const std::string& key) {
    auto it = fields.find(key);
    return it == fields.end() ? NAN : std::atof(it->second.c_str());
}

// Gives a test its own converter handle and temporary directory, and the steps of a conversion as
// helpers. A test that releases the handle itself must set it to null, or TearDown releases it
// again and fails on kBadHandle.
class ConvexaHost : public ::testing::Test {
protected:
    void SetUp() override {
        av_log_set_level(AV_LOG_QUIET);  // the encoders' chatter is not the test's output
        // A fatal failure in SetUp keeps the test body from running without a handle.
        ASSERT_EQ(api.Create(&handle), kOk);
    }
    void TearDown() override {
        if (handle != nullptr) {
            EXPECT_EQ(api.Release(handle), kOk);
        }
    }

    // Polls the progress to 100 or to an error, with a deadline; the last result.
    int32_t PollToEnd() {
        // The steady clock is not moved by changes to the system time. If the conversion stalls,
        // the loop ends after 60 seconds with kOk, and the check for 100 below reports it instead
        // of the test hanging.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int32_t percent = 0;
        int32_t rc;
        while ((rc = api.GetConvertPerc(handle, &percent)) == kOk && percent < 100 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Only a run without an error has to reach 100; after an error the percentage is not
        // looked at.
        if (rc == kOk) {
            EXPECT_EQ(percent, 100);
        }
        return rc;
    }

    // A whole file-mode conversion; the result of the first step that fails, else of Stop.
    int32_t Convert(const std::string& in, const std::string& out, const ConvertParam& param) {
        int32_t rc = api.Initial(handle, in.c_str(), out.c_str());
        if (rc == kOk) rc = api.SetPara(handle, &param);
        if (rc == kOk) rc = api.Start(handle);
        if (rc != kOk) return rc;
        rc = PollToEnd();
        int32_t stop = api.Stop(handle);
        // Stop has to repeat the result that polling ended with, so an error met during the
        // conversion is expected from both calls.
        EXPECT_EQ(stop, rc);
        return stop;
    }

    // Bound while the fixture is built, before SetUp uses it; a library that fails to load
    // therefore shows up there.
    const Api& api = Library();
    void* handle = nullptr;
    CTempDir dir;
};

// The input is a copy with mode 0444, so that a converter asking for write access to its source
// would be caught.
TEST_F(ConvexaHost, XvidAndMp2IntoAviKeepTheWholeRecordingFromAReadOnlyFile) {
    std::string in = dir.Path("in.mls");
    WriteFile(in, ReadFile(BothInput()));
    ASSERT_EQ(chmod(in.c_str(), 0444), 0);
    std::string out = dir.Path("out.avi");

    ASSERT_EQ(Convert(in, out, kXvidMp2), kOk);

    auto streams = ProbeStreams(out);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0]["codec_name"], "mpeg4");
    EXPECT_EQ(streams[0]["codec_tag_string"], "XVID");
    EXPECT_EQ(streams[0]["width"], "352");
    EXPECT_EQ(streams[0]["height"], "288");
    EXPECT_NEAR(Number(streams[0], "duration"), 10.0, kFrame);
    // The exact count matters: the tolerance on the duration is one picture long and could hide a
    // single lost one.
    EXPECT_EQ(streams[0]["nb_frames"], "250");
    EXPECT_EQ(streams[1]["codec_name"], "mp2");
    EXPECT_NEAR(Number(streams[1], "duration"), 10.0, kFrame);
}

// One row of the table below. The extension of file selects the container, preset and audioCodec
// go into the parameters, and video and audio are the codec names that ffprobe should print.
struct CodecCase {
    const char* name;
    const char* file;
    int preset;
    int audioCodec;
    const char* video;
    const char* audio;
};

// googletest finds this function through the argument's namespace and prints the case's name in
// place of the struct's raw bytes.
void PrintTo(const CodecCase& c, std::ostream* os) { *os << c.name; }

class ConvexaCodecs : public ConvexaHost, public ::testing::WithParamInterface<CodecCase> {};

TEST_P(ConvexaCodecs, ContainerAndCodecsFollowPresetAndExtension) {
    const CodecCase& c = GetParam();
    ConvertParam param = kXvidMp2;
    param.Preset = c.preset;
    param.AudioCodec = c.audioCodec;
    std::string out = dir.Path(c.file);

    ASSERT_EQ(Convert(BothInput(), out, param), kOk);

    auto streams = ProbeStreams(out);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0]["codec_name"], c.video);
    EXPECT_EQ(streams[0]["width"], "352");
    EXPECT_EQ(streams[1]["codec_name"], c.audio);
}

// The last argument makes the name field the suffix of the test's name, so names must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Presets, ConvexaCodecs,
                         ::testing::Values(CodecCase{"H264Aac", "out.mp4", 2, 1, "h264", "aac"},
                                           CodecCase{"Wmv2Wma", "out.wmv", 1, 1, "wmv2", "wmav2"},
                                           CodecCase{"XvidPcm", "out.avi", 0, 2, "mpeg4", "pcm_s16le"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The source has 25 pictures a second and the output 10, so about 100 of the 250 must cover the
// same ten seconds. Writing all 250 at the new rate would stretch the video to 25 seconds while
// the sound still ends at 10. The tolerance of 0.1 s is one output picture.
TEST_F(ConvexaHost, LowerOutputRateKeepsPicturesInStepWithSound) {
    ConvertParam param = kXvidMp2;
    param.FrameRate = 10;
    param.Width = 176;
    param.Height = 144;
    std::string out = dir.Path("slow.avi");

    ASSERT_EQ(Convert(BothInput(), out, param), kOk);

    auto streams = ProbeStreams(out);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0]["r_frame_rate"], "10/1");
    EXPECT_EQ(streams[0]["width"], "176");
    EXPECT_NEAR(Number(streams[0], "duration"), 10.0, 0.1);
    EXPECT_NEAR(Number(streams[1], "duration"), 10.0, 0.1);
}

TEST_F(ConvexaHost, ParametersOutsideTheirRangesAreRefused) {
    struct Case {
        const char* what;
        void (*change)(ConvertParam&);
        int32_t expected;
    };
    // Lambdas without captures convert to the plain function pointer in Case. Two rows are easy to
    // misread: the audio rate is refused even though only video is asked for, and video codec 9
    // passes with preset 1, whereas codec 4 is refused with preset 0.
    const Case cases[] = {
        {"valid", [](ConvertParam&) {}, kOk},
        {"audio rate 7999, video only",
         [](ConvertParam& p) {
             p.AudioBitRate = 7999;
             p.StreamKind = 3;
         },
         kBadParameter},
        {"video codec 9 with preset 1",
         [](ConvertParam& p) {
             p.Preset = 1;
             p.VideoCodec = 9;
         },
         kOk},
        {"video codec 4 with preset 0", [](ConvertParam& p) { p.VideoCodec = 4; }, kBadParameter},
        {"audio codec 3 with preset 0", [](ConvertParam& p) { p.AudioCodec = 3; }, kBadParameter},
        {"preset 3", [](ConvertParam& p) { p.Preset = 3; }, kBadParameter},
        {"stream kind 0", [](ConvertParam& p) { p.StreamKind = 0; }, kBadParameter},
        {"video rate 999", [](ConvertParam& p) { p.VideoBitRate = 999; }, kBadParameter},
        {"frame rate 0", [](ConvertParam& p) { p.FrameRate = 0; }, kBadParameter},
        {"width 0", [](ConvertParam& p) { p.Width = 0; }, kBadParameter},
    };
    ASSERT_EQ(api.Initial(handle, BothInput().c_str(), dir.Path("out.avi").c_str()), kOk);
    for (const Case& c : cases) {
        // Starting again from the valid set keeps one row's change from leaking into the next.
        ConvertParam p = kXvidMp2;
        c.change(p);
        EXPECT_EQ(api.SetPara(handle, &p), c.expected) << c.what;
    }
    // The handle is live here; a null parameter block shares the code for a bad handle.
    EXPECT_EQ(api.SetPara(handle, nullptr), kBadHandle);
}

// Walks one handle through refused calls, so the order counts: progress is asked for before and
// after the Initial that succeeds, and gives kMissing both times because no file is being read.
TEST_F(ConvexaHost, CallsOutOfOrderOrWithoutNamesAreRefused) {
    int32_t percent = -5;
    EXPECT_EQ(api.Initial(handle, BothInput().c_str(), ""), kNoOutputName);
    EXPECT_EQ(api.Initial(handle, BothInput().c_str(), nullptr), kBadHandle);
    EXPECT_EQ(api.Initial(handle, nullptr, std::string(300, 'a').c_str()), kMissing);
    EXPECT_EQ(api.GetConvertPerc(handle, &percent), kMissing);
    // A null input name selects stream mode. Start is for reading a file and so answers
    // kStreamMode; data would have to come through InputData.
    EXPECT_EQ(api.Initial(handle, nullptr, dir.Path("out.avi").c_str()), kOk);
    EXPECT_EQ(api.Start(handle), kStreamMode);
    EXPECT_EQ(api.GetConvertPerc(handle, &percent), kMissing);
    const unsigned char key[4] = {1, 2, 3, 4};
    EXPECT_EQ(api.SetSecretKey(handle, 1, key, 4), kOk);
    EXPECT_EQ(api.SetSecretKey(handle, 1, nullptr, 4), kBadHandle);
}

TEST_F(ConvexaHost, FileWithoutTheAskedStreamsStartsNoReading) {
    struct Case {
        std::string input;
        int kind;
    };
    // Kinds 1, 2 and 3 ask for both streams, audio only and video only. The rows pair a kind with
    // a file that lacks a stream it needs.
    const Case cases[] = {
        {GeneratedInput("video-10s.mls", 10, {"--video-only"}), 1},
        {GeneratedInput("audio-10s.mls", 10, {"--audio-only"}), 3},
        {GeneratedInput("video-10s.mls", 10, {"--video-only"}), 2},
    };
    for (const Case& c : cases) {
        ConvertParam p = kXvidMp2;
        p.StreamKind = c.kind;
        ASSERT_EQ(api.Initial(handle, c.input.c_str(), dir.Path("out.avi").c_str()), kOk);
        ASSERT_EQ(api.SetPara(handle, &p), kOk);
        EXPECT_EQ(api.Start(handle), kWrongStreams) << c.input << " kind " << c.kind;
        int32_t percent = 0;
        EXPECT_EQ(api.GetConvertPerc(handle, &percent), kMissing) << "no file was opened";
        // The refusal belongs to Start alone and is not repeated by Stop, and the same handle then
        // takes the next row's file.
        EXPECT_EQ(api.Stop(handle), kOk);
    }
}

TEST_F(ConvexaHost, VideoOnlyConversionOfAFileWithSound) {
    ConvertParam p = kXvidMp2;
    p.StreamKind = 3;
    std::string out = dir.Path("video.avi");
    ASSERT_EQ(Convert(BothInput(), out, p), kOk);
    auto streams = ProbeStreams(out);
    // The sound must be left out altogether, not written as an empty second stream.
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]["codec_type"], "video");
    EXPECT_NEAR(Number(streams[0], "duration"), 10.0, kFrame);
}

// The last argument of InputData tells what the bytes are: 1 for the 40-byte media header, 2 for
// the packets after it. The header must be taken once, and before the data.
TEST_F(ConvexaHost, StreamModeTakesHeaderThenDataInPieces) {
    std::vector<unsigned char> bytes = ReadFile(BothInput());
    std::string out = dir.Path("stream.mp4");
    ConvertParam p = kXvidMp2;
    p.Preset = 2;
    ASSERT_EQ(api.Initial(handle, nullptr, out.c_str()), kOk);
    ASSERT_EQ(api.SetPara(handle, &p), kOk);

    EXPECT_EQ(api.InputData(handle, bytes.data() + 40, 1000, 2), kStageMissing) << "data before the header";
    EXPECT_EQ(api.InputData(handle, bytes.data(), 0, 1), kMissing);
    EXPECT_EQ(api.InputData(handle, nullptr, 40, 1), kBadHandle);
    ASSERT_EQ(api.InputData(handle, bytes.data(), 40, 1), kOk);
    EXPECT_EQ(api.InputData(handle, bytes.data(), 40, 1), kMissing) << "a second header";
    EXPECT_EQ(api.InputData(handle, bytes.data(), 40, 3), kOk) << "unknown type is ignored";
    // 4093 is not tied to the packet sizes, so pieces end inside packet headers and payloads, and
    // the decoder has to join them across calls. The minimum keeps the last, shorter piece inside
    // the buffer.
    for (size_t at = 40; at < bytes.size(); at += 4093) {
        size_t piece = std::min<size_t>(4093, bytes.size() - at);
        ASSERT_EQ(api.InputData(handle, bytes.data() + at, static_cast<int32_t>(piece), 2), kOk) << at;
    }
    // Nothing polls the progress here, so Stop alone must see the pending data through: the 250
    // pictures are counted after it returns.
    ASSERT_EQ(api.Stop(handle), kOk);

    auto streams = ProbeStreams(out);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0]["codec_name"], "h264");
    EXPECT_EQ(streams[0]["nb_frames"], "250");
    EXPECT_EQ(streams[1]["codec_name"], "aac");
}

// The parameters ask for both streams but the header announces only video. Unlike file mode, where
// Start refuses, the header and the data are still taken and the mismatch comes back from Stop.
TEST_F(ConvexaHost, StreamWithoutTheAskedStreamsEndsWithAnError) {
    std::vector<unsigned char> bytes = ReadFile(GeneratedInput("video-10s.mls", 10, {"--video-only"}));
    ConvertParam p = kXvidMp2;
    ASSERT_EQ(api.Initial(handle, nullptr, dir.Path("out.avi").c_str()), kOk);
    ASSERT_EQ(api.SetPara(handle, &p), kOk);
    ASSERT_EQ(api.InputData(handle, bytes.data(), 40, 1), kOk);
    ASSERT_EQ(api.InputData(handle, bytes.data() + 40, 30000, 2), kOk);
    EXPECT_EQ(api.Stop(handle), kWrongStreams);
}

TEST_F(ConvexaHost, DamagedStreamDataIsRefused) {
    std::vector<unsigned char> bytes = ReadFile(BothInput());
    ConvertParam p = kXvidMp2;
    ASSERT_EQ(api.Initial(handle, nullptr, dir.Path("out.avi").c_str()), kOk);
    ASSERT_EQ(api.SetPara(handle, &p), kOk);
    ASSERT_EQ(api.InputData(handle, bytes.data(), 40, 1), kOk);
    // No byte here matches the packet mark "MLPK", and 500 bytes are more than a packet header, so
    // the decoder has enough to judge.
    std::vector<unsigned char> junk(500, 0x5A);
    EXPECT_EQ(api.InputData(handle, junk.data(), static_cast<int32_t>(junk.size()), 2), kDataRefused);
    // Refused input is reported by InputData alone; Stop does not repeat it.
    EXPECT_EQ(api.Stop(handle), kOk);
}

TEST_F(ConvexaHost, BadInputFilesEndWithAnAnalyserError) {
    std::vector<unsigned char> whole = ReadFile(BothInput());
    std::string text = dir.Path("notes.mls");
    WriteFile(text, std::vector<unsigned char>(4000, 'x'));
    std::string cut = dir.Path("cut.mls");
    // Keeps the first three fifths. The media header stays whole, so the file is recognised and
    // the error has to come from its packets, unlike the text file, which fails on the mark.
    WriteFile(cut, std::vector<unsigned char>(whole.begin(), whole.begin() + static_cast<long>(whole.size() * 3 / 5)));
    std::string empty = dir.Path("empty.mls");
    WriteFile(empty, {});

    const std::pair<std::string, int32_t> cases[] = {
        {text, kAnalyzeSupport},
        {cut, kAnalyzeOverflow},
        {empty, kAnalyzeSupport},
        {dir.Path("missing.mls"), kAnalyzeFile},
    };
    // An empty file can be opened but holds no header, so it shares the text file's code; only the
    // path that does not exist gives kAnalyzeFile. One handle serves the whole table, so a failure
    // must leave it fit for the next Initial.
    for (const auto& [file, expected] : cases) {
        EXPECT_EQ(Convert(file, dir.Path("out.avi"), kXvidMp2), expected) << file;
        EXPECT_EQ(api.Stop(handle), kOk);
    }
}

TEST_F(ConvexaHost, OutputErrorsReachTheHostThroughProgressAndStop) {
    // The first name has an extension that no container claims; the second has a known one but
    // lies in a folder that does not exist.
    const std::pair<std::string, int32_t> cases[] = {
        {dir.Path("out.xyz"), kNoContainer},
        {dir.Path("no-such-folder/out.avi"), kOutputOpen},
    };
    for (const auto& [out, expected] : cases) {
        EXPECT_EQ(Convert(BothInput(), out, kXvidMp2), expected) << out;
        // The next conversion with the same handle starts clean.
        EXPECT_EQ(Convert(BothInput(), dir.Path("after.avi"), kXvidMp2), kOk) << out;
    }
}

TEST_F(ConvexaHost, NullAndReleasedHandlesGetMinusOneFromEveryExport) {
    void* released = nullptr;
    ASSERT_EQ(api.Create(&released), kOk);
    ASSERT_EQ(api.Release(released), kOk);
    int stackObject = 0;
    ConvertParam p = kXvidMp2;
    unsigned char byte = 0;
    int32_t percent = 0;
    // A null pointer, an address that was live until Release, and the address of an object that is
    // no converter. The exports must decide by looking the address up, since reading through it
    // would touch freed memory or a plain int.
    for (void* h : {static_cast<void*>(nullptr), released, static_cast<void*>(&stackObject)}) {
        EXPECT_EQ(api.Initial(h, "in", "out.avi"), kBadHandle);
        EXPECT_EQ(api.SetSecretKey(h, 0, &byte, 1), kBadHandle);
        EXPECT_EQ(api.SetPara(h, &p), kBadHandle);
        EXPECT_EQ(api.InputData(h, &byte, 1, 2), kBadHandle);
        EXPECT_EQ(api.Start(h), kBadHandle);
        EXPECT_EQ(api.Stop(h), kBadHandle);
        EXPECT_EQ(api.GetConvertPerc(h, &percent), kBadHandle);
        EXPECT_EQ(api.Release(h), kBadHandle);
    }
    // Without a place to store the handle, Create has to refuse.
    EXPECT_EQ(api.Create(nullptr), kBadHandle);
}

// Release is called without a Stop before it and must end the conversion itself.
TEST_F(ConvexaHost, ReleaseDuringAConversionStopsIt) {
    ASSERT_EQ(api.Initial(handle, BothInput().c_str(), dir.Path("out.avi").c_str()), kOk);
    ASSERT_EQ(api.SetPara(handle, &kXvidMp2), kOk);
    ASSERT_EQ(api.Start(handle), kOk);
    // The first reading is stopped; the decoder already has the header, so the second start is refused.
    EXPECT_EQ(api.Start(handle), kMissing);
    int32_t percent = 0;
    EXPECT_EQ(api.GetConvertPerc(handle, &percent), kMissing) << "nothing is being read";
    EXPECT_EQ(api.Release(handle), kOk);
    // Keeps TearDown from releasing the handle again.
    handle = nullptr;
}

}  // namespace
