#pragma once
// Video channels of the recorders, mirrored from the service.

#include "client/lib/ZorvikPack.h"
#include "client/model/Unit_Resource_List.h"

#include <string>
#include <vector>

namespace Client {

class TResourceHost;

class TRemoteChannel {
public:
    std::string ChannelID;
    std::string ChannelName;
    std::string BranchID;
    std::string RemoteHostID;
    int ChannelIndex = 0;
    std::string IdentifyCode;
    std::string Comment;
    int WorkState = 0;
    std::string CreateDate;
    int IsLocked = 0;
    int IsHaveCradleHead = 0;
    std::string RemoteHostName;
    bool Seen = false;
    int PlayCount = 0;
    bool AlarmEnabled = true;

    void AssignColumns(const TRemoteChannel& other);
};

class TRemoteChannelList : public TResourceList<TRemoteChannel> {
public:
    explicit TRemoteChannelList(TResourceHost& info) : info_(info) {}

    TRemoteChannel* FindByID(const std::string& id);
    TRemoteChannel* FindByHostIndex(const std::string& hostId, int channelIndex);
    int Retrieve();
    // Asks for every channel; true with the answer in pack. Takes no lock.
    bool SendRetrieve(Lib::TZorvikPack& pack);
    // Applies that answer; locks the recorder list, then this one.
    void MergeRetrieved(Lib::TZorvikPack& pack);
    int Add(TRemoteChannel* channel);
    int Update(const TRemoteChannel& channel);
    int Remove(const std::vector<TRemoteChannel*>& channels);
    int SetIsLocked(TRemoteChannel* channel, int isLocked);

private:
    TResourceHost& info_;
};

}  // namespace Client
