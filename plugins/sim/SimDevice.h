#pragma once
// The simulated device behind Kovi_Sim.so: a stand-in recorder kind for
// tests and demos that behaves like a small real recorder. It draws live and
// played-back pictures into the client's windows, takes snapshots, records,
// holds a day of recordings per channel that it searches, plays, downloads
// and takes quick pictures from, finds recorders on the network, and raises
// alarms when its settings ask for them. Commands return at once; results
// are reported later from its own threads through the client's callback.

#include "plugins/sim/CSimScreen.h"
#include "plugins/sim/CSimStore.h"
#include "plugins/sim/CSimWorker.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Zorvik {
class CPack;
}

namespace Plugins::Sim {

class CSimAlarms;
class CSimRecording;

class CSimDevice {
public:
    static constexpr const char* kDeviceKey = "SIM";

    // The one device of the library.
    static CSimDevice& Instance();

    // Texts the control reads at load time (UTF-8 message bodies).
    static std::string DeviceTypeText();
    static std::string ResolutionText();
    static std::string AlarmKindText();
    // Any thread.
    std::string ServerInfoText() const;

    // Any thread. 1 when the device started its report thread.
    int32_t Init(const std::string& initText);
    // Any thread: stops drawing, recording, the slow work and the report
    // thread; reports still queued are dropped.
    void DeInit();
    void SetCallback(intptr_t value);
    // Any thread: 1 when the command was accepted, 0 when unknown or refused.
    int32_t Command(const std::string& command, const std::string& input);
    void EnableService(int index, const std::string& address, int port);
    void AddHostList(int kind, const std::string& text);

private:
    CSimDevice();
    ~CSimDevice();

    using Handler = int32_t (CSimDevice::*)(const std::string& command, Zorvik::CPack& input);
    static const std::map<std::string, Handler>& Handlers();

    // Live view
    int32_t LivePlay(const std::string&, Zorvik::CPack& input);
    int32_t LiveStop(const std::string&, Zorvik::CPack& input);
    int32_t RateBit(const std::string&, Zorvik::CPack& input);
    int32_t Picture(const std::string& command, Zorvik::CPack& input);
    int32_t SetResolution(const std::string& command, Zorvik::CPack& input);
    int32_t Ptz(const std::string& command, Zorvik::CPack& input);
    int32_t Switch(const std::string& command, Zorvik::CPack& input);
    int32_t SoundVolume(const std::string& command, Zorvik::CPack& input);
    int32_t VideoEffect(const std::string& command, Zorvik::CPack& input);
    int32_t Record(const std::string& command, Zorvik::CPack& input);
    int32_t StopRecord(const std::string& command, Zorvik::CPack& input);
    int32_t AddRecordTask(const std::string& command, Zorvik::CPack& input);
    // Playback
    int32_t VodPlay(const std::string& command, Zorvik::CPack& input);
    int32_t VodStop(const std::string& command, Zorvik::CPack& input);
    int32_t VodSpeed(const std::string& command, Zorvik::CPack& input);
    int32_t VodSeek(const std::string& command, Zorvik::CPack& input);
    int32_t VodPosition(const std::string& command, Zorvik::CPack& input);
    int32_t FindFile(const std::string& command, Zorvik::CPack& input);
    int32_t Download(const std::string& command, Zorvik::CPack& input);
    int32_t QuickPicture(const std::string& command, Zorvik::CPack& input);
    int32_t DeleteImage(const std::string& command, Zorvik::CPack& input);
    // Configuration
    int32_t SearchHost(const std::string& command, Zorvik::CPack& input);
    int32_t Configure(const std::string& command, Zorvik::CPack& input);

    // Live streams by the recorder and channel the short commands name.
    std::vector<std::shared_ptr<CSimStream>> LiveStreams(Zorvik::CPack& input) const;
    std::shared_ptr<CSimStream> WindowStream(Zorvik::CPack& input) const;
    std::string RecordingKey(const std::string& command, Zorvik::CPack& input) const;
    void StopRecording(const std::string& key);
    std::string Recorder(Zorvik::CPack& input) const;

    // Runs job on the worker with a copy of the command's body.
    void PostJob(Zorvik::CPack& input, std::function<void(Zorvik::CPack& asked)> job);
    void SendDownload(const std::string& fileName, const std::string& localName, int position, bool ok,
                      const std::string& error);
    void ReportResult(const std::string& command, Zorvik::CPack& input, bool ok, const std::string& detail = "");
    // Queues one report (a message body) for the report thread.
    void Report(Zorvik::CPack& body);
    void ReportLoop();
    void ReportStreams();
    void RateBitReport(const CSimStream& stream, Zorvik::CPack& report) const;

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::string> reports_;  // GB2312 texts
    std::thread thread_;
    bool running_ = false;
    intptr_t callback_ = 0;
    std::string folder_;
    std::string serviceAddress_;
    int servicePort_ = 0;
    std::string recordTasks_;
    std::chrono::seconds clockOffset_{0};
    std::map<std::string, std::string> params_;
    std::map<std::string, std::unique_ptr<CSimRecording>> recordings_;
    std::map<int64_t, int> lastPosition_;
    std::chrono::steady_clock::time_point lastRateBit_;

    CSimScreen screen_;
    CSimWorker worker_;
    std::unique_ptr<CSimStore> store_;
    std::unique_ptr<CSimAlarms> alarms_;
};

}  // namespace Plugins::Sim
