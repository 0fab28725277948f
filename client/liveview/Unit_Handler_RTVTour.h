#pragma once
// Preview-group tours: a touring group shows its channels one after another
// in the panes of its tour (the panes whose engine is InTour with the
// group's ID), switching every Intervals seconds. The live-view window's
// status timer calls Step twice a second.
//
// GUI thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace Client {

class TRTVContextList;

struct TTourGroup {
    std::string PreviewGroupID;
    int Intervals = 10;                   // seconds between switches
    std::vector<std::string> ChannelIDs;  // the group's items in list order
    bool Touring = false;
    uint32_t LastSwitch = 0;
    int Position = -1;
};

class TRTVTour {
public:
    // Replaces the groups (their run state ends with the old list).
    void SetGroups(std::vector<TTourGroup> groups) { groups_ = std::move(groups); }
    std::vector<TTourGroup>& Groups() { return groups_; }
    TTourGroup* Find(const std::string& groupId);

    // Makes the group tour from the next Step on, starting at its first
    // channel; false for an unknown group.
    bool Start(const std::string& groupId, uint32_t now);
    bool Stop(const std::string& groupId);
    // Advances every group whose interval has passed (unsigned tick difference).
    void Step(TRTVContextList& panes, uint32_t now);

private:
    std::vector<TTourGroup> groups_;
};

}  // namespace Client
