/*
 * Simulates a recorder behind the plug-in's text commands. Command parses the input into a pack
 * and a table picks the handler, which acts on the streams of the shared screen, the recordings,
 * the store or the local disk. Answers are packs that Report queues as text, and a single report
 * thread hands them to the client's callback, together with periodic bit rates and positions.
 * Searches, downloads and quick pictures run on the worker, so their commands return first. Report
 * takes lock_ itself, so callers must have released it. Reports are accepted only between Init and
 * DeInit.
 */
#include "plugins/sim/SimDevice.h"

#include "control/PluginInterface.h"
#include "platform/HomeFolder.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"
#include "plugins/sim/CSimAlarms.h"
#include "plugins/sim/CSimLocalDisk.h"
#include "plugins/sim/CSimRecording.h"
#include "plugins/sim/SimJournal.h"
#include "plugins/sim/SimJpeg.h"
#include "plugins/sim/SimTime.h"
#include "zorvik/base/Pack.h"

#include "converter/StreamFileFormat.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Plugins::Sim {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Used both in the type listing and for the alarms, so the two carry the same id.
constexpr const char* kDeviceId = "100";
// Live streams report their bit rate this often, playbacks their position.
constexpr auto kRateBitEvery = std::chrono::seconds(2);
// Also the tick of ReportLoop. The bit rate interval is looked at only on these ticks, so it is in
// effect rounded up to one.
constexpr auto kPositionEvery = std::chrono::seconds(1);
// A download is copied in this many steps, one progress report each.
constexpr int kDownloadSteps = 5;
// The pause after every step but the last, so a successful download takes at least 4 x 100 = 400
// ms.
constexpr auto kDownloadStep = std::chrono::milliseconds(100);
// Counted from the latest alarm: a new one on the same channel moves the end of the caption on.
constexpr auto kAlarmShown = std::chrono::seconds(10);

std::string TextOf(Zorvik::CPack& pack) {
    std::string text;
    pack.GetText(text);
    return text;
}

struct Resolution {
    const char* id;
    const char* name;
};
// The names must be ones that CSimStream::SetResolution knows, or a listed id would be refused.
constexpr Resolution kResolutions[] = {{"1", "QCIF"}, {"2", "CIF"}, {"3", "D1"}};

// Clients name a resolution by the id this device listed; the stream knows sizes by name.
std::string ResolutionName(const std::string& id) {
    for (const Resolution& r : kResolutions)
        if (id == r.id) return r.name;
    return "";
}

// The way back, for reports: the stream gives a name and the client expects an id. Empty for an
// unknown name.
std::string ResolutionId(const std::string& name) {
    for (const Resolution& r : kResolutions)
        if (name == r.name) return r.id;
    return "";
}

struct AlarmKind {
    const char* id;
    const char* name;
    const char* type;  // 0: an alarm of the recorder, else of one channel
};
// Ids and names as the service's device tables know them.
constexpr AlarmKind kAlarmKinds[] = {
    {"1", "移动侦测", "1"}, {"2", "视频丢失", "1"}, {"3", "视频遮挡", "1"}, {"4", "探头报警", "0"}};

// A reverse search starting at position 0 can match only there, so the rest of the text is not
// scanned.
bool HasPrefix(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Reads the leading number of a field's first row: "12" and "12abc" give 12, while "" and "abc"
// give the fallback. Comparing end with the start tells a real 0 from no number at all.
int IntField(Zorvik::CPack& pack, const char* name, int fallback = 0) {
    const std::string text = pack.GetFieldValue(name, 1);
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() ? fallback : static_cast<int>(value);
}

// Like IntField but 64 bits wide, as a window handle need not fit an int. A missing window gives
// 0.
int64_t WindowOf(Zorvik::CPack& pack) {
    const std::string text = pack.GetFieldValue("PlayWnd", 1);
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    return end == text.c_str() ? 0 : value;
}

// Missing numbers become 0, so a command without CodeType means the main stream.
SimStreamSource SourceOf(Zorvik::CPack& pack) {
    SimStreamSource source;
    source.window = WindowOf(pack);
    source.hostId = pack.GetFieldValue("HostID", 1);
    source.hostIp = pack.GetFieldValue("HostIP", 1);
    source.channelId = pack.GetFieldValue("ChannelID", 1);
    source.channelIndex = IntField(pack, "ChannelIndex");
    source.codeType = IntField(pack, "CodeType");
    return source;
}

// Where a snapshot or recording goes: the path itself when it names a file
// of that kind, else a new file in that folder.
std::string TargetPath(const std::string& asked, const SimStreamSource& source, const char* extension) {
    // The name must be longer than the extension and end with it exactly, in the same case.
    // "/a/b.jpg" is returned as it is, while ".jpg" alone or "/a/b.JPG" counts as a folder.
    if (asked.size() > std::strlen(extension) &&
        asked.compare(asked.size() - std::strlen(extension), std::string::npos, extension) == 0)
        return asked;
    char name[128];
    std::snprintf(name, sizeof name, "%s_CH%02d_%s", CSimStore::FolderName(source.hostIp).c_str(), source.channelIndex,
                  CompactTime(std::time(nullptr)).c_str());
    std::string base = asked + "/" + name;
    std::string path = base + extension;
    // The time in the name has limited resolution, so a second file for the same moment gets "_2",
    // the next "_3".
    for (int n = 2; fs::exists(path); ++n) path = base + "_" + std::to_string(n) + extension;
    return path;
}

// A bare file name has no parent and succeeds with nothing created; a folder that already exists
// is no error either.
bool MakeParent(const std::string& path, std::string& error) {
    std::error_code fsError;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, fsError);
    if (fsError) error = "create_directories(" + parent.string() + "): " + fsError.message();
    return !fsError;
}

// Draws the stream as it stands now and writes it as a JPEG. The path chosen by TargetPath comes
// back in path, which stays untouched when no path was asked for.
bool WriteSnapshot(const CSimStream& stream, const std::string& asked, std::string& path, std::string& error) {
    if (asked.empty()) {
        error = "no FilePath";
        return false;
    }
    path = TargetPath(asked, stream.Source(), ".jpg");
    if (!MakeParent(path, error)) return false;
    int width = 0, height = 0;
    stream.PaneSize(width, height);
    // The pane size is 0 x 0 until the screen has told it; the picture's own size serves until
    // then.
    if (width <= 0 || height <= 0) {
        width = stream.Picture()->Width();
        height = stream.Picture()->Height();
    }
    return WriteJpeg(path, stream.Render(Clock::now(), width, height), error);
}

// Where a search looks, as the client numbers it.
enum SimLocation { kLocalDisk = 1, kRecordingServer = 2, kRecorder = 3 };

// The text "NULL" stands for no server, the same word the file rows below write into VODServerID.
bool HasServer(const std::string& id) { return !id.empty() && id != "NULL"; }

// Writes the fields common to stored and local files. Rows count from 1. HostID and ChannelID are
// those of the query, and a FileType other than "1" is reported as "0".
void AddFileRow(Zorvik::CPack& report, int row, const std::string& name, uint64_t size, Zorvik::CPack& input) {
    report.AddFieldValue("FileName", row, name);
    report.AddFieldValue("FileSize", row, std::to_string(size));
    report.AddFieldValue("FileType", row, input.GetFieldValue("FileType", 1) == "1" ? "1" : "0");
    report.AddFieldValue("HostID", row, input.GetFieldValue("HostID", 1));
    report.AddFieldValue("ChannelID", row, input.GetFieldValue("ChannelID", 1));
}

// A recording of the recorder's own disk, or the copy a recording server
// bound to the recorder keeps of it (scheduled or alarm recording there).
void AddFoundFile(Zorvik::CPack& report, int row, const SimRecordFile& file, Zorvik::CPack& input, int location) {
    const bool server = location == kRecordingServer;
    AddFileRow(report, row, file.name, file.size, input);
    report.AddFieldValue("Location", row, std::to_string(location));
    // Only used for files on a recording server, where continuous recordings report 201 and the
    // other kinds 205. On the recorder the file's own kind is reported.
    const int serverKind = file.kind == SimRecordKind::Continuous ? 201 : 205;
    report.AddFieldValue("FileKind", row, std::to_string(server ? serverKind : file.FileKind()));
    report.AddFieldValue("VODServerID", row, server ? input.GetFieldValue("VODSvrID", 1) : "NULL");
    report.AddFieldValue("StartTime", row, FormatTime(file.start));
    report.AddFieldValue("EndTime", row, FormatTime(file.end));
    report.AddFieldValue("OutStr", row, "");
    report.AddFieldValue("KeyStr", row, file.KeyStr());
}

// The path serves as the FileName here. VodPlay and Download take such a name directly if it is
// absolute and names a regular file.
void AddLocalFile(Zorvik::CPack& report, int row, const SimLocalFile& file, Zorvik::CPack& input) {
    AddFileRow(report, row, file.path, file.size, input);
    report.AddFieldValue("Location", row, std::to_string(kLocalDisk));
    report.AddFieldValue("FileKind", row, std::to_string(file.fileKind));
    report.AddFieldValue("VODServerID", row, "NULL");
    report.AddFieldValue("StartTime", row, FormatTime(file.start));
    report.AddFieldValue("EndTime", row, FormatTime(file.end));
    report.AddFieldValue("OutStr", row, "");
    report.AddFieldValue("KeyStr", row, "");
}

// Recordings of the recorder's store: on the recorder or on its recording server.
bool StoredLocation(Zorvik::CPack& input) {
    const int location = IntField(input, "FileLocation");
    return location == kRecorder || location == kRecordingServer;
}

// Times that are missing or cannot be parsed become 0 rather than failing the search.
SimSearch SearchOf(Zorvik::CPack& asked) {
    SimSearch search;
    search.channel = IntField(asked, "ChannelIndex");
    search.from = ParseTime(asked.GetFieldValue("StartTime", 1)).value_or(0);
    search.to = ParseTime(asked.GetFieldValue("EndTime", 1)).value_or(0);
    search.fileKind = IntField(asked, "FileKind");
    search.keyStr = asked.GetFieldValue("KeyStr", 1);
    return search;
}

// Takes the common fields from SearchOf, so both kinds of search read times and kinds by the same
// rules, and adds what only a folder search needs.
SimLocalSearch LocalSearchOf(Zorvik::CPack& asked) {
    const SimSearch common = SearchOf(asked);
    SimLocalSearch search;
    search.folder = asked.GetFieldValue("LocalFilePath", 1);
    search.hostAddress = asked.GetFieldValue("HostIP", 1);
    search.channel = common.channel;
    search.from = common.from;
    search.to = common.to;
    search.fileType = IntField(asked, "FileType");
    search.fileKind = common.fileKind;
    search.keyStr = common.keyStr;
    return search;
}

}  // namespace

CSimDevice& CSimDevice::Instance() {
    // Created on first use, and only once even if several threads arrive together. Its destructor
    // runs DeInit when the process ends normally.
    static CSimDevice device;
    return device;
}

CSimDevice::CSimDevice() = default;

CSimDevice::~CSimDevice() { DeInit(); }

std::string CSimDevice::DeviceTypeText() {
    Zorvik::CPack pack;
    pack.AddFieldValue("VenderID", 1, "100");
    pack.AddFieldValue("VenderName", 1, "模拟设备厂商");
    pack.AddFieldValue("DeviceID", 1, kDeviceId);
    pack.AddFieldValue("DeviceName", 1, "模拟设备");
    pack.AddFieldValue("DeviceKey", 1, kDeviceKey);
    pack.AddFieldValue("DeviceVersion", 1, "1.0");
    pack.AddFieldValue("DefaultPort", 1, "8000");
    pack.AddFieldValue("DefaultUser", 1, "admin");
    pack.AddFieldValue("DefaultPwd", 1, "");
    return TextOf(pack);
}

// The ids listed here are the ones RTV_SetResolution takes back.
std::string CSimDevice::ResolutionText() {
    Zorvik::CPack pack;
    int row = 0;
    for (const Resolution& r : kResolutions) {
        ++row;
        pack.AddFieldValue("ResolutionID", row, r.id);
        pack.AddFieldValue("ResolutionName", row, r.name);
    }
    return TextOf(pack);
}

std::string CSimDevice::AlarmKindText() {
    Zorvik::CPack pack;
    int row = 0;
    for (const AlarmKind& k : kAlarmKinds) {
        ++row;
        pack.AddFieldValue("AlarmKindID", row, k.id);
        pack.AddFieldValue("AlarmKindName", row, k.name);
        pack.AddFieldValue("AlarmKindType", row, k.type);
    }
    return TextOf(pack);
}

std::string CSimDevice::ServerInfoText() const {
    // The simulated device has no server part of its own.
    Zorvik::CPack pack;
    pack.AddFieldValue("IP", 1, "127.0.0.1");
    pack.AddFieldValue("Port", 1, "0");
    return TextOf(pack);
}

// Starts the device from the folder in Path and the Sim.ini found there. A further Init while it
// runs only changes the folder, which SearchHost reads later; store and alarms keep their settings
// until DeInit and a new Init.
int32_t CSimDevice::Init(const std::string& initText) {
    Zorvik::CPack pack;
    pack.LoadFromText(initText);
    std::lock_guard lock(lock_);
    folder_ = pack.GetFieldValue("Path", 1);
    if (running_) return 1;
    // The encoders of our recordings would chat on the host's standard
    // error; a host that chose its own level keeps it.
    if (av_log_get_level() == AV_LOG_INFO) av_log_set_level(AV_LOG_ERROR);
    Platform::IniFile settings;
    settings.Load(folder_ + "/Sim.ini");
    store_ =
        std::make_unique<CSimStore>(Platform::HomePath("SimRecorders"), settings.ReadInt("Store", "FileSeconds", 6));
    // Without a positive interval there are no simulated alarms: alarms_ stays null, which is why
    // its other users test it.
    const int interval = settings.ReadInt("Alarm", "Interval", 0);
    if (interval > 0) {
        // Each alarm is journalled and then shown on the live panes of its host and channel, found
        // by HostID and channel index. Playbacks of the same channel are left alone.
        alarms_ = std::make_unique<CSimAlarms>(interval, kDeviceId, [this](const SimAlarm& alarm, bool delivered) {
            Journal("Alarm " + alarm.hostId + " " + std::to_string(alarm.channel) + " " + alarm.kind + " " +
                    (delivered ? "delivered" : "undelivered"));
            for (const auto& stream : screen_.Streams())
                if (stream->GetKind() == CSimStream::Kind::Live && stream->Source().hostId == alarm.hostId &&
                    stream->Source().channelIndex == alarm.channel)
                    stream->MarkAlarm(Clock::now() + kAlarmShown);
        });
        // The service address may have come before Init; EnableService kept it for this moment.
        if (!serviceAddress_.empty()) alarms_->SetService(serviceAddress_, servicePort_);
    }
    running_ = true;
    // Makes the first bit rate reports come one full interval after the start.
    lastRateBit_ = Clock::now();
    // The new thread waits for lock_ until Init returns, so it sees running_ set and the rest of
    // the state complete.
    thread_ = std::thread([this] { ReportLoop(); });
    return 1;
}

// Stops the report thread, the alarms and the worker before dropping what they use. The joins
// happen without lock_, because those threads need it to finish. The client must not call this
// from its message callback, which runs on the very thread that is joined here.
void CSimDevice::DeInit() {
    {
        std::lock_guard lock(lock_);
        if (!running_) return;
        // From here on Report discards new texts, so a job that is still finishing cannot fill the
        // queue again.
        running_ = false;
        reports_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (alarms_) alarms_->Stop();
    worker_.Stop();
    // Taken out of the map under the lock but destroyed outside it, so closing recordings does not
    // hold up other threads.
    std::map<std::string, std::unique_ptr<CSimRecording>> recordings;
    {
        std::lock_guard lock(lock_);
        recordings.swap(recordings_);
    }
    recordings.clear();
    screen_.Stop();
    std::lock_guard lock(lock_);
    alarms_.reset();
    lastPosition_.clear();
}

// ReportLoop reads the value afresh for each report, so a change applies from the next one.
void CSimDevice::SetCallback(intptr_t value) {
    std::lock_guard lock(lock_);
    callback_ = value;
}

void CSimDevice::EnableService(int, const std::string& address, int port) {
    std::lock_guard lock(lock_);
    // Kept even when there are no alarms yet, so this call and Init may come in either order.
    serviceAddress_ = address;
    servicePort_ = port;
    if (alarms_) alarms_->SetService(address, port);
}

// The list is passed on but not kept, so it has to be sent after Init has created the alarms.
void CSimDevice::AddHostList(int, const std::string& text) {
    std::lock_guard lock(lock_);
    if (alarms_) alarms_->SetHosts(text);
}

// Maps command names to handlers. Several names share a handler, which is why each handler also
// gets the name. The match is exact, so the spellings, "VOD_SetPostion" among them, have to stay
// as they are.
const std::map<std::string, CSimDevice::Handler>& CSimDevice::Handlers() {
    static const std::map<std::string, Handler> handlers = {
        {"RTV_Play", &CSimDevice::LivePlay},
        {"RTV_StopPlay", &CSimDevice::LiveStop},
        {"RTV_GetRateBit", &CSimDevice::RateBit},
        {"RTV_Picture", &CSimDevice::Picture},
        {"RTV_SetResolution", &CSimDevice::SetResolution},
        {"RTV_PTZControl", &CSimDevice::Ptz},
        {"RTV_PTZTurn", &CSimDevice::Ptz},
        {"RTV_PTZPreset", &CSimDevice::Ptz},
        {"RTV_PTZCruise", &CSimDevice::Ptz},
        {"RTV_PTZScan", &CSimDevice::Ptz},
        {"RTV_Light", &CSimDevice::Switch},
        {"RTV_StopLight", &CSimDevice::Switch},
        {"RTV_Rain", &CSimDevice::Switch},
        {"RTV_StopRain", &CSimDevice::Switch},
        {"RTV_OpenSound", &CSimDevice::Switch},
        {"RTV_CloseSound", &CSimDevice::Switch},
        {"RTV_Talk", &CSimDevice::Switch},
        {"RTV_StopTalk", &CSimDevice::Switch},
        {"RTV_SetSoundVolume", &CSimDevice::SoundVolume},
        {"RTV_SetVideoEffect", &CSimDevice::VideoEffect},
        {"RTV_Record", &CSimDevice::Record},
        {"RTV_StopRecord", &CSimDevice::StopRecord},
        {"RTV_AddRecordTask", &CSimDevice::AddRecordTask},
        {"VOD_Play", &CSimDevice::VodPlay},
        {"VOD_StopPlay", &CSimDevice::VodStop},
        {"VOD_SetPlaySpeed", &CSimDevice::VodSpeed},
        {"VOD_SetPostion", &CSimDevice::VodSeek},
        {"VOD_GetPostion", &CSimDevice::VodPosition},
        {"VOD_Picture", &CSimDevice::Picture},
        {"VOD_Record", &CSimDevice::Record},
        {"VOD_StopRecord", &CSimDevice::StopRecord},
        {"VOD_OpenSound", &CSimDevice::Switch},
        {"VOD_CloseSound", &CSimDevice::Switch},
        {"VOD_FindFile", &CSimDevice::FindFile},
        {"VOD_Download", &CSimDevice::Download},
        {"VOD_QuickPicture", &CSimDevice::QuickPicture},
        {"Image_DeleteFile", &CSimDevice::DeleteImage},
        {"Config_SearchHost", &CSimDevice::SearchHost},
    };
    return handlers;
}

// Looks in the table first, so Config_SearchHost gets its own handler while other Config_ commands
// go to Configure. An unlisted name such as "RTV_Other" is answered with 1 by its prefix alone,
// and a name of no known family with 0.
int32_t CSimDevice::Command(const std::string& command, const std::string& input) {
    Zorvik::CPack body;
    body.LoadFromText(input);
    auto it = Handlers().find(command);
    if (it != Handlers().end()) return (this->*(it->second))(command, body);
    if (HasPrefix(command, "Config_")) return Configure(command, body);
    // Other commands of the live, playback, picture and message families are
    // accepted and have no effect on the simulated device.
    if (command == "VOD_SaveToFile") return 0;
    return HasPrefix(command, "RTV_") || HasPrefix(command, "VOD_") || HasPrefix(command, "Image_") ||
                   HasPrefix(command, "Message_")
               ? 1
               : 0;
}

// ---- Live view ----

int32_t CSimDevice::LivePlay(const std::string&, Zorvik::CPack& input) {
    SimStreamSource source = SourceOf(input);
    std::chrono::seconds offset;
    {
        std::lock_guard lock(lock_);
        // The stream gets the offset as it is now. Setting the device's time later changes only
        // streams opened after that.
        offset = clockOffset_;
    }
    screen_.Show(CSimStream::Live(source, offset));
    Zorvik::CPack report;
    report.SetFunNo("RTV_Play");
    report.SetErrNo("1");
    report.AddFieldValue("iRet", 1, "1");
    report.AddFieldValue("PlayWnd", 1, input.GetFieldValue("PlayWnd", 1));
    Report(report);
    return 1;
}

int32_t CSimDevice::LiveStop(const std::string&, Zorvik::CPack& input) {
    const int64_t window = WindowOf(input);
    // Looked up before Hide takes it off the screen. The recording's key is built from the
    // stream's own source, so the command need only name the window, and it must match what
    // RecordingKey makes.
    if (auto stream = screen_.Find(window)) {
        StopRecording("live:" + stream->Source().hostId + "/" + stream->Source().channelId);
        stream->Set(SimSwitch::Record, false);
    }
    screen_.Hide(window);
    return 1;
}

// Answers at once instead of waiting for the periodic report. An empty window gives 0 and no
// report.
int32_t CSimDevice::RateBit(const std::string&, Zorvik::CPack& input) {
    std::shared_ptr<CSimStream> stream = WindowStream(input);
    if (!stream) return 0;
    Zorvik::CPack report;
    RateBitReport(*stream, report);
    Report(report);
    return 1;
}

void CSimDevice::RateBitReport(const CSimStream& stream, Zorvik::CPack& report) const {
    std::map<std::string, std::string> params;
    {
        std::lock_guard lock(lock_);
        // Copied so that the report is built without holding lock_.
        params = params_;
    }
    auto param = [&params](const char* name, const char* fallback) {
        auto it = params.find(name);
        return it == params.end() ? std::string(fallback) : it->second;
    };
    // The rate wanders a little, as a device's does.
    const int kbps = (stream.Source().codeType == 1 ? 128 : 512) + static_cast<int>(std::rand() % 64);
    report.SetFunNo("RTV_GetRateBit");
    report.SetErrNo("1");
    report.AddFieldValue("Result", 1, "1");
    report.AddFieldValue("PlayWnd", 1, std::to_string(stream.Source().window));
    report.AddFieldValue("RateBit", 1, std::to_string(kbps) + " kbps");
    report.AddFieldValue("Resolution", 1, ResolutionId(stream.ResolutionName()));
    report.AddFieldValue("Bright", 1, param("Bright", "128"));
    report.AddFieldValue("Contrast", 1, param("Contrast", "128"));
    report.AddFieldValue("Saturation", 1, param("Saturation", "128"));
    report.AddFieldValue("Hue", 1, param("Hue", "128"));
    report.AddFieldValue("Volume", 1, param("Volume", "50"));
}

std::shared_ptr<CSimStream> CSimDevice::WindowStream(Zorvik::CPack& input) const {
    return screen_.Find(WindowOf(input));
}

// One channel may be shown in several windows, so commands that address a channel by host and
// channel id reach all of its live panes. The result is empty if none shows it.
std::vector<std::shared_ptr<CSimStream>> CSimDevice::LiveStreams(Zorvik::CPack& input) const {
    const std::string host = input.GetFieldValue("HostID", 1);
    const std::string channel = input.GetFieldValue("ChannelID", 1);
    std::vector<std::shared_ptr<CSimStream>> found;
    for (const auto& stream : screen_.Streams())
        if (stream->GetKind() == CSimStream::Kind::Live && stream->Source().hostId == host &&
            stream->Source().channelId == channel)
            found.push_back(stream);
    return found;
}

// Serves live view and playback alike, since the window alone decides the stream. A report goes
// out on failure too, with the reason as its message.
int32_t CSimDevice::Picture(const std::string& command, Zorvik::CPack& input) {
    std::shared_ptr<CSimStream> stream = WindowStream(input);
    std::string path, error;
    // With no stream the snapshot is not tried, and path and error stay empty.
    const bool ok = stream && WriteSnapshot(*stream, input.GetFieldValue("FilePath", 1), path, error);
    if (!stream) error = "not playing";
    Zorvik::CPack report;
    report.SetFunNo(command);
    report.SetErrNo(ok ? "1" : "0");
    report.SetErrMsg(error);
    report.AddFieldValue("Result", 1, ok ? "1" : "0");
    report.AddFieldValue("FileName", 1, ok ? path : "");
    report.AddFieldValue("PlayWnd", 1, input.GetFieldValue("PlayWnd", 1));
    Report(report);
    return ok ? 1 : 0;
}

int32_t CSimDevice::SetResolution(const std::string& command, Zorvik::CPack& input) {
    std::shared_ptr<CSimStream> stream = WindowStream(input);
    const std::string name = ResolutionName(input.GetFieldValue("Resolution", 1));
    const bool ok = stream && !name.empty() && stream->SetResolution(name);
    // The detail is the resolution in force afterwards, which is the old one if the request was
    // refused.
    ReportResult(command, input, ok, stream ? ResolutionId(stream->ResolutionName()) : "");
    return ok ? 1 : 0;
}

// Applies one PTZ command to every live pane of the channel, so that they keep showing the same
// place. Kinds outside the known range change nothing but are still answered as done if a stream
// was found.
int32_t CSimDevice::Ptz(const std::string& command, Zorvik::CPack& input) {
    auto streams = LiveStreams(input);
    // Falls back to the window when the ids match no live pane. That entry may be null, hence the
    // test in the loop and the one on front().
    if (streams.empty()) streams = {WindowStream(input)};
    const int kind = IntField(input, "PTZKind");
    // State 0 begins a movement. IntField gives 0 for a missing field, so a command without
    // PTZState begins one too.
    const bool start = IntField(input, "PTZState") == 0;
    // Taken once, so all panes of the channel start or stop turning from the same moment.
    const auto now = Clock::now();
    // Up, down, left, right, up-left, down-left, up-right, down-right.
    static const int kTurns[8][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}, {-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    for (const auto& stream : streams) {
        if (!stream) continue;
        if (command == "RTV_PTZTurn" && kind >= 0 && kind < 8) {
            if (start)
                stream->Turn(kTurns[kind][0], kTurns[kind][1], now);
            else
                stream->StopTurn(now);
        } else if (command == "RTV_PTZControl" && start && (kind == 0 || kind == 1)) {
            // One step for each start: kind 0 zooms in and kind 1 out. The stop that follows
            // changes nothing.
            stream->Zoom(kind == 0 ? 1 : -1);
        } else if (command == "RTV_PTZPreset") {
            stream->Preset(kind, IntField(input, "Preset"), now);
        } else if (command == "RTV_PTZCruise") {
            // Here state 1 starts the route and any other value ends it, the reverse of start
            // above. Route 0 shows no cruise.
            stream->SetCruise(IntField(input, "PTZState") == 1 ? IntField(input, "CruiseRoute") : 0);
        } else if (command == "RTV_PTZScan") {
            stream->Set(SimSwitch::Scan, start);
        }
    }
    const bool ok = !streams.empty() && streams.front();
    ReportResult(command, input, ok);
    return ok ? 1 : 0;
}

int32_t CSimDevice::Switch(const std::string& command, Zorvik::CPack& input) {
    static const std::map<std::string, std::pair<SimSwitch, bool>> kSwitches = {
        {"RTV_Light", {SimSwitch::Light, true}},     {"RTV_StopLight", {SimSwitch::Light, false}},
        {"RTV_Rain", {SimSwitch::Wiper, true}},      {"RTV_StopRain", {SimSwitch::Wiper, false}},
        {"RTV_OpenSound", {SimSwitch::Sound, true}}, {"RTV_CloseSound", {SimSwitch::Sound, false}},
        {"RTV_Talk", {SimSwitch::Talk, true}},       {"RTV_StopTalk", {SimSwitch::Talk, false}},
        {"VOD_OpenSound", {SimSwitch::Sound, true}}, {"VOD_CloseSound", {SimSwitch::Sound, false}},
    };
    // at() throws for a name that is not in kSwitches, so a command mapped to Switch in Handlers
    // needs an entry there as well.
    const auto [which, on] = kSwitches.at(command);
    // Playback commands address one window; live ones address the channel and so all of its panes.
    auto streams =
        HasPrefix(command, "VOD_") ? std::vector<std::shared_ptr<CSimStream>>{WindowStream(input)} : LiveStreams(input);
    for (const auto& stream : streams)
        if (stream) stream->Set(which, on);
    // Talk and the switches of a channel answer also when no pane shows it.
    const bool ok = which == SimSwitch::Talk || (!streams.empty() && streams.front());
    ReportResult(command, input, ok, on ? "1" : "0");
    return ok ? 1 : 0;
}

// Keeps one volume for the whole device, shown in later bit rate and configuration reports. A
// missing value becomes 50 and 150 becomes 100. No report is sent for this command.
int32_t CSimDevice::SoundVolume(const std::string&, Zorvik::CPack& input) {
    std::lock_guard lock(lock_);
    params_["Volume"] = std::to_string(std::clamp(IntField(input, "SoundVolume", 50), 0, 100));
    return 1;
}

int32_t CSimDevice::VideoEffect(const std::string& command, Zorvik::CPack& input) {
    {
        std::lock_guard lock(lock_);
        // "BrightValue" in the command is kept as "Bright". A value that is not sent is set to
        // 128, so each command sets all four.
        for (const char* name : {"Bright", "Contrast", "Saturation", "Hue"})
            params_[name] =
                std::to_string(std::clamp(IntField(input, (std::string(name) + "Value").c_str(), 128), 0, 255));
    }
    ReportResult(command, input, true);
    return 1;
}

// Names a recording in recordings_: by window for playbacks, by host and channel for live view, so
// a channel has one recording however many panes show it. LiveStop and VodStop build the same
// texts by hand and must change along with this.
std::string CSimDevice::RecordingKey(const std::string& command, Zorvik::CPack& input) const {
    if (HasPrefix(command, "VOD_")) return "vod:" + std::to_string(WindowOf(input));
    return "live:" + input.GetFieldValue("HostID", 1) + "/" + input.GetFieldValue("ChannelID", 1);
}

// Records to a local file or, with RecordType 2, only marks the stream as recording on the server.
// In that case no file is made and nothing enters recordings_. The outcome is reported either way.
int32_t CSimDevice::Record(const std::string& command, Zorvik::CPack& input) {
    const bool toServer = IntField(input, "RecordType", 1) == 2;
    std::shared_ptr<CSimStream> stream;
    if (HasPrefix(command, "VOD_")) {
        stream = WindowStream(input);
    } else {
        auto streams = LiveStreams(input);
        // All panes of a channel show the same source, so the first one stands for the channel.
        if (!streams.empty()) stream = streams.front();
    }
    std::string error, path;
    bool ok = stream != nullptr;
    if (!stream) error = "not playing";
    const std::string key = RecordingKey(command, input);
    if (ok && !toServer) {
        const std::string asked = input.GetFieldValue("FilePath", 1);
        path = asked.empty() ? std::string() : TargetPath(asked, stream->Source(), ".mrs");
        ok = !path.empty() && MakeParent(path, error);
        if (path.empty()) error = "no FilePath";
        auto recording = std::make_unique<CSimRecording>(stream, path);
        // Start is tried only if the path and its folder are ready, so an earlier error text is
        // kept.
        ok = ok && recording->Start(error);
        if (ok) {
            // The earlier recording under this key is finished only once the new one has started,
            // so a failed start leaves it running. StopRecording takes lock_ itself and therefore
            // has to come before the guard.
            StopRecording(key);
            std::lock_guard lock(lock_);
            recordings_[key] = std::move(recording);
        }
    }
    if (ok) stream->Set(SimSwitch::Record, true);
    Zorvik::CPack report;
    report.SetFunNo(command);
    report.SetErrNo(ok ? "1" : "0");
    report.SetErrMsg(error);
    report.AddFieldValue("Result", 1, ok ? "1" : "0");
    report.AddFieldValue("RecordType", 1, toServer ? "2" : "1");
    report.AddFieldValue("FileName", 1, path);
    report.AddFieldValue("HostID", 1, input.GetFieldValue("HostID", 1));
    report.AddFieldValue("ChannelID", 1, input.GetFieldValue("ChannelID", 1));
    Report(report);
    return ok ? 1 : 0;
}

// Ends a recording as a side effect of another command, so nothing is reported. An unknown key is
// simply ignored.
void CSimDevice::StopRecording(const std::string& key) {
    std::unique_ptr<CSimRecording> recording;
    {
        std::lock_guard lock(lock_);
        auto it = recordings_.find(key);
        if (it == recordings_.end()) return;
        // Moved out under the lock and finished outside it, so writing the end of the file blocks
        // no other command.
        recording = std::move(it->second);
        recordings_.erase(it);
    }
    std::string error;
    recording->Finish(error);
}

int32_t CSimDevice::StopRecord(const std::string& command, Zorvik::CPack& input) {
    const std::string key = RecordingKey(command, input);
    std::unique_ptr<CSimRecording> recording;
    {
        std::lock_guard lock(lock_);
        auto it = recordings_.find(key);
        if (it != recordings_.end()) {
            recording = std::move(it->second);
            recordings_.erase(it);
        }
    }
    std::string error;
    // Having nothing to finish counts as success: a server recording has no entry in recordings_,
    // only its mark on the stream. The reported FileName is empty then.
    const bool ok = !recording || recording->Finish(error);
    auto streams =
        HasPrefix(command, "VOD_") ? std::vector<std::shared_ptr<CSimStream>>{WindowStream(input)} : LiveStreams(input);
    // Record marks a single pane, but whichever pane that was, clearing them all removes the mark.
    for (const auto& stream : streams)
        if (stream) stream->Set(SimSwitch::Record, false);
    Zorvik::CPack report;
    report.SetFunNo(command);
    report.SetErrNo(ok ? "1" : "0");
    report.SetErrMsg(error);
    report.AddFieldValue("Result", 1, ok ? "1" : "0");
    report.AddFieldValue("FileName", 1, recording ? recording->FileName() : "");
    report.AddFieldValue("HostID", 1, input.GetFieldValue("HostID", 1));
    report.AddFieldValue("ChannelID", 1, input.GetFieldValue("ChannelID", 1));
    Report(report);
    return ok ? 1 : 0;
}

int32_t CSimDevice::AddRecordTask(const std::string&, Zorvik::CPack& input) {
    std::string text;
    input.GetText(text);
    std::lock_guard lock(lock_);
    // Each call replaces the task text kept before.
    recordTasks_ = text;
    return 1;
}

// ---- Playback ----

std::string CSimDevice::Recorder(Zorvik::CPack& input) const {
    // The address names the recorder in the store, or the host id if there is none. FindFile,
    // VodPlay and Download all use this, so a file found by a search is looked up under the same
    // name later.
    const std::string ip = input.GetFieldValue("HostIP", 1);
    return ip.empty() ? input.GetFieldValue("HostID", 1) : ip;
}

// Opens a playback once start and length are known. The length comes from the file itself where
// possible, else from the times in the command. If either remains unknown, the command is refused
// with a report and the window keeps what it shows.
int32_t CSimDevice::VodPlay(const std::string& command, Zorvik::CPack& input) {
    SimStreamSource source = SourceOf(input);
    // Playback uses the main stream's picture, whatever code type the command carries.
    source.codeType = 0;
    const std::string name = input.GetFieldValue("FileName", 1);
    std::optional<std::time_t> start = ParseTime(input.GetFieldValue("StartTime", 1));
    std::optional<std::time_t> end = ParseTime(input.GetFieldValue("EndTime", 1));
    int64_t durationMs = 0;
    if (StoredLocation(input)) {
        std::optional<SimRecordFile> file = store_ ? store_->Resolve(Recorder(input), name) : std::nullopt;
        if (file) {
            // The stored file's own start replaces the StartTime of the command.
            start = file->start;
            durationMs = CSimLocalDisk::StreamFileMs(file->path);
        }
    } else if (fs::path(name).is_absolute() && fs::is_regular_file(name)) {
        durationMs = CSimLocalDisk::StreamFileMs(name);
    }
    // Used only if the file gave no length. From 10:00:00 to 10:00:06 makes 6000 ms; an end at or
    // before the start gives none.
    if (durationMs <= 0 && start && end && *end > *start) durationMs = int64_t{*end - *start} * 1000;
    if (!start || durationMs <= 0) {
        ReportResult(command, input, false, "no such recording");
        return 0;
    }
    int64_t startMs = 0;
    // A PlayStartTime four seconds after the start gives 4000 ms. An earlier one plays from the
    // beginning, and one beyond the end is clamped by Playback.
    if (auto from = ParseTime(input.GetFieldValue("PlayStartTime", 1)); from && *from > *start)
        startMs = int64_t{*from - *start} * 1000;
    screen_.Show(CSimStream::Playback(source, *start, durationMs, startMs));
    {
        std::lock_guard lock(lock_);
        // No percentage equals -1, so the next tick reports the position even if it is 0.
        lastPosition_[source.window] = -1;
    }
    ReportResult(command, input, true);
    return 1;
}

int32_t CSimDevice::VodStop(const std::string&, Zorvik::CPack& input) {
    const int64_t window = WindowOf(input);
    // Finished while the stream is still on the screen; the key is the one RecordingKey makes for
    // a window.
    StopRecording("vod:" + std::to_string(window));
    screen_.Hide(window);
    std::lock_guard lock(lock_);
    lastPosition_.erase(window);
    return 1;
}

int32_t CSimDevice::VodSpeed(const std::string&, Zorvik::CPack& input) {
    std::shared_ptr<CSimStream> stream = WindowStream(input);
    // Speed and position belong to recordings, so a live pane is refused.
    if (!stream || stream->GetKind() != CSimStream::Kind::Playback) return 0;
    stream->SetSpeed(IntField(input, "Speed"), Clock::now());
    return 1;
}

int32_t CSimDevice::VodSeek(const std::string&, Zorvik::CPack& input) {
    std::shared_ptr<CSimStream> stream = WindowStream(input);
    if (!stream || stream->GetKind() != CSimStream::Kind::Playback) return 0;
    stream->SeekPercent(IntField(input, "Postion"), Clock::now());
    std::lock_guard lock(lock_);
    // Makes the next tick report the position even if the seek ended on the percentage told last.
    lastPosition_[stream->Source().window] = -1;
    return 1;
}

// Sends no position itself: it forgets the one told last, and the next tick of ReportStreams then
// reports the current one.
int32_t CSimDevice::VodPosition(const std::string&, Zorvik::CPack& input) {
    std::shared_ptr<CSimStream> stream = WindowStream(input);
    if (!stream || stream->GetKind() != CSimStream::Kind::Playback) return 0;
    std::lock_guard lock(lock_);
    lastPosition_[stream->Source().window] = -1;
    changed_.notify_all();
    return 1;
}

void CSimDevice::PostJob(Zorvik::CPack& input, std::function<void(Zorvik::CPack& asked)> job) {
    // The body goes as text: the caller's pack is gone when the job runs.
    std::string text;
    input.GetText(text);
    // The closure owns its copies of the text and the job, so nothing in it points back to the
    // caller's stack.
    worker_.Post([text, job = std::move(job)] {
        Zorvik::CPack asked;
        asked.LoadFromText(text);
        job(asked);
    });
}

// The return value only says that the search was queued. Rows, success and error text come in the
// report.
int32_t CSimDevice::FindFile(const std::string&, Zorvik::CPack& input) {
    PostJob(input, [this](Zorvik::CPack& asked) {
        Zorvik::CPack report;
        report.SetFunNo("VOD_FindFile");
        const int location = IntField(asked, "FileLocation");
        // A missing FileType reads as 0 and so means recordings.
        const bool recordings = IntField(asked, "FileType") == 0;
        std::string error;
        // A combination that no branch below handles, such as pictures on a recorder, is a
        // successful search with no rows.
        bool ok = true;
        int row = 0;
        if (location == kLocalDisk) {
            for (const SimLocalFile& file : CSimLocalDisk::Find(LocalSearchOf(asked)))
                AddLocalFile(report, ++row, file, asked);
        } else if (location == kRecordingServer && !HasServer(asked.GetFieldValue("VODSvrID", 1))) {
            // A server search without a server fails with a message instead of looking like an
            // empty result.
            ok = false;
            error = "没有绑定点播服务器";
        } else if (store_ && recordings && (location == kRecorder || location == kRecordingServer)) {
            // Recorders and recording servers hold recordings only.
            std::vector<SimRecordFile> found;
            ok = store_->Find(Recorder(asked), SearchOf(asked), found, error);
            for (const SimRecordFile& file : found) AddFoundFile(report, ++row, file, asked, location);
        }
        report.SetErrNo(ok ? "1" : "0");
        report.SetErrMsg(error);
        Report(report);
    });
    return 1;
}

int32_t CSimDevice::DeleteImage(const std::string& command, Zorvik::CPack& input) {
    std::string error;
    // For a location other than the local disk, DeletePicture is not even called. A refusal goes
    // to the journal and the return value, with no report.
    const bool ok = IntField(input, "FileLocation") == kLocalDisk &&
                    CSimLocalDisk::DeletePicture(input.GetFieldValue("FileName", 1), error);
    if (!ok) Journal("Refused " + command + ": " + (error.empty() ? "not on the local disk" : error));
    return ok ? 1 : 0;
}

// Sends one progress report. Success at 20, 40, 60 and 80 means under way and at 100 complete; a
// failure has Result 0 and position 0.
void CSimDevice::SendDownload(const std::string& fileName, const std::string& localName, int position, bool ok,
                              const std::string& error) {
    Zorvik::CPack report;
    report.SetFunNo("VOD_Download");
    report.SetErrNo(ok ? "1" : "0");
    report.AddFieldValue("FileName", 1, fileName);
    report.AddFieldValue("FileType", 1, "0");
    report.AddFieldValue("Result", 1, ok ? "1" : "0");
    report.AddFieldValue("DownloadPos", 1, std::to_string(position));
    report.AddFieldValue("ErrorMsg", 1, error);
    report.AddFieldValue("LocalFileName", 1, localName);
    Report(report);
}

// Checks source and folder at once, so a bad request returns 0 together with a failure report. The
// copying itself is done on the worker, with progress reports.
int32_t CSimDevice::Download(const std::string&, Zorvik::CPack& input) {
    const std::string name = input.GetFieldValue("FileName", 1);
    const std::string folder = input.GetFieldValue("FilePath", 1);
    std::string source;
    if (StoredLocation(input)) {
        if (auto file = store_ ? store_->Resolve(Recorder(input), name) : std::nullopt) source = file->path;
    } else if (fs::path(name).is_absolute() && fs::is_regular_file(name)) {
        source = name;
    }
    // A missing source is named first if both are missing.
    if (source.empty() || folder.empty()) {
        SendDownload(name, "", 0, false, source.empty() ? "文件不存在" : "没有下载目录");
        return 0;
    }
    const std::string target = folder + "/" + fs::path(source).filename().string();
    worker_.Post([this, name, source, target] {
        std::string error;
        std::ifstream in(source, std::ios::binary);
        std::error_code fsError;
        const uint64_t size = fs::file_size(source, fsError);
        bool ok = in && !fsError && MakeParent(target, error);
        std::ofstream out;
        // Written under a temporary name, so the target name appears only when the file is
        // complete.
        if (ok) out.open(target + ".part", std::ios::binary | std::ios::trunc);
        ok = ok && out.is_open();
        // Each step copies its share in bounded pieces, however large the file.
        std::vector<char> buffer(256 * 1024);
        uint64_t copied = 0;
        for (int step = 1; ok && step <= kDownloadSteps && !worker_.Stopping(); ++step) {
            // The last step has no limit and runs to the end of the file, whatever the division
            // dropped. For 1003 bytes the steps end at 200, 401, 601 and 802, and the fifth takes
            // the rest.
            const uint64_t until = step == kDownloadSteps ? UINT64_MAX : size * step / kDownloadSteps;
            while (ok && copied < until && in) {
                const uint64_t want = std::min<uint64_t>(buffer.size(), until - copied);
                // The final read usually comes up short and puts the stream in a failed state,
                // which ends the loop. gcount still gives the bytes that arrived, so they are
                // written.
                in.read(buffer.data(), static_cast<std::streamsize>(want));
                out.write(buffer.data(), in.gcount());
                copied += static_cast<uint64_t>(in.gcount());
                ok = static_cast<bool>(out);
            }
            if (ok && step < kDownloadSteps) {
                SendDownload(name, target, step * 100 / kDownloadSteps, true, "");
                std::this_thread::sleep_for(kDownloadStep);
            }
        }
        // Closing flushes the last buffered bytes and records a failure in the stream, so the test
        // below has to come after it.
        out.close();
        // A stop in mid-copy counts as a failure, so a partial file is not given its final name.
        ok = ok && out && !worker_.Stopping();
        // Both names are in the same folder, and an existing file of the target name is replaced.
        if (ok) fs::rename(target + ".part", target, fsError);
        if (!ok || fsError) {
            fs::remove(target + ".part", fsError);
            if (error.empty()) error = "写入失败: " + target;
            SendDownload(name, target, 0, false, error);
            return;
        }
        SendDownload(name, target, 100, true, "");
    });
    return 1;
}

// Makes up to ten stills spread evenly over a period and reports one row for each. They are drawn
// from the source and the time alone, so no recording is opened.
int32_t CSimDevice::QuickPicture(const std::string&, Zorvik::CPack& input) {
    PostJob(input, [this](Zorvik::CPack& asked) {
        const std::time_t from = ParseTime(asked.GetFieldValue("StartTime", 1)).value_or(0);
        // Without an end, every picture shows the start.
        const std::time_t to = ParseTime(asked.GetFieldValue("EndTime", 1)).value_or(from);
        const int count = std::clamp(IntField(asked, "PictureNum", 1), 1, 10);
        const std::string folder = asked.GetFieldValue("LocalFilePath", 1);
        SimStreamSource source = SourceOf(asked);
        Zorvik::CPack report;
        report.SetFunNo("VOD_QuickPicture");
        std::string error;
        bool ok = !folder.empty() && from > 0;
        if (!ok) error = folder.empty() ? "no LocalFilePath" : "bad StartTime";
        int row = 0;
        for (int i = 0; ok && i < count; ++i) {
            // For 60 seconds and 4 pictures the moments are 0, 15, 30 and 45 seconds after the
            // start; the end itself is not shown.
            const std::time_t moment = from + (to - from) * i / count;
            char name[128];
            std::snprintf(name, sizeof name, "%s/%s_CH%02d_%s_Q%d.jpg", folder.c_str(),
                          CSimStore::FolderName(source.hostIp).c_str(), source.channelIndex,
                          CompactTime(moment).c_str(), i + 1);
            // A one-second playback that begins at the wanted moment and is paused straight away,
            // so its caption clock shows that moment. It is never put on the screen.
            std::shared_ptr<CSimStream> still = CSimStream::Playback(source, moment, 1000, 0);
            still->SetSpeed(2, Clock::now());
            RgbImage image = still->Render(Clock::now(), 352, 288);
            ok = MakeParent(name, error) && WriteJpeg(name, image, error);
            // Pictures already written keep their rows, so a failed report can still list files.
            if (!ok) break;
            ++row;
            // The fields of the recording are passed back as the client sent them, so it can tell
            // which recording a picture belongs to; only the image name and time are new.
            report.AddFieldValue("FileName", row, asked.GetFieldValue("FileName", 1));
            report.AddFieldValue("FileSize", row, asked.GetFieldValue("FileSize", 1));
            report.AddFieldValue("FileType", row, "0");
            report.AddFieldValue("HostID", row, asked.GetFieldValue("HostID", 1));
            report.AddFieldValue("ChannelID", row, asked.GetFieldValue("ChannelID", 1));
            report.AddFieldValue("Location", row, asked.GetFieldValue("FileLocation", 1));
            report.AddFieldValue("FileKind", row, asked.GetFieldValue("FileKind", 1));
            report.AddFieldValue("VODServerID", row, asked.GetFieldValue("VODSvrID", 1));
            report.AddFieldValue("StartTime", row, FormatTime(from));
            report.AddFieldValue("EndTime", row, FormatTime(to));
            report.AddFieldValue("OutStr", row, "");
            report.AddFieldValue("KeyStr", row, asked.GetFieldValue("KeyStr", 1));
            report.AddFieldValue("ImageFileName", row, name);
            report.AddFieldValue("ImageTime", row, FormatTime(moment));
        }
        report.SetErrNo(ok ? "1" : "0");
        report.SetErrMsg(error);
        Report(report);
    });
    return 1;
}

// ---- Configuration ----

int32_t CSimDevice::SearchHost(const std::string& command, Zorvik::CPack&) {
    // Sim.ini is read again for each search, so an edited host list works without a restart.
    Platform::IniFile settings;
    std::string folder;
    {
        std::lock_guard lock(lock_);
        folder = folder_;
    }
    settings.Load(folder + "/Sim.ini");
    // Recorders "address:channels" the search finds on the network.
    std::string hosts = settings.ReadString("Search", "Hosts", "192.168.1.64:4,192.168.1.65:8,192.168.1.66:16");
    Zorvik::CPack report;
    report.SetFunNo(command);
    report.SetErrNo("1");
    int row = 0;
    size_t start = 0;
    while (start <= hosts.size()) {
        size_t comma = hosts.find(',', start);
        std::string entry = hosts.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Past the last entry start becomes size + 1, which ends the loop; size itself would still
        // let one more round in.
        start = comma == std::string::npos ? hosts.size() + 1 : comma + 1;
        size_t colon = entry.find(':');
        // Without a colon substr takes the whole entry, and the channel count below falls back to
        // 4.
        std::string ip = entry.substr(0, colon);
        // Empty entries use up no row number: "a,,b" gives rows 1 and 2.
        if (ip.empty()) continue;
        ++row;
        char serial[32];
        // Row 1 becomes SIM0000001, so a serial number depends on the place in the list.
        std::snprintf(serial, sizeof serial, "SIM%07d", row);
        report.AddFieldValue("DeviceName", row, "模拟设备");
        report.AddFieldValue("DeviceIP", row, ip);
        report.AddFieldValue("DevicePort", row, "8000");
        report.AddFieldValue("ChannelNum", row, colon == std::string::npos ? "4" : entry.substr(colon + 1));
        report.AddFieldValue("SeriesNo", row, serial);
        report.AddFieldValue("WebPort", row, "80");
    }
    Report(report);
    return 1;
}

// Answers Config_ commands from one shared set of values. A Config_Set command stores its fields
// first; every command, reading or setting, is then answered with the device time and all values
// stored so far.
int32_t CSimDevice::Configure(const std::string& command, Zorvik::CPack& input) {
    // Fields that say which device or channel is meant. They are not settings, and storing them
    // would repeat them, login included, in every later answer.
    static const char* const kBlock[] = {"DeviceType",  "HostID",   "HostIP",    "HostPort",  "HostUser",    "HostPwd",
                                         "DevSerialNo", "DomainID", "IsActiove", "ChannelID", "ChannelIndex"};
    Zorvik::CPack report;
    report.SetFunNo(command);
    report.SetErrNo("1");
    report.AddFieldValue("Result", 1, "1");
    report.AddFieldValue("HostID", 1, input.GetFieldValue("HostID", 1));
    {
        std::lock_guard lock(lock_);
        // A time in the command sets the device's clock (time synchronisation).
        for (const char* name : {"Time", "DateTime", "SysTime", "SyncTime"}) {
            // The first of these fields that holds a readable time wins.
            if (auto when = ParseTime(input.GetFieldValue(name, 1))) {
                // Kept as a distance from this machine's clock, so the device time runs on by
                // itself. A time one hour ahead gives 3600 seconds.
                clockOffset_ = std::chrono::seconds(*when - std::time(nullptr));
                break;
            }
        }
        if (HasPrefix(command, "Config_Set")) {
            for (int i = 0; i < input.GetFieldCount(); ++i) {
                const std::string name = input.GetFieldName(i);
                if (std::find(std::begin(kBlock), std::end(kBlock), name) == std::end(kBlock))
                    params_[name] = input.GetFieldValue(name, 1);
            }
        }
        report.AddFieldValue("DeviceTime", 1, FormatTime(std::time(nullptr) + clockOffset_.count()));
        // Includes the volume and picture values set through SoundVolume and VideoEffect, as they
        // share params_.
        for (const auto& [name, value] : params_) report.AddFieldValue(name, 1, value);
    }
    Report(report);
    return 1;
}

// ---- Reports ----

void CSimDevice::ReportResult(const std::string& command, Zorvik::CPack& input, bool ok, const std::string& detail) {
    Zorvik::CPack report;
    report.SetFunNo(command);
    report.SetErrNo(ok ? "1" : "0");
    report.AddFieldValue("Result", 1, ok ? "1" : "0");
    report.AddFieldValue("PlayWnd", 1, input.GetFieldValue("PlayWnd", 1));
    report.AddFieldValue("HostID", 1, input.GetFieldValue("HostID", 1));
    report.AddFieldValue("ChannelID", 1, input.GetFieldValue("ChannelID", 1));
    report.AddFieldValue("Detail", 1, detail);
    Report(report);
}

// Queues a report for the client and returns without waiting for delivery. Any thread may call it,
// but not while holding lock_.
void CSimDevice::Report(Zorvik::CPack& body) {
    std::string text = TextOf(body);
    Journal("Report " + body.GetFunNo() + " " + body.GetErrNo());
    std::string gb = Platform::Utf8ToGb(text);
    {
        std::lock_guard lock(lock_);
        // Before Init and after DeInit there is no thread to deliver the text, so it is dropped.
        if (!running_) return;
        reports_.push_back(std::move(gb));
    }
    changed_.notify_all();
}

// Called by the report thread without the lock: the periodic reports of
// running streams, the bit rate of live ones and the position of playbacks.
void CSimDevice::ReportStreams() {
    const auto now = Clock::now();
    bool rateDue = false;
    {
        std::lock_guard lock(lock_);
        // Decided once for the whole pass, so all live streams report in the same tick.
        rateDue = now - lastRateBit_ >= kRateBitEvery;
        if (rateDue) lastRateBit_ = now;
    }
    for (const auto& stream : screen_.Streams()) {
        Zorvik::CPack report;
        if (stream->GetKind() == CSimStream::Kind::Live) {
            if (!rateDue) continue;
            RateBitReport(*stream, report);
        } else {
            const int position = stream->PositionPercent(now);
            {
                std::lock_guard lock(lock_);
                // A missing entry is created as 0, which would keep a playback at 0 percent
                // silent; this is why VodPlay puts -1 there first.
                int& last = lastPosition_[stream->Source().window];
                // The end is told once; a paused playback keeps quiet.
                if (position == last) continue;
                last = position;
            }
            report.SetFunNo("VOD_GetPostion");
            report.SetErrNo("1");
            report.AddFieldValue("PlayWnd", 1, std::to_string(stream->Source().window));
            report.AddFieldValue("Postion", 1, std::to_string(position));
        }
        Report(report);
    }
}

// The report thread: delivers queued reports in order and calls ReportStreams on each tick. It
// holds lock_ except while it waits, makes the periodic reports or runs the client's callback.
void CSimDevice::ReportLoop() {
    std::unique_lock lock(lock_);
    auto nextTick = Clock::now() + kPositionEvery;
    while (running_) {
        // Wakes early for a report or for DeInit, otherwise at the tick.
        changed_.wait_until(lock, nextTick, [this] { return !running_ || !reports_.empty(); });
        if (!running_) break;
        // Checked after every wake-up, so a steady flow of reports does not keep the periodic ones
        // from being made.
        if (Clock::now() >= nextTick) {
            // Counted from now, not from the missed tick, so a slow callback is not followed by a
            // burst of ticks.
            nextTick = Clock::now() + kPositionEvery;
            // ReportStreams and Report both take lock_.
            lock.unlock();
            ReportStreams();
            lock.lock();
        }
        // running_ is tested again for each report, because DeInit may have come while the lock
        // was released.
        while (running_ && !reports_.empty()) {
            // Moved out of the queue so that the text outlives the pop. The pointer given to the
            // client is valid only until its callback returns.
            std::string text = std::move(reports_.front());
            reports_.pop_front();
            auto callback = reinterpret_cast<KoviMessageCallBack>(callback_);
            // The client's callback runs without our lock: it may call back in.
            lock.unlock();
            if (callback) callback(text.c_str());
            lock.lock();
        }
    }
}

}  // namespace Plugins::Sim
