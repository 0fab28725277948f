/*
 * Manages named groups of channels, kept as rows of PreviewGroup with their members in
 * PreviewGroupItems. Retrieval, removal and the item requests are handed to shared list functions,
 * which learn the table and key names from Groups(). Add and Update write their own SQL, since
 * both must pass the interval through IntervalsOf before it is stored. A new group gets its id
 * here, and the answer returns that id so that the caller can name the group in later requests.
 */
#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/ItemListRequests.h"
#include "zorvik/base/Guid.h"
#include "zorvik/base/Pack.h"

namespace Service {
namespace {

// One description serves the handlers that delegate. It is built on the first call and shared
// afterwards; C++ guarantees that this initialisation runs once even when threads arrive together.
const ItemList& Groups() {
    static const ItemList list{"PreviewGroup",
                               "PreviewGroupID",
                               "PreviewGroupItems",
                               {"PreviewGroupID", "ChannelID"},
                               {"PreviewGroupID", "ChannelID"},
                               "",
                               ""};
    return list;
}

// A favourite never cycles.
std::string IntervalsOf(const std::string& kind, const std::string& intervals) { return kind == "1" ? "0" : intervals; }

bool TPreviewGroupRetrieve(Zorvik::CNetPacket* packet) {
    return RetrieveOwners(packet, Groups(), {{"PreviewGroupID", true}, {"Kind", false}});
}

bool TPreviewGroupRetrieveByUser(Zorvik::CNetPacket* packet) {
    return RetrieveOwners(packet, Groups(), {{"Code", true}, {"Kind", false}});
}

bool TPreviewGroupAdd(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    h.Answer().Reset();
    std::string code, kind, name;
    if (!h.RequireOneRecord() || !h.RequireField("Code", code) || !h.RequireField("Kind", kind) ||
        !h.RequireField("PreviewGroupName", name))
        return false;
    std::string id = Zorvik::NewGuidString();
    // Kind "1" with Intervals "30" stores "0"; Kind "0" stores the "30" as sent.
    if (!h.Execute("INSERT INTO PreviewGroup (PreviewGroupID, Kind, Code, PreviewGroupName, Intervals, Comment)"
                   " VALUES (?, ?, ?, ?, ?, ?)",
                   {id, kind, code, name, IntervalsOf(kind, h.Field("Intervals")), h.Field("Comment")}))
        return false;
    // Logged only after the insert succeeded, since a failed Execute has already left the
    // function.
    h.WriteOperateLog("插入预览组,预览组ID = " + id);
    h.Answer().AddFieldValue("PreviewGroupID", 1, id);
    h.Answer().EndRecord();
    return h.Ok();
}

bool TPreviewGroupUpdate(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, ListUpdateCodes);
    h.Answer().Reset();
    std::string id, name, code;
    if (!h.RequireOneRecord() || !h.RequireField("PreviewGroupID", id) || !h.RequireField("PreviewGroupName", name) ||
        !h.RequireField("Code", code))
        return false;
    // Kind has no required check here, unlike in Add. The same value goes to the Kind column and
    // to IntervalsOf, which keeps the two stored columns consistent with each other.
    std::string kind = h.Field("Kind");
    if (!h.Execute("UPDATE PreviewGroup SET Code = ?, Kind = ?, PreviewGroupName = ?, Intervals = ?, Comment = ?"
                   " WHERE PreviewGroupID = ?",
                   {code, kind, name, IntervalsOf(kind, h.Field("Intervals")), h.Field("Comment"), id}))
        return false;
    h.WriteOperateLog("修改预览组,预览组ID = " + id);
    return h.Ok();
}

bool TPreviewGroupRemove(Zorvik::CNetPacket* packet) {
    return RemoveWithItems(packet, Groups(), "删除预览组,预览组ID = ");
}

bool TPreviewGroupRetrieveItems(Zorvik::CNetPacket* packet) { return RetrieveItems(packet, Groups()); }

bool TPreviewGroupUpdateItems(Zorvik::CNetPacket* packet) { return ReplaceItems(packet, Groups()); }

}  // namespace

// Requests TPreviewGroup.*.
void RegisterPreviewGroupArea(CHandlerTable& table) {
    table.Set("TPreviewGroup.Retrieve", TPreviewGroupRetrieve);
    table.Set("TPreviewGroup.RetrieveByUser", TPreviewGroupRetrieveByUser);
    table.Set("TPreviewGroup.Add", TPreviewGroupAdd);
    table.Set("TPreviewGroup.Update", TPreviewGroupUpdate);
    table.Set("TPreviewGroup.Remove", TPreviewGroupRemove);
    table.Set("TPreviewGroup.RetrieveItems", TPreviewGroupRetrieveItems);
    table.Set("TPreviewGroup.UpdateItems", TPreviewGroupUpdateItems);
}

}  // namespace Service
