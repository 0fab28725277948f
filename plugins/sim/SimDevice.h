#pragma once
// The simulated device behind Kovi_Sim.so: a stand-in recorder kind for
// tests and demos. It accepts the usual commands at once and reports their
// results later, from its own thread, through the client's callback, as a
// real device plug-in does.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace Zorvik {
class CPack;
}

namespace Plugins::Sim {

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
    // Any thread: stops the report thread; reports still queued are dropped.
    void DeInit();
    void SetCallback(intptr_t value);
    // Any thread: 1 when the command was accepted, 0 when unknown.
    int32_t Command(const std::string& command, const std::string& input);
    void EnableService(int index, const std::string& address, int port);
    void AddHostList(int kind, const std::string& text);

private:
    CSimDevice() = default;
    ~CSimDevice();
    // Queues one report (a message body) for the report thread.
    void Report(Zorvik::CPack& body);
    void ReportLoop();
    void ReportPlay(Zorvik::CPack& input);
    void ReportRateBit(Zorvik::CPack& input);
    void ReportPicture(Zorvik::CPack& input);
    void ReportFoundFiles(Zorvik::CPack& input);
    void ReportFoundDevices();

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::string> reports_;  // GB2312 texts
    std::thread thread_;
    bool running_ = false;
    intptr_t callback_ = 0;
    std::string folder_;
    std::string serviceAddress_;
    int servicePort_ = 0;
    int hostCount_ = 0;
    std::string recordTasks_;
};

}  // namespace Plugins::Sim
