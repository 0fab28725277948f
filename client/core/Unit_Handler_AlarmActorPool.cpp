/*
 * Turns queued alarms into what the operator sees and hears. ProcessNext takes one alarm, resolves
 * its recorder, kind and channel to a task, drops repeats and asks the schedule hook; DoActions
 * then runs the actions switched on in the task. An alarm whose kind has type 0 gets no channel,
 * so it finds no task and is only marked done. The times of the last sound and text are kept for
 * the whole actor, not per task, so different tasks share these limits.
 */
#include "client/core/Unit_Handler_AlarmActorPool.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikWithStringUtility.h"
#include "zorvik/base/ErrorText.h"

namespace Client {

using namespace std::chrono;

TAlarmActorPool::TAlarmActorPool(TPublicInfo& info) : TClientThread(100), info_(info) {
    // Both limits count from construction, so no sound is played in the first 10 s.
    lastSound_ = lastText_ = Actions.Now();
}

bool TAlarmActorPool::ProcessNext() {
    if (info_.Closing) return false;
    TAlarmObject* alarm = info_.AlarmQueue.TakeNewest();
    if (!alarm) return false;
    try {
        TAlarmTask* task = nullptr;
        std::string channelId;
        {
            std::lock_guard hosts(info_.RemoteHostList.Mutex());
            TRemoteHost* host = info_.RemoteHostList.FindByID(alarm->RemoteHostID);
            TAlarmKind* kind = host ? info_.AlarmKindList.Find(host->ProductorID, alarm->AlarmKind) : nullptr;
            TRemoteChannel* channel = kind && kind->AlarmKindType != 0 ? info_.RemoteChannelList.FindByHostIndex(
                                                                             alarm->RemoteHostID, alarm->ChannelIndex)
                                                                       : nullptr;
            if (channel) channelId = channel->ChannelID;
        }
        if (!channelId.empty()) task = info_.AlarmTaskList.Find(1, channelId, alarm->AlarmKind);
        if (task) {
            auto last = Lib::StrToDateTimeEx(task->LastAlarmTime);
            auto now = Lib::StrToDateTimeEx(alarm->AlarmDateTime);
            // With a last alarm at 12:00:10, one at 12:00:12 is a repeat (10 > 9), one at 12:00:13
            // is not (10 > 10 fails). An alarm older than the last also counts as a repeat; a time
            // that cannot be parsed never does.
            bool repeat = !task->LastAlarmTime.empty() && last && now && *last > *now - seconds(3);
            if (!repeat) {
                // Set before the schedule check, so an alarm outside the schedule also starts the
                // 3 s window.
                task->LastAlarmTime = alarm->AlarmDateTime;
                if (Actions.IsInSchedule && Actions.IsInSchedule(*task)) DoActions(*task);
            }
        }
    } catch (...) {
        // One bad alarm must not stop the actor; it is marked done below.
        Zorvik::ReportFailure("alarm actor: alarm " + alarm->AlarmInfoID, Zorvik::CurrentExceptionText());
    }
    info_.AlarmQueue.MarkDone(alarm);
    return true;
}

void TAlarmActorPool::DoActions(TAlarmTask& task) {
    TRemoteChannel channel;
    {
        TRemoteChannel* found = info_.RemoteChannelList.FindByID(task.ObjectID);
        if (!found || !info_.Windows.Exists(TWindowTargets::Main)) return;
        channel = *found;
    }
    if (task.IsRealplay) {
        bool map = task.RealplayModel != 0;
        info_.Windows.Send(TWindowTargets::Main, WM_SWITCHTOMAP, map ? 1 : 0, 0);
        bool played = false;
        try {
            auto& play = map ? Actions.PlayInMapPane : Actions.PlayInLivePane;
            // An unset hook counts as played; only a hook that returns false ends the actions
            // here.
            played = !play || play(channel);
        } catch (...) {
            Zorvik::ReportFailure(
                std::string("alarm actor: ") + (map ? "PlayInMapPane " : "PlayInLivePane ") + channel.ChannelID,
                Zorvik::CurrentExceptionText());
            played = true;  // a failed start does not hold back the other actions
        }
        if (!played) return;
    }
    auto now = Actions.Now();
    if (task.IsSoundAlarm && now >= lastSound_ + seconds(10)) {
        lastSound_ = now;
        if (Actions.PlaySound) Actions.PlaySound();
    }
    // The cast cuts off fractions: 3.9 s gives 3 and shows nothing, 4.0 s gives 4 and shows the
    // text.
    if (task.IsTextAlarm && duration_cast<seconds>(now - lastText_).count() > 3) {
        info_.Windows.Post(TWindowTargets::Main, WM_MSNMESSAGE, 0, 0, task.TextAlarmContext);
        lastText_ = now;
    }
}

}  // namespace Client
