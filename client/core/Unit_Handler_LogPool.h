#pragma once
// Collects the operator's live-view and playback actions and sends them to
// the service once a second in one "TLog.Add_RealVideoPlayLog" request.
// Entries whose request fails are lost.
//
// Add: any thread. Flush: the pool's thread (tests call it directly).

#include "client/core/Unit_Handler_ClientThread.h"
#include "client/lib/ZorvikLock.h"

#include <string>
#include <vector>

namespace Client {

class TPublicInfo;

struct TLogObject {
    std::string OperateDatetime;
    std::string RemoteHostID;
    std::string ChannelID;
    std::string Context;
    int Kind = 0;
};

class TLogPool : public TClientThread {
public:
    explicit TLogPool(TPublicInfo& info) : TClientThread(1000), info_(info) {}
    ~TLogPool() override { Stop(); }

    void Add(const std::string& remoteHostId, const std::string& channelId, int kind, const std::string& context);
    // Sends what is queued now; entries added meanwhile wait for the next round.
    void Flush();
    size_t Pending();

protected:
    void Step() override { Flush(); }

private:
    TPublicInfo& info_;
    Lib::TZorvikLock queueLock_;
    std::vector<TLogObject> entries_;
};

}  // namespace Client
