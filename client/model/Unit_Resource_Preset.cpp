/*
 * Keeps the local presets in step with the service. Retrieve asks for the presets and merges the
 * answer into the list by key; Update sends one preset and changes the list only once the service
 * has accepted it. Both send before they take the list mutex, so the list is not locked during the
 * request, and a failed request returns 0 with the list unchanged.
 */
#include "client/model/Unit_Resource_Preset.h"

#include "client/model/Unit_Resource_Host.h"

namespace Client {

using Lib::TZorvikPack;

TPreset* TPresetList::Find(const std::string& channelId, int presetId) {
    return FindFirst([&](const TPreset& p) { return p.ChannelID == channelId && p.PresetID == presetId; });
}

int TPresetList::Retrieve() {
    TZorvikPack pack;
    pack.SetFunNo("TPreset.Retrieve");
    pack.SetFieldValue(1, "ChannelID", "-1");
    if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    // Clearing the marks first lets RemoveIf below find the presets the answer did not name: with
    // presets 1 and 2 held and 2 and 3 answered, 2 is rewritten, 3 is appended and 1 goes.
    ForEach([](TPreset& p) { p.Seen = false; });
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        std::string channelId = pack.FieldByName(rec, "ChannelID").AsString();
        int presetId = pack.FieldByName(rec, "PresetID").AsInteger();
        TPreset* preset = Find(channelId, presetId);
        if (!preset) preset = Append(std::make_unique<TPreset>());
        preset->ChannelID = channelId;
        preset->PresetID = presetId;
        preset->PresetName = pack.FieldByName(rec, "PresetName").AsString();
        preset->Seen = true;
    }
    RemoveIf([](const TPreset& p) { return !p.Seen; });
    info_.Settle();
    return 1;
}

int TPresetList::Update(const TPreset& preset) {
    TZorvikPack pack;
    pack.SetFunNo("TPreset.Update");
    info_.AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "ChannelID", preset.ChannelID);
    pack.SetFieldAsInteger(1, "PresetID", preset.PresetID);
    pack.SetFieldValue(1, "PresetName", preset.PresetName);
    if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    TPreset* own = Find(preset.ChannelID, preset.PresetID);
    // The new entry's Seen can stay false, because Retrieve resets the marks before it reads them.
    if (!own) own = Append(std::make_unique<TPreset>());
    own->ChannelID = preset.ChannelID;
    own->PresetID = preset.PresetID;
    own->PresetName = preset.PresetName;
    info_.Settle();
    return 1;
}

}  // namespace Client
