#pragma once
// Alarms of the simulated recorders: when the settings give an interval, a
// thread raises a motion or an input alarm on the next recorder of the
// service's list every interval and reports it to the service as a server
// program reports its devices' alarms.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Plugins::Sim {

struct SimAlarm {
    std::string hostId;
    std::string hostIp;
    int channel = 0;
    std::string kind;  // alarm kind id
    std::string time;
};

class CSimAlarms {
public:
    using Raised = std::function<void(const SimAlarm& alarm, bool delivered)>;

    CSimAlarms(int intervalSeconds, std::string productorId, Raised raised);
    ~CSimAlarms();
    CSimAlarms(const CSimAlarms&) = delete;
    CSimAlarms& operator=(const CSimAlarms&) = delete;

    // Any thread.
    void SetService(const std::string& address, int port);
    // Any thread: the recorder list of the service (a message body).
    void SetHosts(const std::string& text);
    // Any thread.
    void Stop();

private:
    struct Host {
        std::string id;
        std::string ip;
        int channels = 1;
    };
    void Loop();
    bool Send(const SimAlarm& alarm);

    const int interval_;
    const std::string productorId_;
    const Raised raised_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::thread thread_;
    bool running_ = false;
    std::string address_;
    int port_ = 0;
    std::vector<Host> hosts_;
    unsigned counter_ = 0;
};

}  // namespace Plugins::Sim
