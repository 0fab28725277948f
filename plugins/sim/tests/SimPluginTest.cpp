// The simulated device end to end, through the control as the client drives
// it: pictures in a window, snapshots, recordings the converter reads, the
// recorder's own recordings (search, download, playback, quick pictures),
// device search, configuration and alarms.

#include "plugins/sim/tests/SimHarness.h"

#include "converter/Convexa.h"
#include "control/tests/FakeService.h"
#include "converter/tests/TestFiles.h"
#include "testsupport/Wait.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <jpeglib.h>
// Xlib's macros of these names would clash with later code.
#undef Bool
#undef None

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

namespace fs = std::filesystem;
using SimTest::Body;
using SimTest::SimHarness;
using Fields = std::vector<std::pair<std::string, std::string>>;

// The recorder's folder below SimRecorders carries this address too, which is how tests find the
// stored files.
constexpr const char* kHostIp = "192.168.1.64";

// The full set of fields that opens a live pane on channel C1. The window travels as decimal text
// in PlayWnd; tests that look at no pixels pass a made-up number such as 11. With codeType 1 the
// stream is 176 x 144.
Fields LiveBlock(int64_t window, int codeType = 0) {
    return {{"DeviceType", "SIM"}, {"HostID", "H1"},
            {"HostIP", kHostIp},   {"HostPort", "8000"},
            {"HostUser", "admin"}, {"HostPwd", "s3cret"},
            {"DevSerialNo", ""},   {"DomainID", "0"},
            {"IsActiove", "0"},    {"ChannelID", "C1"},
            {"ChannelIndex", "1"}, {"PlayWnd", std::to_string(window)},
            {"PlayKind", "0"},     {"CodeType", std::to_string(codeType)}};
}

// Names the channel without naming a window. Host and channel must agree with LiveBlock, since
// these commands act on a pane opened with it; with another ChannelID they are refused.
Fields ShortBlock() {
    return {{"DeviceType", "SIM"}, {"HostID", "H1"},      {"HostIP", kHostIp},
            {"HostUser", "admin"}, {"HostPwd", "s3cret"}, {"ChannelID", "C1"}};
}

// fields with more set: a name already there takes the new value.
Fields With(Fields fields, const Fields& more) {
    // Replacing in place keeps each name single in the message. If more repeats a name, the later
    // value wins.
    for (const auto& [name, value] : more) {
        auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
        if (it != fields.end())
            it->second = value;
        else
            fields.emplace_back(name, value);
    }
    return fields;
}

std::string Today() {
    char text[16];
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

// Asks for a whole local day. FileLocation 3 is the recorder itself and kind 0 takes all kinds;
// tests override single fields with With.
Fields Search(int channel, int kind = 0, const std::string& keyword = "") {
    return {{"DeviceType", "SIM"},
            {"HostID", "H1"},
            {"HostIP", kHostIp},
            {"ChannelID", "C" + std::to_string(channel)},
            {"ChannelIndex", std::to_string(channel)},
            {"FileLocation", "3"},
            {"FileKind", std::to_string(kind)},
            {"FileType", "0"},
            {"StartTime", Today() + " 00:00:00"},
            {"EndTime", Today() + " 23:59:59"},
            {"KeyStr", keyword}};
}

// Binary mode keeps the bytes unchanged for the comparison. A file that cannot be opened gives an
// empty vector.
std::vector<char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads just the header, so it tells the size without decoding the pixels. If the file cannot be
// opened, width and height keep their old values.
bool JpegSize(const std::string& path, int& width, int& height) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    bool ok = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return ok;
}

// Copies whole lines including their padding, which is enough to compare two grabs of the same
// window. The copy is made before XDestroyImage, which frees the pixel data too. An empty result
// means that the grab failed.
std::vector<char> Grab(Display* display, Window window, int width, int height) {
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<char> bytes(image->data, image->data + image->bytes_per_line * image->height);
    XDestroyImage(image);
    return bytes;
}

// Compares bytes, not pixels. An empty vector counts as uniform, because all_of then has nothing
// to test and front is not called.
bool Uniform(const std::vector<char>& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [&](char b) { return b == bytes.front(); });
}

TEST(SimDevice, LivePaneShowsAMovingPictureUntilStoppedAndSnapshotsIt) {
    SimTest::XServer server;
    if (!server.Running()) GTEST_SKIP() << "Xvfb is not available";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const int width = 320, height = 240;
    // The background pixel is 0, so before anything is drawn a grab of this window is uniform.
    // That is how the first wait below tells a picture from the bare window.
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0);
    XMapWindow(display, window);
    // Makes the server carry out the create and map requests before the window number is handed to
    // the plug-in.
    XSync(display, False);

    // Declared after server and so destroyed before it: the plug-in shuts down while its display
    // still exists.
    SimHarness sim;
    ASSERT_TRUE(sim.Init());
    // The return value 1 says only that the command was accepted; how it went comes later as a
    // report of the same name.
    ASSERT_EQ(sim.Call("RTV_Play", Body(LiveBlock(static_cast<int64_t>(window)))), 1);
    Zorvik::CPack report;
    ASSERT_TRUE(sim.WaitForReport("RTV_Play", report));
    EXPECT_EQ(report.GetFieldValue("iRet", 1), "1");
    EXPECT_EQ(report.GetFieldValue("PlayWnd", 1), std::to_string(window));

    // A loaded machine may delay the drawing thread: wait for a picture,
    // then for a different one, each with its own time.
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };
    std::vector<char> first;
    EXPECT_TRUE(Marlune::Test::WaitUntil(
        [&] {
            first = Grab(display, window, width, height);
            return !first.empty() && !Uniform(first);
        },
        std::chrono::seconds(10), pause));
    // An empty first grab would make any later picture count as movement, so the test stops here
    // in that case.
    ASSERT_FALSE(first.empty());
    std::vector<char> second;
    EXPECT_TRUE(Marlune::Test::WaitUntil(
        [&] {
            second = Grab(display, window, width, height);
            return second != first;
        },
        std::chrono::seconds(10), pause));

    // The bit rate comes unasked while it plays.
    ASSERT_TRUE(sim.WaitForReport("RTV_GetRateBit", report));
    // By the id the device lists for CIF, as the client asks for it.
    EXPECT_EQ(report.GetFieldValue("Resolution", 1), "2");
    EXPECT_EQ(sim.Call("RTV_SetResolution", Body(With(LiveBlock(static_cast<int64_t>(window)), {{"Resolution", "3"}}))),
              1);
    // Commands take the id from the device's list, so the name "D1" is refused here, although
    // CSimStream::SetResolution takes that name directly.
    EXPECT_EQ(
        sim.Call("RTV_SetResolution", Body(With(LiveBlock(static_cast<int64_t>(window)), {{"Resolution", "D1"}}))), 0);

    const std::string folder = sim.Home().Path() + "/pictures/001";
    // The test does not create the folder, so the device has to do it before it can write the
    // snapshot.
    ASSERT_EQ(sim.Call("RTV_Picture", Body(With(LiveBlock(static_cast<int64_t>(window)), {{"FilePath", folder}}))), 1);
    ASSERT_TRUE(sim.WaitForReport("RTV_Picture", report));
    EXPECT_EQ(report.GetFieldValue("Result", 1), "1");
    const std::string snapshot = report.GetFieldValue("FileName", 1);
    EXPECT_EQ(fs::path(snapshot).parent_path(), fs::path(folder));
    int jpegWidth = 0, jpegHeight = 0;
    ASSERT_TRUE(JpegSize(snapshot, jpegWidth, jpegHeight)) << snapshot;
    // The snapshot has the size of the pane, 320 x 240, and not that of the stream, whose
    // resolution was changed just before.
    EXPECT_EQ(jpegWidth, width);
    EXPECT_EQ(jpegHeight, height);

    ASSERT_EQ(sim.Call("RTV_StopPlay", Body(LiveBlock(static_cast<int64_t>(window)))), 1);
    // Drawing has to be over when the stop call returns, as the test waits for no report here. Had
    // a drawing thread still been running, a moving picture would differ after 200 ms.
    std::vector<char> stopped = Grab(display, window, width, height);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Grab(display, window, width, height), stopped);

    // Every call is in the journal, the password hidden.
    std::vector<std::string> journal = sim.JournalLines();
    // The search text ends in a space so that it finds this command and not a longer one beginning
    // with the same letters.
    auto play = std::find_if(journal.begin(), journal.end(),
                             [](const std::string& line) { return line.rfind("SIM CallFuction RTV_Play ", 0) == 0; });
    ASSERT_NE(play, journal.end());
    EXPECT_NE(play->find("HostPwd=***"), std::string::npos) << *play;
    EXPECT_EQ(play->find("s3cret"), std::string::npos);
    EXPECT_NE(play->find("=> 1"), std::string::npos);
    // The window may go now, because the pane on it was stopped above.
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

// Records a live pane for a moment, converts the file with the real converter library and lets
// ffprobe judge the result. It needs no X server: recording works from the stream, and window 11
// is just a number.
TEST(SimDevice, ALocalRecordingConvertsToAnAviThatFfprobeReads) {
    SimHarness sim;
    ASSERT_TRUE(sim.Init());
    ASSERT_EQ(sim.Call("RTV_Play", Body(LiveBlock(11, 1))), 1);
    const std::string folder = sim.Home().Path() + "/records/001";
    // The recording is addressed by channel, not by window, and needs the pane opened above.
    ASSERT_EQ(
        sim.Call("RTV_Record", Body(With(ShortBlock(), {{"FilePath", folder}, {"KeyStr", ""}, {"RecordType", "1"}}))),
        1);
    Zorvik::CPack report;
    ASSERT_TRUE(sim.WaitForReport("RTV_Record", report));
    EXPECT_EQ(report.GetFieldValue("Result", 1), "1");
    // Half a second more than the duration asked for at the end, to allow for a slow start.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(sim.Call("RTV_StopRecord", Body(With(ShortBlock(), {{"FilePath", folder}, {"RecordType", "1"}}))), 1);
    ASSERT_TRUE(sim.WaitForReport("RTV_StopRecord", report));
    EXPECT_EQ(report.GetFieldValue("Result", 1), "1");
    // The device chooses the file name, so the test takes it from the report and checks only
    // folder and extension.
    const std::string recording = report.GetFieldValue("FileName", 1);
    EXPECT_EQ(fs::path(recording).parent_path(), fs::path(folder));
    EXPECT_EQ(fs::path(recording).extension(), ".mrs");

    void* convexa = dlopen(CONVEXA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(convexa, nullptr) << dlerror();
    // Taking the types from the header's own declarations keeps these pointers in step with the
    // exports.
    auto create = reinterpret_cast<decltype(&FMTCVT_Create)>(dlsym(convexa, "FMTCVT_Create"));
    auto initial = reinterpret_cast<decltype(&FMTCVT_Initial)>(dlsym(convexa, "FMTCVT_Initial"));
    auto setPara = reinterpret_cast<decltype(&FMTCVT_SetPara)>(dlsym(convexa, "FMTCVT_SetPara"));
    auto start = reinterpret_cast<decltype(&FMTCVT_Start)>(dlsym(convexa, "FMTCVT_Start"));
    auto percent = reinterpret_cast<decltype(&FMTCVT_GetConvertPerc)>(dlsym(convexa, "FMTCVT_GetConvertPerc"));
    auto stop = reinterpret_cast<decltype(&FMTCVT_Stop)>(dlsym(convexa, "FMTCVT_Stop"));
    auto release = reinterpret_cast<decltype(&FMTCVT_Release)>(dlsym(convexa, "FMTCVT_Release"));
    void* handle = nullptr;
    const std::string avi = sim.Home().Path() + "/out.avi";
    // The first two values match the 176 x 144 stream, and the width is checked again in the
    // finished file.
    const ConvertParam param{176, 144, 12, 300000, 32000, 0, 0, 1, 0, 1};
    ASSERT_EQ(create(&handle), 100);
    ASSERT_EQ(initial(handle, recording.c_str(), avi.c_str()), 100);
    ASSERT_EQ(setPara(handle, &param), 100);
    ASSERT_EQ(start(handle), 100);
    int32_t done = 0;
    // The two 100s differ: the returned one is the success code, as in the calls above, and done
    // is the progress in percent. The loop ends on an error, on completion, or after 3000 * 10 ms,
    // about 30 seconds.
    for (int i = 0; i < 3000 && percent(handle, &done) == 100 && done < 100; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(stop(handle), 100);
    // The handle is released while the code behind it is still loaded.
    release(handle);
    dlclose(convexa);

    auto streams = ConvexaTest::ProbeStreams(avi);
    // Must hold before streams[0] and streams[1] are read below; the video comes first.
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0]["codec_type"], "video");
    EXPECT_EQ(streams[0]["width"], "176");
    EXPECT_GE(std::atof(streams[0]["duration"].c_str()), 1.0);
    EXPECT_EQ(streams[1]["codec_type"], "audio");
}

TEST(SimDevice, ChannelCommandsReportTheirState) {
    SimHarness sim;
    ASSERT_TRUE(sim.Init());
    ASSERT_EQ(sim.Call("RTV_Play", Body(LiveBlock(12))), 1);
    // own holds the fields a command needs beyond the channel, and detail is the expected Detail
    // of its report. For sound and talk that is the new state, "1" after opening and "0" after
    // closing; turning, presets and picture settings leave it empty.
    struct Case {
        const char* command;
        Fields own;
        const char* detail;
    };
    const Case cases[] = {
        {"RTV_OpenSound", {}, "1"},
        {"RTV_CloseSound", {}, "0"},
        {"RTV_Talk", {}, "1"},
        {"RTV_StopTalk", {}, "0"},
        {"RTV_Light", {}, "1"},
        {"RTV_Rain", {}, "1"},
        {"RTV_PTZTurn", {{"PTZKind", "3"}, {"PTZState", "0"}, {"PTZSpeed", "5"}}, ""},
        {"RTV_PTZPreset", {{"PTZKind", "0"}, {"Preset", "2"}, {"PTZSpeed", "5"}}, ""},
        {"RTV_SetVideoEffect",
         {{"BrightValue", "90"}, {"ContrastValue", "100"}, {"SaturationValue", "110"}, {"HueValue", "120"}},
         ""},
    };
    Zorvik::CPack report;
    // All commands go to the same pane in table order. RTV_SetVideoEffect stands last for a
    // reason: waiting for its report drops older bit rate reports from the queue, so the next one
    // found below was delivered after the settings were answered.
    for (const Case& c : cases) {
        ASSERT_EQ(sim.Call(c.command, Body(With(ShortBlock(), c.own))), 1) << c.command;
        ASSERT_TRUE(sim.WaitForReport(c.command, report)) << c.command;
        EXPECT_EQ(report.GetFieldValue("Result", 1), "1") << c.command;
        EXPECT_EQ(report.GetFieldValue("Detail", 1), c.detail) << c.command;
        EXPECT_EQ(report.GetFieldValue("ChannelID", 1), "C1") << c.command;
    }
    // The picture settings come back with the next bit rate.
    ASSERT_EQ(sim.Call("RTV_GetRateBit", Body(LiveBlock(12))), 1);
    ASSERT_TRUE(sim.WaitForReport("RTV_GetRateBit", report));
    // Proves that 90 and 120 from the table reached the stream itself, beyond being acknowledged.
    EXPECT_EQ(report.GetFieldValue("Bright", 1), "90");
    EXPECT_EQ(report.GetFieldValue("Hue", 1), "120");
    // A channel that no pane shows has nothing to turn or record.
    Fields other = With(ShortBlock(), {{"ChannelID", "C9"}});
    EXPECT_EQ(sim.Call("RTV_Light", Body(other)), 0);
    EXPECT_EQ(sim.Call("RTV_Record", Body(With(other, {{"FilePath", sim.Home().Path()}, {"RecordType", "1"}}))), 0);
}

// Walks through one recorder as a user would: search, download, then playback with pause, seek,
// snapshot and speed. The file found by the search is the one used in all later steps.
TEST(SimDevice, TheRecorderFindsDownloadsAndPlaysItsDayOfRecordings) {
    SimHarness sim;
    ASSERT_TRUE(sim.Init());
    struct Case {
        int kind;
        const char* keyword;
        size_t count;
    };
    // A day: 12 continuous recordings, 4 motion and 3 alarm recordings.
    const Case cases[] = {{0, "", 19}, {106, "", 12}, {201, "", 12}, {107, "", 7}, {0, "移动", 4}, {101, "", 0}};
    Zorvik::CPack report;
    // The filters split the 12 + 4 + 3 = 19 recordings: kinds 106 and 201 both give the 12
    // continuous ones, 107 gives 4 + 3 = 7 motion and alarm ones, and the keyword 移动 gives the 4
    // motion ones. Kind 101 finds nothing on the recorder. The Chinese keyword also tests the text
    // conversion on the way to the plug-in.
    for (const Case& c : cases) {
        ASSERT_EQ(sim.Call("VOD_FindFile", Body(Search(2, c.kind, c.keyword))), 1);
        ASSERT_TRUE(sim.WaitForReport("VOD_FindFile", report));
        EXPECT_EQ(static_cast<size_t>(report.GetRecordCount()), c.count) << c.kind << " " << c.keyword;
    }
    // Searches again because report now holds the last case, which was empty.
    ASSERT_EQ(sim.Call("VOD_FindFile", Body(Search(2))), 1);
    ASSERT_TRUE(sim.WaitForReport("VOD_FindFile", report));
    ASSERT_EQ(report.GetRecordCount(), 19);
    EXPECT_EQ(report.GetFieldValue("Location", 1), "3");
    EXPECT_EQ(report.GetFieldValue("StartTime", 1), Today() + " 00:00:00");
    // Two seconds long, as FileSeconds=2 in the harness's default settings asks.
    EXPECT_EQ(report.GetFieldValue("EndTime", 1), Today() + " 00:00:02");
    const std::string name = report.GetFieldValue("FileName", 2);
    const std::string start = report.GetFieldValue("StartTime", 2);
    const std::string end = report.GetFieldValue("EndTime", 2);
    const std::string stored = sim.Home().Path() + "/SimRecorders/" + kHostIp + "/" + name;
    EXPECT_EQ(report.GetFieldValue("FileSize", 2), std::to_string(fs::file_size(stored)));

    // Download: progress, then a byte-equal copy in the asked folder.
    const std::string folder = sim.Home().Path() + "/downloads/001";
    Fields file = With(Search(2), {{"FileName", name}, {"FilePath", folder}, {"PlayWnd", "21"}});
    ASSERT_EQ(sim.Call("VOD_Download", Body(file)), 1);
    // Progress below 100 is passed over. A result other than "1" is accepted too, so a failed
    // download ends the wait at once and shows up in the next check, without running into the time
    // limit.
    ASSERT_TRUE(sim.WaitForReport("VOD_Download", report, [](Zorvik::CPack& r) {
        return r.GetFieldValue("DownloadPos", 1) == "100" || r.GetFieldValue("Result", 1) != "1";
    }));
    EXPECT_EQ(report.GetFieldValue("Result", 1), "1");
    const std::string local = report.GetFieldValue("LocalFileName", 1);
    EXPECT_EQ(local, folder + "/" + name);
    EXPECT_EQ(ReadAll(local), ReadAll(stored));
    // A name that is not one of its recordings reaches nothing.
    EXPECT_EQ(sim.Call("VOD_Download", Body(With(Search(2), {{"FileName", "../../sim.log"}, {"FilePath", folder}}))),
              0);
    // A refused download is told twice: the call returns 0 and a report with Result 0 follows.
    ASSERT_TRUE(sim.WaitForReport("VOD_Download", report));
    EXPECT_EQ(report.GetFieldValue("Result", 1), "0");

    // Playback reports its position, holds it while paused and jumps when sought.
    Fields play = With(file, {{"StartTime", start}, {"EndTime", end}, {"PlayStartTime", start}});
    ASSERT_EQ(sim.Call("VOD_Play", Body(play)), 1);
    // Speed 2 pauses, as in the stream's own test. The seek is made while paused, so the position
    // stays at exactly 50 and the wait below cannot miss it.
    ASSERT_EQ(sim.Call("VOD_SetPlaySpeed", Body(With(play, {{"Speed", "2"}}))), 1);
    ASSERT_EQ(sim.Call("VOD_SetPostion", Body(With(play, {{"Postion", "50"}}))), 1);
    ASSERT_TRUE(sim.WaitForReport("VOD_GetPostion", report,
                                  [](Zorvik::CPack& r) { return r.GetFieldValue("Postion", 1) == "50"; }));
    EXPECT_EQ(report.GetFieldValue("PlayWnd", 1), "21");
    // Reports up to the 50 are already consumed, so one arriving now would mean that the paused
    // position is still being sent.
    EXPECT_FALSE(sim.WaitForReport("VOD_GetPostion", report, nullptr, std::chrono::milliseconds(1500)));
    ASSERT_EQ(sim.Call("VOD_Picture", Body(With(play, {{"FilePath", folder}}))), 1);
    ASSERT_TRUE(sim.WaitForReport("VOD_Picture", report));
    int width = 0, height = 0;
    // No real window belongs to number 21, so the snapshot has to come from the stream. The size
    // is read but not compared.
    EXPECT_TRUE(JpegSize(report.GetFieldValue("FileName", 1), width, height));
    // Speed 3 resumes at normal speed and 1 then makes it faster, so the rest of the recording
    // reaches 100 sooner.
    ASSERT_EQ(sim.Call("VOD_SetPlaySpeed", Body(With(play, {{"Speed", "3"}}))), 1);
    ASSERT_EQ(sim.Call("VOD_SetPlaySpeed", Body(With(play, {{"Speed", "1"}}))), 1);
    ASSERT_TRUE(sim.WaitForReport("VOD_GetPostion", report,
                                  [](Zorvik::CPack& r) { return r.GetFieldValue("Postion", 1) == "100"; }));
    ASSERT_EQ(sim.Call("VOD_StopPlay", Body(play)), 1);
    // Once stopped, window 21 has no playback left to control, and the command is refused.
    EXPECT_EQ(sim.Call("VOD_SetPlaySpeed", Body(With(play, {{"Speed", "2"}}))), 0);
    EXPECT_EQ(sim.Call("VOD_Play", Body(With(play, {{"FileName", "CH02_nothing.mrs"}, {"StartTime", ""}}))), 0);
}

// Builds the time part of a local file name: on 2026-12-17, "101010" becomes "20261217101010".
std::string CompactToday(const char* time) {
    std::string day = Today();
    day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
    return day + time;
}

// Creates the target folder first, since copy_file does not do so.
void CopyFile(const std::string& from, const std::string& to) {
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// The client's folder holds what the device wrote there (snapshots, local
// recordings, quick pictures) and downloads; a recording server bound to the
// recorder answers with the recorder's day in the server's kinds.
TEST(SimDevice, SearchesTheLocalDiskAndTheBoundRecordingServer) {
    SimHarness sim;
    ASSERT_TRUE(sim.Init());
    Zorvik::CPack report;
    // This first search supplies the name of a recording that really exists; its file is the
    // source of the copies below.
    ASSERT_EQ(sim.Call("VOD_FindFile", Body(Search(2))), 1);
    ASSERT_TRUE(sim.WaitForReport("VOD_FindFile", report));
    const std::string name = report.GetFieldValue("FileName", 1);
    const std::string stored = sim.Home().Path() + "/SimRecorders/" + kHostIp + "/" + name;
    const std::string folder = sim.Home().Path() + "/pictures/001";
    const std::string host = std::string(kHostIp) + "_CH02_";
    // The .jpg files are copies of a recording as well, so the searches cannot be going by
    // content. Two of the six should stay out of all results: one belongs to channel 3 and one
    // still ends in .part.
    CopyFile(stored, folder + "/" + name);                                         // a download
    CopyFile(stored, folder + "/live/" + host + CompactToday("101010") + ".mrs");  // a manual recording
    CopyFile(stored, folder + "/" + host + CompactToday("101010") + ".jpg");       // a snapshot
    CopyFile(stored, folder + "/" + host + CompactToday("101010") + "_Q1.jpg");    // a quick picture
    CopyFile(stored, folder + "/" + std::string(kHostIp) + "_CH03_" + CompactToday("101010") + ".jpg");
    CopyFile(stored, folder + "/" + host + CompactToday("101010") + ".mrs.part");

    // One search and its expected answer. location 1 is the local folder, 2 a recording server and
    // 3 the recorder; type 0 means recordings and 1 pictures. On the local disk, kind 0 finds the
    // download and the manual recording, 2 in all, and kinds 101 and 102 one each. The single
    // picture found is the snapshot; the quick picture is left out. errNo is "0" just for the
    // server search that names no server.
    struct Case {
        const char* location;
        const char* type;
        int kind;
        const char* server;
        int count;
        const char* errNo;
    };
    const Case cases[] = {
        {"1", "0", 0, "NULL", 2, "1"},   {"1", "0", 101, "NULL", 1, "1"}, {"1", "0", 102, "NULL", 1, "1"},
        {"1", "0", 106, "NULL", 0, "1"}, {"1", "1", 1, "NULL", 1, "1"},   {"1", "1", 108, "NULL", 0, "1"},
        {"2", "0", 0, "NULL", 0, "0"},   {"2", "0", 0, "S1", 19, "1"},    {"2", "0", 201, "S1", 12, "1"},
        {"2", "0", 205, "S1", 7, "1"},   {"2", "0", 203, "S1", 0, "1"},   {"3", "1", 1, "NULL", 0, "1"},
    };
    for (const Case& c : cases) {
        Fields ask = With(Search(2, c.kind), {{"FileLocation", c.location},
                                              {"FileType", c.type},
                                              {"LocalFilePath", folder},
                                              {"VODSvrID", c.server},
                                              {"VODSvrIP", "10.0.0.9"},
                                              {"VODSvrPort", "9100"}});
        // Even the search without a server is accepted with 1; its failure is told by the ErrNo of
        // the report.
        ASSERT_EQ(sim.Call("VOD_FindFile", Body(ask)), 1);
        ASSERT_TRUE(sim.WaitForReport("VOD_FindFile", report));
        // Adds the case to the message of any check failing in the rest of this pass.
        SCOPED_TRACE(std::string(c.location) + "/" + c.type + "/" + std::to_string(c.kind) + "/" + c.server);
        EXPECT_EQ(report.GetRecordCount(), c.count);
        EXPECT_EQ(report.GetErrNo(), c.errNo);
        for (int row = 1; row <= report.GetRecordCount(); ++row) {
            EXPECT_EQ(report.GetFieldValue("Location", row), c.location);
            EXPECT_EQ(report.GetFieldValue("FileType", row), c.type);
            // A search for kind 0 may return files of several kinds, on the local disk 101 and 102
            // together, so only rows found by a specific kind are compared with it.
            if (c.kind != 0 && c.kind != 1) {
                EXPECT_EQ(report.GetFieldValue("FileKind", row), std::to_string(c.kind));
            }
            // Rows from a server must name the one that was asked, so that a client knows where to
            // play them from.
            if (*c.location == '2') {
                EXPECT_EQ(report.GetFieldValue("VODServerID", row), "S1");
            }
        }
    }
    // Local files come back by path with their own times; a picture is a moment.
    ASSERT_EQ(
        sim.Call("VOD_FindFile",
                 Body(With(Search(2),
                           {{"FileLocation", "1"}, {"FileType", "1"}, {"FileKind", "1"}, {"LocalFilePath", folder}}))),
        1);
    ASSERT_TRUE(sim.WaitForReport("VOD_FindFile", report));
    ASSERT_EQ(report.GetRecordCount(), 1);
    const std::string picture = report.GetFieldValue("FileName", 1);
    // Local files are named by full path, where the recorder gives a bare name. The 101010 in the
    // name comes back as 10:10:10, so the time is read from the name and not from the file's date.
    EXPECT_EQ(picture, folder + "/" + host + CompactToday("101010") + ".jpg");
    EXPECT_EQ(report.GetFieldValue("StartTime", 1), Today() + " 10:10:10");
    EXPECT_EQ(report.GetFieldValue("EndTime", 1), Today() + " 10:10:10");

    // A recording server's copy plays and downloads like the recorder's own.
    Fields served = With(Search(2), {{"FileLocation", "2"}, {"FileName", name}, {"PlayWnd", "22"}});
    EXPECT_EQ(sim.Call("VOD_Play", Body(served)), 1);
    EXPECT_EQ(sim.Call("VOD_StopPlay", Body(served)), 1);

    // Deleting reaches pictures on the local disk only.
    const std::string recording = folder + "/" + name;
    // Each refusal breaks one condition: the first file is local but a recording, the second is a
    // picture but asked for at the recorder. Both files are then checked to be still there.
    EXPECT_EQ(sim.Call("Image_DeleteFile", Body({{"FileName", recording}, {"FileLocation", "1"}})), 0);
    EXPECT_EQ(sim.Call("Image_DeleteFile", Body({{"FileName", picture}, {"FileLocation", "3"}})), 0);
    EXPECT_TRUE(fs::exists(recording));
    EXPECT_TRUE(fs::exists(picture));
    EXPECT_EQ(sim.Call("Image_DeleteFile", Body({{"FileName", picture}, {"FileLocation", "1"}})), 1);
    EXPECT_FALSE(fs::exists(picture));
    // The same request again is refused, because the file is gone.
    EXPECT_EQ(sim.Call("Image_DeleteFile", Body({{"FileName", picture}, {"FileLocation", "1"}})), 0);
}

// Four pictures over one hour lie 60 / 4 = 15 minutes apart and begin at the start time. The end
// time is not among them, so the last is 08:45:00 and not 09:00:00.
TEST(SimDevice, QuickPicturesAreJpegsOfTheAskedMoments) {
    SimHarness sim;
    ASSERT_TRUE(sim.Init());
    const std::string folder = sim.Home().Path() + "/quick/001";
    Fields ask = With(Search(1), {{"LocalFilePath", folder},
                                  {"StartTime", Today() + " 08:00:00"},
                                  {"EndTime", Today() + " 09:00:00"},
                                  {"PictureNum", "4"},
                                  {"FileName", ""},
                                  {"PlayKind", "1"}});
    ASSERT_EQ(sim.Call("VOD_QuickPicture", Body(ask)), 1);
    Zorvik::CPack report;
    ASSERT_TRUE(sim.WaitForReport("VOD_QuickPicture", report));
    ASSERT_EQ(report.GetRecordCount(), 4);
    const char* times[] = {"08:00:00", "08:15:00", "08:30:00", "08:45:00"};
    for (int row = 1; row <= 4; ++row) {
        // Rows count from 1 and the array from 0, hence row - 1.
        EXPECT_EQ(report.GetFieldValue("ImageTime", row), Today() + " " + times[row - 1]);
        int width = 0, height = 0;
        EXPECT_TRUE(JpegSize(report.GetFieldValue("ImageFileName", row), width, height));
        // Quick pictures keep the 352 width of the recording, as no pane is involved that could
        // scale them.
        EXPECT_EQ(width, 352);
    }
}

TEST(SimDevice, FindsRecordersAndAnswersConfiguration) {
    // Each host is written as address:channels, and the answer keeps the order of the list. These
    // settings replace the harness's default text altogether.
    SimHarness sim("[Search]\nHosts=10.0.0.7:4,10.0.0.8:16\n");
    ASSERT_TRUE(sim.Init());
    Zorvik::CPack report;
    ASSERT_EQ(sim.Call("Config_SearchHost", Body({{"DeviceType", "SIM"}})), 1);
    ASSERT_TRUE(sim.WaitForReport("Config_SearchHost", report));
    ASSERT_EQ(report.GetRecordCount(), 2);
    EXPECT_EQ(report.GetFieldValue("DeviceIP", 2), "10.0.0.8");
    EXPECT_EQ(report.GetFieldValue("ChannelNum", 2), "16");
    // The two devices must be distinguishable by serial number as well as by address.
    EXPECT_NE(report.GetFieldValue("SeriesNo", 1), report.GetFieldValue("SeriesNo", 2));

    ASSERT_EQ(sim.Call("Config_SetTime", Body(With(ShortBlock(), {{"Time", "2030-01-02 03:04:05"}}))), 1);
    ASSERT_TRUE(sim.WaitForReport("Config_SetTime", report));
    // The device's clock runs on after being set to 03:04:05, so only the first 13 characters,
    // down to the hour, are compared.
    EXPECT_EQ(report.GetFieldValue("DeviceTime", 1).substr(0, 13), "2030-01-02 03");
    ASSERT_EQ(sim.Call("Config_SetParam", Body(With(ShortBlock(), {{"OSDText", "Gate"}}))), 1);
    // Waits for the change to be confirmed before reading it back.
    ASSERT_TRUE(sim.WaitForReport("Config_SetParam", report));
    ASSERT_EQ(sim.Call("Config_GetParam", Body(ShortBlock())), 1);
    ASSERT_TRUE(sim.WaitForReport("Config_GetParam", report));
    EXPECT_EQ(report.GetFieldValue("OSDText", 1), "Gate");
    // The request carried a password, and the answer must not hand it back.
    EXPECT_EQ(report.GetFieldValue("HostPwd", 1), "");
    // Commands that need a playing pane are refused without one.
    EXPECT_EQ(sim.Call("RTV_Picture", Body(With(LiveBlock(99), {{"FilePath", sim.Home().Path()}}))), 0);
    // An unknown command name is refused with 0 like any other failed call.
    EXPECT_EQ(sim.Call("Bogus", Body({})), 0);
}

TEST(SimDevice, RaisesAlarmsOnTheServicesRecordersAtTheSetInterval) {
    // Stands in for the central service and confirms each request with ErrNo 1 under its own name.
    // Only the query for remote hosts gets a record, a recorder R7 with four channels, which is
    // what the alarms are then raised on. The service is declared before sim, so it outlives the
    // plug-in.
    ControlTest::FakeService service([](Zorvik::CPack& request, Zorvik::CPack& answer) {
        answer.SetFunNo(request.GetFunNo());
        answer.SetErrNo("1");
        if (request.GetFunNo() == "TRemoteHost.RetrieveForServer") {
            answer.AddFieldValue("RemoteHostID", 1, "R7");
            answer.AddFieldValue("LAN_IPAddress", 1, "10.0.0.7");
            answer.AddFieldValue("ChannelCount", 1, "4");
        }
    });
    SimHarness sim("[Alarm]\nInterval=1\n");
    // The port is known only once the fake service runs, and the file has to be in place before
    // Init starts the control.
    sim.Home().Write("Pellix.ini", "[Service]\nHost=127.0.0.1\nPort=" + std::to_string(service.Port()) + "\n");
    ASSERT_TRUE(sim.Init(1));
    // With Interval=1 the second alarm is due about a second after the first. Two requests must
    // have come before alarms[0] and alarms[1] are read.
    ASSERT_TRUE(service.WaitForRequests("THeartBeat.AlarmMessage", 2));
    std::vector<std::string> alarms = service.Requests("THeartBeat.AlarmMessage");
    Zorvik::CPack first, second;
    first.LoadFromText(alarms[0]);
    second.LoadFromText(alarms[1]);
    // R7 is the id the fake service gave out, so the alarm really belongs to a recorder from its
    // list.
    EXPECT_EQ(first.GetFieldValue("AlarmHostID", 1), "R7");
    EXPECT_EQ(first.GetFieldValue("ProductorID", 1), "100");
    EXPECT_EQ(first.GetFieldValue("AlarmKind", 1), "1");
    // The kind changes from 1 to 4 between alarms, and each alarm has an id of its own, so two
    // alarms of one recorder are not taken for the same event.
    EXPECT_EQ(second.GetFieldValue("AlarmKind", 1), "4");
    EXPECT_NE(first.GetFieldValue("AlarmInfoID", 1), second.GetFieldValue("AlarmInfoID", 1));
}

}  // namespace
