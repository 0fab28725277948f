/*
 * Moves the panes of a touring group on to its next channels when its interval has run out. Start
 * and Stop only change the group's run state; the work is done in Step, which needs the same
 * millisecond clock that Start was given.
 */
#include "client/liveview/Unit_Handler_RTVTour.h"

#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"

namespace Client {

TTourGroup* TRTVTour::Find(const std::string& groupId) {
    for (auto& group : groups_)
        if (group.PreviewGroupID == groupId) return &group;
    return nullptr;
}

bool TRTVTour::Start(const std::string& groupId, uint32_t now) {
    TTourGroup* group = Find(groupId);
    if (!group) return false;
    group->Touring = true;
    // Unsigned wrap is harmless here: at now 3000 with 10 s, the difference in Step still comes
    // out as 10000, and the switch follows once it exceeds that.
    group->LastSwitch = now - uint32_t(group->Intervals) * 1000u;
    group->Position = -1;
    return true;
}

bool TRTVTour::Stop(const std::string& groupId) {
    TTourGroup* group = Find(groupId);
    if (!group) return false;
    group->Touring = false;
    return true;
}

void TRTVTour::Step(TRTVContextList& panes, uint32_t now) {
    for (size_t g = 0; g < groups_.size(); ++g) {
        TTourGroup& group = groups_[g];
        // Start sets the last switch one interval back: the first switch
        // happens at the next tick.
        if (!group.Touring || now - group.LastSwitch <= uint32_t(group.Intervals) * 1000u) continue;
        group.LastSwitch = now;
        if (group.ChannelIDs.empty()) continue;
        int count = int(group.ChannelIDs.size());
        for (int i = 0; i < panes.Count(); ++i) {
            TRTVContext* pane = panes.Items(i);
            if (!pane->Play->InTour || pane->Play->TourGroupID != group.PreviewGroupID) continue;
            // The panes of a group share one position. With 4 channels and 3 panes, the first
            // switch shows entries 0, 1, 2 and the next 3, 0, 1. A channel without a host still
            // uses up its turn, and that pane keeps what it has.
            group.Position = (group.Position + 1) % count;
            const std::string& channelId = group.ChannelIDs[group.Position];
            std::string hostId = panes.HostOfChannel(channelId);
            if (hostId.empty()) continue;
            pane->StopPlay();
            pane->PlayChannel(hostId, channelId);
        }
    }
}

}  // namespace Client
