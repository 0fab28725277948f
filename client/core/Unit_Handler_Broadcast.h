#pragma once
// Voice broadcast to several recorders at once through the control: one
// start and stop per device kind, the recorders added and removed per kind.
// The control's results are not checked. GUI thread.

#include <string>
#include <vector>

namespace Client {

class TPublicInfo;
class TRemoteHost;

class TBroadcast {
public:
    explicit TBroadcast(TPublicInfo& info) : info_(info) {}

    void Start(int samplingRate, const std::vector<const TRemoteHost*>& hosts);
    void AddHosts(const std::vector<const TRemoteHost*>& hosts);
    void RemoveHosts(const std::vector<const TRemoteHost*>& hosts);
    void Stop();
    bool IsHostInBroadcast(const std::string& remoteHostId) const;
    bool Broadcasting() const { return broadcasting_; }

private:
    void SendHosts(const char* command, const std::vector<const TRemoteHost*>& hosts);

    TPublicInfo& info_;
    bool broadcasting_ = false;
    std::vector<std::string> hosts_;
};

}  // namespace Client
