/*
 * Reads and stores cruise tours, which are kept in the table Cruise as one row per point, keyed by
 * channel, cruise index and preset index. An update carries a tour as a series of records: the
 * first clears the old tour and stores its point, the following ones add theirs. Each record runs
 * in its own CRecordTransaction.
 */
#include "service/HandlerContext.h"
#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/RecordTransaction.h"
#include "zorvik/base/Pack.h"

namespace Service {
namespace {

bool TCruiseRetrieve(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.RequireOneRecord()) return false;
    std::string channelId, cruise;
    if (!h.RequireField("ChannelID", channelId) || !h.RequireField("CruiseIndex", cruise)) return false;
    bool ok;
    // Three cases: all channels and all cruises read the whole table, a given channel with all
    // cruises reads that channel, and anything else must match both columns. A request for all
    // channels with one cruise index falls into the last case.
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
    bool done = h.EachRecord([&h](int r) {
        std::string channelId, cruise, point;
        // The key fields are checked before the transaction is opened, so an incomplete record
        // changes nothing itself.
        if (!h.RequireField("ChannelID", channelId, r) || !h.RequireField("CruiseIndex", cruise, r) ||
            !h.RequireField("PresetIndex", point, r))
            return false;
        CRecordTransaction t(h, r);
        // The points of a tour belong in one request, and a request should hold one tour: with
        // three points, record 1 deletes and inserts, and records 2 and 3 only insert. Clearing in
        // each record would leave just the last point.
        bool stored = t.Run([&](CRecordTransaction& db) {
            // The first point replaces the whole tour.
            if (r == 1 &&
                !db.Execute("DELETE FROM Cruise WHERE ChannelID = ? AND CruiseIndex = ?", {channelId, cruise}))
                return false;
            return db.Execute(
                "INSERT INTO Cruise (ChannelID, CruiseIndex, PresetIndex, Preset, StopSecond, Speed) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {channelId, cruise, point, h.Field("Preset", r), h.Field("StopSecond", r), h.Field("Speed", r)});
        });
        return stored;
    });
    return done && h.Ok();
}

}  // namespace

// Requests TCruise.*.
void RegisterCruiseArea(CHandlerTable& table) {
    table.Set("TCruise.Retrieve", TCruiseRetrieve);
    table.Set("TCruise.Update", TCruiseUpdate);
}

}  // namespace Service
