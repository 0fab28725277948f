/*
 * Reads and stores preset names and cruise tours. Both updates loop over the records and give a
 * record its own CRecordTransaction, so what earlier records stored stays committed when a later
 * one fails and the handler stops. Presets are independent rows, looked up and then written by
 * StorePreset. A tour is the set of rows sharing ChannelID and CruiseIndex, and its records depend
 * on their order: the first clears the old rows, the rest add to the new ones. The reads choose
 * their filter with CHandlerContext::IsAll.
 */
#include "service/handlers/PresetCruiseHandlers.h"

#include "service/HandlerContext.h"
#include "service/handlers/RecordTransaction.h"
#include "zorvik/Pack.h"

namespace Service {
namespace {

constexpr Zorvik::AnswerCode ErrPresetAmbiguous{"预置点设置失败", ""};

// Renames the preset, or adds it when the channel has none of that number.
// The look-up goes into the answer: the preset as it was before.
bool StorePreset(CRecordTransaction& db, CHandlerContext& h, const std::string& channelId, const std::string& presetId,
                 const std::string& name) {
    if (!db.Query("SELECT * FROM Preset WHERE ChannelID = ? AND PresetID = ?", {channelId, presetId}, h.Answer()))
        return false;
    int found = h.Answer().GetRecordCount();
    // Refuse returns false, which StorePreset passes on so that Run rolls back and answers with
    // ErrPresetAmbiguous instead of the failure code.
    if (found > 1) return db.Refuse(ErrPresetAmbiguous);
    if (found == 1)
        return db.Execute("UPDATE Preset SET PresetName = ? WHERE ChannelID = ? AND PresetID = ?",
                          {name, channelId, presetId});
    return db.Execute("INSERT INTO Preset (ChannelID, PresetID, PresetName) VALUES (?, ?, ?)",
                      {channelId, presetId, name});
}

}  // namespace

bool TPresetRetrieve(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.RequireOneRecord()) return false;
    std::string channelId;
    if (!h.RequireField("ChannelID", channelId)) return false;
    bool ok = CHandlerContext::IsAll(channelId) ? h.Query("SELECT * FROM Preset", {})
                                                : h.Query("SELECT * FROM Preset WHERE ChannelID = ?", {channelId});
    return ok && h.Ok();
}

bool TPresetUpdate(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireRecords()) return false;
    const int records = h.RecordCount();
    // Records are numbered from 1, so the upper bound is inclusive.
    for (int r = 1; r <= records; ++r) {
        std::string channelId, presetId;
        if (!h.RequireField("ChannelID", channelId, r) || !h.RequireField("PresetID", presetId, r)) return false;
        std::string name = h.Field("PresetName", r);
        CRecordTransaction t(h, r);
        if (!t.Run([&](CRecordTransaction& db) { return StorePreset(db, h, channelId, presetId, name); })) return false;
    }
    return h.Ok();
}

bool TCruiseRetrieve(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.RequireOneRecord()) return false;
    std::string channelId, cruise;
    if (!h.RequireField("ChannelID", channelId) || !h.RequireField("CruiseIndex", cruise)) return false;
    bool ok;
    // Both values are tested first: the next branch would take this case too and filter by the
    // channel value.
    if (CHandlerContext::IsAll(channelId) && CHandlerContext::IsAll(cruise))
        ok = h.Query("SELECT * FROM Cruise", {});
    else if (CHandlerContext::IsAll(cruise))
        ok = h.Query("SELECT * FROM Cruise WHERE ChannelID = ?", {channelId});
    else
        ok = h.Query("SELECT * FROM Cruise WHERE ChannelID = ? AND CruiseIndex = ?", {channelId, cruise});
    return ok && h.Ok();
}

bool TCruiseUpdate(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireRecords()) return false;
    const int records = h.RecordCount();
    for (int r = 1; r <= records; ++r) {
        std::string channelId, cruise, point;
        if (!h.RequireField("ChannelID", channelId, r) || !h.RequireField("CruiseIndex", cruise, r) ||
            !h.RequireField("PresetIndex", point, r))
            return false;
        CRecordTransaction t(h, r);
        // Clearing the tour and the first insert share one transaction, so a failed insert brings
        // the old tour back. With three records, record 1 deletes and inserts while records 2 and
        // 3 only insert; the delete uses the keys of record 1.
        bool stored = t.Run([&](CRecordTransaction& db) {
            // The first point replaces the whole tour.
            if (r == 1 &&
                !db.Execute("DELETE FROM Cruise WHERE ChannelID = ? AND CruiseIndex = ?", {channelId, cruise}))
                return false;
            // Preset, StopSecond and Speed are bound as Field returns them, without a required
            // check.
            return db.Execute(
                "INSERT INTO Cruise (ChannelID, CruiseIndex, PresetIndex, Preset, StopSecond, Speed) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {channelId, cruise, point, h.Field("Preset", r), h.Field("StopSecond", r), h.Field("Speed", r)});
        });
        if (!stored) return false;
    }
    return h.Ok();
}

}  // namespace Service
