#pragma once
// Pan-tilt presets of the channels, mirrored from the service. A preset is
// keyed by (ChannelID, PresetID). GUI thread for the requests; Find from any.

#include "client/model/Unit_Resource_List.h"

#include <string>

namespace Client {

class TResourceHost;

class TPreset {
public:
    std::string ChannelID;
    int PresetID = 0;
    std::string PresetName;
    bool Seen = false;
};

class TPresetList : public TResourceList<TPreset> {
public:
    explicit TPresetList(TResourceHost& info) : info_(info) {}

    TPreset* Find(const std::string& channelId, int presetId);
    int Retrieve();
    // Renames or creates the preset; preset stays with the caller.
    int Update(const TPreset& preset);

private:
    TResourceHost& info_;
};

}  // namespace Client
