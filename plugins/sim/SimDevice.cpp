#include "plugins/sim/SimDevice.h"

#include "control/PluginInterface.h"
#include "platform/TextCodec.h"
#include "zorvik/Pack.h"

namespace Plugins::Sim {
namespace {

std::string TextOf(Zorvik::CPack& pack) {
    std::string text;
    pack.GetText(text);
    return text;
}

struct Resolution {
    const char* id;
    const char* name;
};
constexpr Resolution kResolutions[] = {{"1", "QCIF"}, {"2", "CIF"}, {"3", "D1"}};

struct AlarmKind {
    const char* id;
    const char* name;
    const char* type;  // 0: an alarm of the recorder, else of one channel
};
// Ids and names as the service's device tables know them.
constexpr AlarmKind kAlarmKinds[] = {
    {"1", "移动侦测", "1"}, {"2", "视频丢失", "1"}, {"3", "视频遮挡", "1"}, {"4", "探头报警", "0"}};

bool HasPrefix(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

CSimDevice& CSimDevice::Instance() {
    static CSimDevice device;
    return device;
}

CSimDevice::~CSimDevice() { DeInit(); }

std::string CSimDevice::DeviceTypeText() {
    Zorvik::CPack pack;
    pack.AddFieldValue("VenderID", 1, "100");
    pack.AddFieldValue("VenderName", 1, "模拟设备厂商");
    pack.AddFieldValue("DeviceID", 1, "100");
    pack.AddFieldValue("DeviceName", 1, "模拟设备");
    pack.AddFieldValue("DeviceKey", 1, kDeviceKey);
    pack.AddFieldValue("DeviceVersion", 1, "1.0");
    pack.AddFieldValue("DefaultPort", 1, "8000");
    pack.AddFieldValue("DefaultUser", 1, "admin");
    pack.AddFieldValue("DefaultPwd", 1, "");
    return TextOf(pack);
}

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

int32_t CSimDevice::Init(const std::string& initText) {
    Zorvik::CPack pack;
    pack.LoadFromText(initText);
    std::lock_guard lock(lock_);
    folder_ = pack.GetFieldValue("Path", 1);
    if (running_) return 1;
    running_ = true;
    thread_ = std::thread([this] { ReportLoop(); });
    return 1;
}

void CSimDevice::DeInit() {
    {
        std::lock_guard lock(lock_);
        if (!running_) return;
        running_ = false;
        reports_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void CSimDevice::SetCallback(intptr_t value) {
    std::lock_guard lock(lock_);
    callback_ = value;
}

void CSimDevice::EnableService(int, const std::string& address, int port) {
    std::lock_guard lock(lock_);
    serviceAddress_ = address;
    servicePort_ = port;
}

void CSimDevice::AddHostList(int, const std::string& text) {
    Zorvik::CPack pack;
    pack.LoadFromText(text);
    int count = pack.GetRecordCount();
    std::lock_guard lock(lock_);
    hostCount_ = count;
}

int32_t CSimDevice::Command(const std::string& command, const std::string& input) {
    Zorvik::CPack body;
    body.LoadFromText(input);
    if (command == "RTV_Play")
        ReportPlay(body);
    else if (command == "RTV_GetRateBit")
        ReportRateBit(body);
    else if (command == "RTV_Picture")
        ReportPicture(body);
    else if (command == "VOD_FindFile")
        ReportFoundFiles(body);
    else if (command == "Config_SearchHost")
        ReportFoundDevices();
    else if (command == "RTV_AddRecordTask") {
        std::lock_guard lock(lock_);
        recordTasks_ = input;
    } else if (!HasPrefix(command, "RTV_") && !HasPrefix(command, "VOD_") && !HasPrefix(command, "Config_") &&
               !HasPrefix(command, "Image_") && !HasPrefix(command, "Message_"))
        return 0;
    return 1;
}

void CSimDevice::ReportPlay(Zorvik::CPack& input) {
    Zorvik::CPack report;
    report.SetFunNo("RTV_Play");
    report.SetErrNo("1");
    report.AddFieldValue("iRet", 1, "1");
    report.AddFieldValue("PlayWnd", 1, input.GetFieldValue("PlayWnd", 1));
    Report(report);
}

void CSimDevice::ReportRateBit(Zorvik::CPack& input) {
    Zorvik::CPack report;
    report.SetFunNo("RTV_GetRateBit");
    report.SetErrNo("1");
    report.AddFieldValue("Result", 1, "1");
    report.AddFieldValue("PlayWnd", 1, input.GetFieldValue("PlayWnd", 1));
    report.AddFieldValue("RateBit", 1, "512 kbps");
    report.AddFieldValue("Resolution", 1, "CIF");
    report.AddFieldValue("Bright", 1, "128");
    report.AddFieldValue("Contrast", 1, "128");
    report.AddFieldValue("Saturation", 1, "128");
    report.AddFieldValue("Hue", 1, "128");
    report.AddFieldValue("Volume", 1, "50");
    Report(report);
}

void CSimDevice::ReportPicture(Zorvik::CPack& input) {
    Zorvik::CPack report;
    report.SetFunNo("RTV_Picture");
    report.SetErrNo("1");
    report.AddFieldValue("Result", 1, "1");
    report.AddFieldValue("FileName", 1, input.GetFieldValue("FilePath", 1));
    Report(report);
}

void CSimDevice::ReportFoundFiles(Zorvik::CPack& input) {
    // One recording covering the asked range.
    std::string start = input.GetFieldValue("StartTime", 1);
    std::string end = input.GetFieldValue("EndTime", 1);
    std::string host = input.GetFieldValue("HostID", 1);
    std::string channel = input.GetFieldValue("ChannelID", 1);
    Zorvik::CPack report;
    report.SetFunNo("VOD_FindFile");
    report.SetErrNo("1");
    report.AddFieldValue("FileName", 1, "sim_" + host + "_" + input.GetFieldValue("ChannelIndex", 1) + ".mrs");
    report.AddFieldValue("FileSize", 1, "1048576");
    report.AddFieldValue("FileType", 1, input.GetFieldValue("FileType", 1));
    report.AddFieldValue("HostID", 1, host);
    report.AddFieldValue("ChannelID", 1, channel);
    report.AddFieldValue("Location", 1, input.GetFieldValue("FileLocation", 1));
    report.AddFieldValue("FileKind", 1, input.GetFieldValue("FileKind", 1));
    report.AddFieldValue("VODServerID", 1, input.GetFieldValue("VODSvrID", 1));
    report.AddFieldValue("StartTime", 1, start);
    report.AddFieldValue("EndTime", 1, end);
    report.AddFieldValue("OutStr", 1, "");
    report.AddFieldValue("KeyStr", 1, "");
    Report(report);
}

void CSimDevice::ReportFoundDevices() {
    Zorvik::CPack report;
    report.SetFunNo("Config_SearchHost");
    report.SetErrNo("1");
    report.AddFieldValue("DeviceName", 1, "模拟设备");
    report.AddFieldValue("DeviceIP", 1, "127.0.0.1");
    report.AddFieldValue("DevicePort", 1, "8000");
    report.AddFieldValue("ChannelNum", 1, "4");
    report.AddFieldValue("SeriesNo", 1, "SIM0000001");
    report.AddFieldValue("WebPort", 1, "80");
    Report(report);
}

void CSimDevice::Report(Zorvik::CPack& body) {
    std::string gb = Platform::Utf8ToGb(TextOf(body));
    {
        std::lock_guard lock(lock_);
        if (!running_) return;
        reports_.push_back(std::move(gb));
    }
    changed_.notify_all();
}

void CSimDevice::ReportLoop() {
    std::unique_lock lock(lock_);
    while (running_) {
        changed_.wait(lock, [this] { return !running_ || !reports_.empty(); });
        while (running_ && !reports_.empty()) {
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
