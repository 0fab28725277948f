/*
 * Reads, adds, changes, locks and removes the channels of recorders. Adding and removing take
 * several statements that must hold together, so they run inside a CRecordTransaction, and the log
 * note made there is written after the commit. Update and SetIsLocked need one statement and go
 * straight to the context. Removal accepts several records and treats them one by one through
 * EachRecord, while the other requests call RequireOneRecord.
 */
#include "service/HandlerContext.h"
#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/ChannelRows.h"
#include "service/handlers/RecordTransaction.h"
#include "zorvik/base/Guid.h"
#include "zorvik/base/Pack.h"
#include "zorvik/base/StringUtils.h"

namespace Service {
namespace {

constexpr Zorvik::AnswerCode ErrRecorderFull{"超出主机限定的通道总数", "004001"};

constexpr Zorvik::AnswerCode ErrIndexTaken{"通道序号已存在", "004002"};

// The two rules of an added channel: the recorder holds fewer channels than
// its ChannelCount, and the channel number is not used on it yet. Checked in
// the same write transaction as the insert, so additions that run at the
// same time cannot both pass.
bool CheckRoom(CRecordTransaction& db, const std::string& hostId, const std::string& index) {
    // Scalar delivers text, so the counts are converted before they are compared; as strings, "10"
    // would sort below "9".
    std::string held, allowed, sameIndex;
    if (!db.Scalar("SELECT COUNT(*) FROM Channel WHERE RemoteHostID = ?", {hostId}, held) ||
        !db.Scalar("SELECT ChannelCount FROM RemoteHost WHERE RemoteHostID = ?", {hostId}, allowed))
        return false;
    // held counts the rows before the insert, so equality already means full: with a ChannelCount
    // of 4, held 3 passes and becomes 4, while held 4 is refused. This test comes first, so a full
    // recorder answers 004001 even when the channel number is taken as well.
    if (Zorvik::StrToInt(held) >= Zorvik::StrToInt(allowed)) return db.Refuse(ErrRecorderFull);
    // The cast turns the request's text into a number: "07" is looked up as 7.
    if (!db.Scalar("SELECT COUNT(*) FROM Channel WHERE RemoteHostID = ? AND ChannelIndex = CAST(? AS INTEGER)",
                   {hostId, index}, sameIndex))
        return false;
    // Refuse returns false, so a taken number yields both the answer and the false that rolls the
    // transaction back.
    return Zorvik::StrToInt(sameIndex) == 0 || db.Refuse(ErrIndexTaken);
}

bool TRemoteChannelRetrieve(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireOneRecord()) return false;
    std::string id = h.Field("ChannelID");
    // ChannelID is read without a required check, and QueryAllOrOne decides between the whole
    // table and one row.
    return h.QueryAllOrOne("Channel", "ChannelID", id) && h.Ok();
}

bool TRemoteChannelAdd(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireOneRecord()) return false;
    std::string branchId, hostId, name, index, locked;
    if (!h.RequireField("BranchID", branchId) || !h.RequireField("RemoteHostID", hostId) ||
        !h.RequireField("ChannelName", name) || !h.RequireField("ChannelIndex", index) ||
        !h.RequireField("IsLocked", locked))
        return false;
    std::string id = Zorvik::NewGuidString();
    // The id is made before the transaction opens, so a failure here leaves nothing to roll back.
    if (id.empty()) return h.FailExecute();
    CRecordTransaction t(h);
    bool added = t.Run([&](CRecordTransaction& db) {
        if (!CheckRoom(db, hostId, index) ||
            !db.Execute("INSERT INTO Channel (ChannelID, ChannelName, BranchID, RemoteHostID, ChannelIndex, "
                        "IsLocked, IdentifyCode, IsHaveCradleHead, Comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        {id, name, branchId, hostId, index, locked, h.Field("IdentifyCode"),
                         h.Field("IsHaveCradleHead"), h.Field("Comment")}))
            return false;
        db.Log("增加通道,通道ID=" + id + ",通道名称=" + name);
        return true;
    });
    if (!added) return false;
    h.Answer().Reset();
    // The caller learns the new id from the answer, which is filled only after the transaction
    // succeeded.
    h.Answer().AddFieldValue("ChannelID", 1, id);
    h.Answer().EndRecord();
    return h.Ok();
}

bool TRemoteChannelUpdate(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireOneRecord()) return false;
    std::string id;
    if (!h.RequireField("ChannelID", id)) return false;
    std::string name = h.Field("ChannelName");
    // BranchID is left as it is. The seven listed columns are overwritten together, so a caller
    // has to send the values it wants kept as well as the new ones.
    if (!h.Execute("UPDATE Channel SET ChannelName = ?, RemoteHostID = ?, ChannelIndex = ?, IsLocked = ?, "
                   "IsHaveCradleHead = ?, Comment = ?, IdentifyCode = ? WHERE ChannelID = ?",
                   {name, h.Field("RemoteHostID"), h.Field("ChannelIndex"), h.Field("IsLocked"),
                    h.Field("IsHaveCradleHead"), h.Field("Comment"), h.Field("IdentifyCode"), id}))
        return false;
    h.WriteOperateLog("修改通道,通道ID = " + id + ",通道名称 = " + name);
    return h.Ok();
}

bool TRemoteChannelRemove(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireRecords()) return false;
    bool done = h.EachRecord([&h](int r) {
        std::string id;
        if (!h.RequireField("ChannelID", id, r)) return false;
        CRecordTransaction t(h, r);
        // The channel row and the references to it are removed in one transaction; if either step
        // fails, both are undone and no log row is noted.
        bool removed = t.Run([&](CRecordTransaction& db) {
            if (!db.Execute("DELETE FROM Channel WHERE ChannelID = ?", {id}) ||
                !CChannelRows::RemoveReferences(db, id, false))
                return false;
            db.Log("删除通道,通道ID = " + id);
            return true;
        });
        return removed;
    });
    return done && h.Ok();
}

bool TRemoteChannelSetIsLocked(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireOneRecord()) return false;
    std::string id, locked;
    if (!h.RequireField("ChannelID", id) || !h.RequireField("IsLocked", locked)) return false;
    return h.Execute("UPDATE Channel SET IsLocked = ? WHERE ChannelID = ?", {locked, id}) && h.Ok();
}

}  // namespace

// Requests TRemoteChannel.*.
void RegisterRemoteChannelArea(CHandlerTable& table) {
    table.Set("TRemoteChannel.Retrieve", TRemoteChannelRetrieve);
    table.Set("TRemoteChannel.Add", TRemoteChannelAdd);
    table.Set("TRemoteChannel.Update", TRemoteChannelUpdate);
    table.Set("TRemoteChannel.Remove", TRemoteChannelRemove);
    table.Set("TRemoteChannel.SetIsLocked", TRemoteChannelSetIsLocked);
}

}  // namespace Service
