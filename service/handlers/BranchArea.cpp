/*
 * Handles the requests that read, add, change and remove branches, which form a tree through the
 * ParentID column of the table Branch. Reading, adding and changing take one statement each, while
 * removal walks the whole subtree and also deletes the channels, recorders and referring rows of
 * each branch on the way. That walk runs in a single CRecordTransaction, so a failed statement at
 * any depth fails the whole removal. RegisterBranchArea ties the handlers to their request names.
 */
#include "service/HandlerContext.h"
#include "service/HandlerTable.h"
#include "service/ObjectKinds.h"
#include "service/handlers/Areas.h"
#include "service/handlers/RecordTransaction.h"
#include "zorvik/base/Guid.h"
#include "zorvik/base/Pack.h"

#include <deque>

namespace Service {
namespace {

// Deletes what hangs on one branch (its recorders and channels and the rows
// that refer to them), then the branch row. The rows that refer to channels
// and recorders go first: their conditions find them through those tables.
bool RemoveOneBranch(CRecordTransaction& db, const std::string& id, bool mapPoints) {
    // Each sub-select holds one mark and each statement uses at most one sub-select, so every
    // statement below takes exactly one bound value, the branch ID.
    const std::string channels = "(SELECT ChannelID FROM Channel WHERE BranchID = ?)";
    const std::string hosts = "(SELECT RemoteHostID FROM RemoteHost WHERE BranchID = ?)";
    // The array order is the order of execution. Rows pointing at channels must go before Channel,
    // and rows pointing at recorders before RemoteHost: with the order reversed, the sub-selects
    // would find nothing and the referring rows would be left behind. Channels are found by their
    // own BranchID, not through their recorder.
    const std::string statements[] = {
        "DELETE FROM PreviewGroupItems WHERE ChannelID IN " + channels,
        "DELETE FROM TaskItems WHERE ChannelID IN " + channels,
        "DELETE FROM SceneItems WHERE " + ObjectKindIs(SceneObject::kChannel) + " AND ObjectID IN " + channels,
        "DELETE FROM AlarmLinkConfig WHERE " + ObjectKindIs(PlanObject::kChannel) + " AND ObjectID IN " + channels,
        "DELETE FROM Competence WHERE " + ObjectKindIs(RightObject::kChannel) + " AND ObjectID IN " + channels,
        "DELETE FROM Channel WHERE BranchID = ?",
        "DELETE FROM AlarmLinkConfig WHERE " + ObjectKindIs(PlanObject::kRecorder) + " AND ObjectID IN " + hosts,
        "DELETE FROM Competence WHERE " + ObjectKindIs(RightObject::kRecorder) + " AND ObjectID IN " + hosts,
        "DELETE FROM RemoteHost WHERE BranchID = ?",
        "DELETE FROM Branch WHERE BranchID = ?",
    };
    if (mapPoints && !db.Execute("DELETE FROM Map_Dit WHERE BranchID = ?", {id})) return false;
    for (const std::string& sql : statements)
        if (!db.Execute(sql, {id})) return false;
    return true;
}

// The branch and every branch below it, level by level. Each branch row is
// deleted before its children are looked up, so parents that form a cycle
// end the walk.
bool RemoveSubtree(CRecordTransaction& db, const std::string& root) {
    // The root is removed before the walk, so the queue holds only branches whose own rows are
    // already gone but whose children are still to be found. If A has the children B and C, and B
    // has D, the order is A, B, C, D.
    if (!RemoveOneBranch(db, root, true)) return false;
    std::deque<std::string> queue{root};
    while (!queue.empty()) {
        Zorvik::CDBRows children;
        // The look-up goes by the children's ParentID, so it works although the parent's row no
        // longer exists. If A and B are each other's parent, removing A and then B leaves no row
        // for the look-up under B, and the queue runs empty.
        if (!db.Select("SELECT BranchID FROM Branch WHERE ParentID = ?", {queue.front()}, children)) return false;
        for (size_t i = 0; i < children.rows.size(); ++i) {
            std::string child = children.Value(i, "BranchID");
            if (!RemoveOneBranch(db, child, false)) return false;
            queue.push_back(child);
        }
        queue.pop_front();
    }
    return true;
}

bool TBranchRetrieve(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireOneRecord()) return false;
    // The ID is passed on as it came, without the RequireField check that update and removal make;
    // QueryAllOrOne settles which rows are read.
    std::string id = h.Field("BranchID");
    return h.QueryAllOrOne("Branch", "BranchID", id) && h.Ok();
}

bool TBranchAdd(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireOneRecord()) return false;
    std::string name = h.Field("BranchName");
    // The ID is made here and not taken from the request, so the answer has to carry it back to
    // the client.
    std::string id = Zorvik::NewGuidString();
    if (id.empty()) return h.FailExecute();
    if (!h.Execute("INSERT INTO Branch (BranchID, BranchName, ParentID, Comment, IdentifyCode) "
                   "VALUES (?, ?, ?, ?, ?)",
                   {id, name, h.Field("ParentID"), h.Field("Comment"), h.Field("IdentifyCode")}))
        return false;
    h.WriteOperateLog("增加分支,分支ID=" + id + "分支名称=" + name);
    // Reached only after the insert succeeded: the answer is cleared and given one record with the
    // ID of the new branch.
    h.Answer().Reset();
    h.Answer().AddFieldValue("BranchID", 1, id);
    h.Answer().EndRecord();
    return h.Ok();
}

bool TBranchUpdate(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireOneRecord()) return false;
    std::string id, name;
    if (!h.RequireField("BranchID", id) || !h.RequireField("BranchName", name)) return false;
    // The parent stays: moving a branch is not this request's business.
    if (!h.Execute("UPDATE Branch SET BranchName = ?, Comment = ?, IdentifyCode = ? WHERE BranchID = ?",
                   {name, h.Field("Comment"), h.Field("IdentifyCode"), id}))
        return false;
    h.WriteOperateLog("修改分支,分支ID = " + id + "分支名称 = " + name);
    return h.Ok();
}

bool TBranchRemove(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireOneRecord()) return false;
    std::string id;
    if (!h.RequireField("BranchID", id)) return false;
    // One transaction covers the root and all levels below it, so a branch is not left half
    // removed when a deeper one fails.
    CRecordTransaction t(h);
    bool removed = t.Run([&](CRecordTransaction& db) {
        if (!RemoveSubtree(db, id)) return false;
        // Logged through the transaction and only after the subtree is gone, so a failed walk
        // returns before this line.
        db.Log("删除分支和它的下级分支及删除分支和主机、通道的对应关系,分支ID = " + id);
        return true;
    });
    return removed && h.Ok();
}

}  // namespace

// Requests TBranch.*.
void RegisterBranchArea(CHandlerTable& table) {
    // The handlers are local to this source, so other code reaches them through these table
    // entries. The strings are the request names and must match them exactly.
    table.Set("TBranch.Retrieve", TBranchRetrieve);
    table.Set("TBranch.Add", TBranchAdd);
    table.Set("TBranch.Update", TBranchUpdate);
    table.Set("TBranch.Remove", TBranchRemove);
}

}  // namespace Service
