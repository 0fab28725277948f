/*
 * Raises made-up alarms from a background thread and reports them to the service over TCP. Loop
 * waits out the interval, picks recorder, channel and kind from one running counter, hands the
 * alarm to Send and then tells the owner through raised_ whether it was delivered. The service
 * address, the recorder list and the running flag are shared under lock_, which is released during
 * network traffic and the callback.
 */
#include "plugins/sim/CSimAlarms.h"

#include "plugins/sim/SimTime.h"

#include "zorvik/base/Pack.h"
#include "zorvik/net/TCPClient.h"

#include <algorithm>
#include <ctime>

namespace Plugins::Sim {
namespace {

// Alarm kinds raised in turn: motion detection on a channel, then an input.
constexpr const char* kKinds[] = {"1", "4"};
constexpr int kSendLimitMs = 3000;

}  // namespace

// The interval is at least one second; with 0 the wait would return at once and the loop would
// spin.
CSimAlarms::CSimAlarms(int intervalSeconds, std::string productorId, Raised raised)
    : interval_(std::max(1, intervalSeconds)), productorId_(std::move(productorId)), raised_(std::move(raised)) {
    // Set before the thread starts, and in the body, when all members are constructed; otherwise
    // Loop could see false and end at once.
    running_ = true;
    thread_ = std::thread([this] { Loop(); });
}

CSimAlarms::~CSimAlarms() { Stop(); }

// Waits for an alarm being sent to finish. It must not be called from raised_, since the thread
// would then join itself. A second call finds nothing to join.
void CSimAlarms::Stop() {
    {
        std::lock_guard lock(lock_);
        running_ = false;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void CSimAlarms::SetService(const std::string& address, int port) {
    std::lock_guard lock(lock_);
    address_ = address;
    port_ = port;
}

void CSimAlarms::SetHosts(const std::string& text) {
    Zorvik::CPack pack;
    pack.LoadFromText(text);
    std::vector<Host> hosts;
    for (int row = 1; row <= pack.GetRecordCount(); ++row) {
        Host host;
        host.id = pack.GetFieldValue("RemoteHostID", row);
        host.ip = pack.GetFieldValue("LAN_IPAddress", row);
        // A missing or unreadable count becomes 1, which also keeps the remainder in Loop from
        // dividing by zero.
        host.channels = std::clamp(std::atoi(pack.GetFieldValue("ChannelCount", row).c_str()), 1, 64);
        if (!host.id.empty()) hosts.push_back(host);
    }
    // Parsing is done before the lock is taken, so Loop is held up only for the swap.
    std::lock_guard lock(lock_);
    hosts_ = std::move(hosts);
}

bool CSimAlarms::Send(const SimAlarm& alarm) {
    std::string address;
    int port = 0;
    {
        std::lock_guard lock(lock_);
        address = address_;
        port = port_;
    }
    if (address.empty() || port <= 0) return false;
    Zorvik::CTCPClient client;
    client.SetTimeLimit(kSendLimitMs);
    if (!client.Connect(address, port, kSendLimitMs)) return false;
    Zorvik::CPack pack;
    pack.SetFunNo("THeartBeat.AlarmMessage");
    // Loop has already advanced the counter, which tells apart alarms that fall in the same
    // second.
    pack.AddFieldValue("AlarmInfoID", 1, "SIM" + CompactTime(std::time(nullptr)) + std::to_string(counter_));
    pack.AddFieldValue("AlarmHostID", 1, alarm.hostId);
    pack.AddFieldValue("AlarmChannelIndex", 1, std::to_string(alarm.channel));
    pack.AddFieldValue("AlarmKind", 1, alarm.kind);
    pack.AddFieldValue("AlarmDateTime", 1, alarm.time);
    pack.AddFieldValue("AlarmStatus", 1, "0");
    pack.AddFieldValue("ProductorID", 1, productorId_);
    return client.Request(pack) == 1 && pack.GetErrNo() == "1";
}

void CSimAlarms::Loop() {
    std::unique_lock lock(lock_);
    while (running_) {
        changed_.wait_for(lock, std::chrono::seconds(interval_));
        if (!running_ || hosts_.empty()) continue;
        // A copy, because SetHosts may replace the list once the lock is released.
        const Host host = hosts_[counter_ % hosts_.size()];
        SimAlarm alarm;
        alarm.hostId = host.id;
        alarm.hostIp = host.ip;
        // The channel moves on after a full round of recorders: with two recorders of two
        // channels, counters 0 and 1 give channel 1, 2 and 3 give channel 2, and 4 starts again at
        // 1.
        alarm.channel = static_cast<int>(counter_ / hosts_.size() % host.channels) + 1;
        alarm.kind = kKinds[counter_ % 2];
        alarm.time = FormatTime(std::time(nullptr));
        ++counter_;
        lock.unlock();
        bool delivered = Send(alarm);
        raised_(alarm, delivered);
        lock.lock();
    }
}

}  // namespace Plugins::Sim
