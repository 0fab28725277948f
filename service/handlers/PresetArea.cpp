/*
 * Reads and stores the names of a channel's presets. The update handler walks the request's
 * records, checks the two keys of a record, and gives StorePreset a CRecordTransaction in which
 * the look-up and the write that depends on it run together. A record that fails makes the lambda
 * return false, and the handler then returns without calling Ok.
 */
#include "service/HandlerContext.h"
#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/RecordTransaction.h"
#include "zorvik/base/Pack.h"

namespace Service {
namespace {

constexpr Zorvik::AnswerCode ErrPresetAmbiguous{"预置点设置失败", ""};

// Renames the preset, or adds it when the channel has none of that number.
// The look-up goes into the answer: the preset as it was before.
bool StorePreset(CRecordTransaction& db, CHandlerContext& h, const std::string& channelId, const std::string& presetId,
                 const std::string& name) {
    if (!db.Query("SELECT * FROM Preset WHERE ChannelID = ? AND PresetID = ?", {channelId, presetId}, h.Answer()))
        return false;
    // The count picks the write: 0 inserts, 1 updates, and 2 or more is refused, because an UPDATE
    // by these two keys would rename several rows.
    int found = h.Answer().GetRecordCount();
    if (found > 1) return db.Refuse(ErrPresetAmbiguous);
    if (found == 1)
        return db.Execute("UPDATE Preset SET PresetName = ? WHERE ChannelID = ? AND PresetID = ?",
                          {name, channelId, presetId});
    return db.Execute("INSERT INTO Preset (ChannelID, PresetID, PresetName) VALUES (?, ?, ?)",
                      {channelId, presetId, name});
}

bool TPresetRetrieve(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.RequireOneRecord()) return false;
    std::string channelId;
    if (!h.RequireField("ChannelID", channelId)) return false;
    // The channel filter is dropped when IsAll accepts the value; otherwise the value is bound to
    // the placeholder.
    bool ok = CHandlerContext::IsAll(channelId) ? h.Query("SELECT * FROM Preset", {})
                                                : h.Query("SELECT * FROM Preset WHERE ChannelID = ?", {channelId});
    return ok && h.Ok();
}

bool TPresetUpdate(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireRecords()) return false;
    bool done = h.EachRecord([&h](int r) {
        std::string channelId, presetId;
        // The keys are checked before the transaction opens, so a record without them starts no
        // write.
        if (!h.RequireField("ChannelID", channelId, r) || !h.RequireField("PresetID", presetId, r)) return false;
        std::string name = h.Field("PresetName", r);
        CRecordTransaction t(h, r);
        return t.Run([&](CRecordTransaction& db) { return StorePreset(db, h, channelId, presetId, name); });
    });
    return done && h.Ok();
}

}  // namespace

// Requests TPreset.*.
void RegisterPresetArea(CHandlerTable& table) {
    table.Set("TPreset.Retrieve", TPresetRetrieve);
    table.Set("TPreset.Update", TPresetUpdate);
}

}  // namespace Service
