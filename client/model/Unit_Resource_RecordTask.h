#pragma once
// The recording week schedule of each channel: for each weekday the
// recording template in force. StoreType 0 is the recorders' own plan,
// 1 the recording servers' plan; a task is keyed by (ChannelID, StoreType).

#include "client/model/Unit_Resource_List.h"

#include <array>
#include <string>

namespace Client {

class TResourceHost;

class TRecordTask {
public:
    std::string ChannelID;
    std::string Time_Monday, Time_Tuesday, Time_Wednesday, Time_Thursday, Time_Friday, Time_Saturday, Time_Sunday;
    int StoreType = 0;
    bool Seen = false;

    std::array<std::string, 7> Days() const {
        return {Time_Monday, Time_Tuesday, Time_Wednesday, Time_Thursday, Time_Friday, Time_Saturday, Time_Sunday};
    }
};

class TRecordTaskList : public TResourceList<TRecordTask> {
public:
    // A list that only holds tasks to send needs no service.
    TRecordTaskList() = default;
    explicit TRecordTaskList(TResourceHost& info) : info_(&info) {}

    TRecordTask* Find(const std::string& channelId, int storeType);
    int Retrieve();
    // Sends every task of tasks with StoreType storeType; tasks stay with the caller.
    int UpdateItems(TRecordTaskList& tasks, int storeType);

private:
    TResourceHost* info_ = nullptr;
};

}  // namespace Client
