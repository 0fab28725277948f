#pragma once
// The alarm actor: takes the newest new alarm from the queue, finds the
// alarm task of its channel and kind, ignores repeats within 3 s of the
// task's last alarm, checks the task's week schedule and carries out the
// client's actions: the channel in a live or map pane, the alarm sound (at
// most once in 10 s), the alarm text (only when more than 3 whole seconds
// passed since the last one). A taken alarm and its burst are marked done.
//
// The panes, the schedule check and the sound belong to other windows and
// lists; their owners set the hooks before Resume. ProcessNext: the actor's
// thread (tests call it directly).

#include "client/core/Unit_Handler_ClientThread.h"

#include <chrono>
#include <functional>
#include <string>

namespace Client {

class TPublicInfo;
class TAlarmTask;
class TRemoteChannel;

struct TAlarmActions {
    // Whether the task is armed now (its time template of today); false when unset.
    std::function<bool(const TAlarmTask&)> IsInSchedule;
    // Plays the channel in a free pane of the live or map module. False only
    // when a pane was wanted and none was free (the actions then end); true
    // when the module is not shown. Unset: nothing to play.
    std::function<bool(const TRemoteChannel&)> PlayInLivePane;
    std::function<bool(const TRemoteChannel&)> PlayInMapPane;
    std::function<void()> PlaySound;
    // The clock (tests set it).
    std::function<std::chrono::system_clock::time_point()> Now = [] { return std::chrono::system_clock::now(); };
};

class TAlarmActorPool : public TClientThread {
public:
    explicit TAlarmActorPool(TPublicInfo& info);
    ~TAlarmActorPool() override { Stop(); }

    TAlarmActions Actions;

    // One alarm from the queue; false when there was none.
    bool ProcessNext();
    void DoActions(TAlarmTask& task);

protected:
    void Step() override { ProcessNext(); }

private:
    TPublicInfo& info_;
    std::chrono::system_clock::time_point lastSound_;
    std::chrono::system_clock::time_point lastText_;
};

}  // namespace Client
