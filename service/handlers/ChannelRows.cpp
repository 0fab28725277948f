/*
 * Inserts the row of a new channel and deletes the rows of other tables that point at a channel.
 * Both methods work inside the caller's CRecordTransaction and return false at the first failed
 * statement, so the caller has to pass that false on to end its transaction.
 */
#include "service/handlers/ChannelRows.h"

#include "service/ObjectKinds.h"
#include "service/handlers/RecordTransaction.h"
#include "zorvik/base/Guid.h"

namespace Service {

// The name is built from the index: index 3 gives "通道3", and ChannelIndex is stored as "3". An
// empty new ID counts as a failure before any SQL runs.
bool CChannelRows::Create(CRecordTransaction& db, const std::string& remoteHostId, const std::string& branchId,
                          const std::string& isLocked, int index) {
    std::string id = Zorvik::NewGuidString();
    std::string name = "通道" + std::to_string(index);
    if (id.empty() || !db.Execute("INSERT INTO Channel (ChannelID, ChannelName, BranchID, RemoteHostID, ChannelIndex, "
                                  "IsHaveCradleHead, IsLocked) VALUES (?, ?, ?, ?, ?, '1', ?)",
                                  {id, name, branchId, remoteHostId, std::to_string(index), isLocked}))
        return false;
    db.Log("增加通道,通道ID=" + id + ",通道名称=" + name);
    return true;
}

// Leaves the row in Channel itself alone; deleting that is up to the caller. Every statement has
// one mark, bound to the channel's ID.
bool CChannelRows::RemoveReferences(CRecordTransaction& db, const std::string& channelId, bool mapPoints) {
    static const std::string statements[] = {
        "DELETE FROM Preset WHERE ChannelID = ?",
        "DELETE FROM TaskItems WHERE ChannelID = ?",
        "DELETE FROM PreviewGroupItems WHERE ChannelID = ?",
        "DELETE FROM SceneItems WHERE " + ObjectKindIs(SceneObject::kChannel) + " AND ObjectID = ?",
        "DELETE FROM AlarmLinkConfig WHERE " + ObjectKindIs(PlanObject::kChannel) + " AND ObjectID = ?",
        "DELETE FROM Competence WHERE " + ObjectKindIs(RightObject::kChannel) + " AND ObjectID = ?",
    };
    if (mapPoints && !db.Execute("DELETE FROM Map_Dit WHERE ChannelID = ?", {channelId})) return false;
    for (const std::string& sql : statements)
        if (!db.Execute(sql, {channelId})) return false;
    return true;
}

}  // namespace Service
