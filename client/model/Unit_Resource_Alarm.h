#pragma once
// Alarm records: the queue the alarm receiver fills and the alarm actor
// empties (ProcessState 0 new, 1 taken, 2 done). Every queue operation takes
// the list's lock; any thread.

#include "client/model/Unit_Resource_List.h"
#include "client/model/Unit_Resource_Paging.h"

#include <string>
#include <vector>

namespace Client {

class TResourceHost;

class TAlarmObject {
public:
    // The handling state in the service's alarm log (Status), as stored and sent.
    enum HandlingStatus { NotDealt = 0, FalseAlarm = 1, Dealt = 2 };
    // How a dealt alarm reads: "处理" (the verb, as on the deal button) on
    // the alarm strip and after dealing, "已处理" in the rows of a search.
    enum StatusWords { DealWords, SearchWords };

    // "未处理", "误报" or the words' text for a dealt alarm; empty for
    // another status.
    static std::string StatusText(int status, StatusWords words = DealWords);

    std::string AlarmInfoID;
    std::string AlarmDateTime;
    std::string AlarmKind;
    std::string AlarmContext;
    int ProcessState = 0;
    std::string RemoteHostID;
    int ChannelIndex = 0;
    int Status = 0;
    std::string DealMan;
    std::string Comment;
};

class TAlarmList : public TResourceList<TAlarmObject> {
public:
    static constexpr int kPageSize = 200;

    TAlarmList() = default;
    // A list that also talks to the service (the alarm log, handling states).
    explicit TAlarmList(TResourceHost& info) : info_(&info) {}

    void Push(std::unique_ptr<TAlarmObject> alarm) { Append(std::move(alarm)); }
    // The newest record in state 0, now in state 1 (it stays in the list).
    TAlarmObject* TakeNewest();
    // The record and every new record of the same kind, recorder and channel
    // become done: a burst from one source is handled once.
    void MarkDone(TAlarmObject* alarm);
    // Removes the record unless the actor holds it (state 1).
    void RemoveIfIdle(TAlarmObject* alarm);
    TAlarmObject* FindByID(const std::string& alarmInfoId);

    // One page (from 1) of the service's alarm log; "-1" or -1 leaves a
    // filter out. The page's own rows replace the list's records on success
    // only. GUI thread.
    bool RetrieveLog(const std::string& remoteHostId, int channelIndex, const std::string& alarmKind,
                     const std::string& beginDatetime, const std::string& endDatetime, int status,
                     const std::string& dealMan, int offSet);
    // Records the handling of one alarm. GUI thread.
    int UpdateAlarmInfo(const std::string& alarmInfoId, const std::string& dealMan, const std::string& comment,
                        int status);
    // Sets the handling state of several alarms; each keeps the handler and
    // remark its record in this list holds. GUI thread.
    int SetStatus(const std::vector<std::string>& alarmInfoIds, int status);

    // The page asked for last, the total and the page count of the last
    // search of page 1. GUI thread.
    TPaging Paging{kPageSize};

private:
    TResourceHost* info_ = nullptr;
};

}  // namespace Client
