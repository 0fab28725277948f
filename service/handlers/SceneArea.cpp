/*
 * Stores scenes in the Scene table and their panes in SceneItems. Scenes() describes both tables
 * once, and the shared item list functions use that description to read, remove and replace. Add
 * and Update write the Scene row themselves and leave the panes to TScene.UpdateItems, so a new
 * scene is filled by a second request.
 */
#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/ItemListRequests.h"
#include "zorvik/base/Guid.h"
#include "zorvik/base/Pack.h"

namespace Service {
namespace {

// A failing clear of the old panes answers "1", a failing insert "2".
const ItemList& Scenes() {
    // Built on the first call and then shared; the language makes this initialisation happen once
    // even when several threads arrive together.
    static const ItemList list{"Scene",
                               "SceneID",
                               "SceneItems",
                               {"SceneID", "ObjectID", "ObjectKind", "WindowsIndex"},
                               {"SceneID", "ObjectID"},
                               "1",
                               "2"};
    return list;
}

bool TSceneRetrieve(Zorvik::CNetPacket* packet) { return RetrieveOwners(packet, Scenes(), {{"SceneID", true}}); }

// Filters by Code, the field that Add and Update store with the scene.
bool TSceneRetrieveByUser(Zorvik::CNetPacket* packet) { return RetrieveOwners(packet, Scenes(), {{"Code", true}}); }

bool TSceneAdd(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    h.Answer().Reset();
    std::string code;
    if (!h.RequireOneRecord() || !h.RequireField("Code", code)) return false;
    std::string id = Zorvik::NewGuidString();
    std::string name = h.Field("SceneName");
    if (!h.Execute("INSERT INTO Scene (SceneID, SceneName, Code, WindowsMode, Comment) VALUES (?, ?, ?, ?, ?)",
                   {id, name, code, h.Field("WindowsMode"), h.Field("Comment")}))
        return false;
    h.WriteOperateLog("新增场景,场景名称 = " + name + ",场景ID = " + id);
    // The caller needs this id to send the panes afterwards.
    h.Answer().AddFieldValue("SceneID", 1, id);
    h.Answer().EndRecord();
    return h.Ok();
}

bool TSceneUpdate(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, ListUpdateCodes);
    h.Answer().Reset();
    std::string id, name, code;
    // Unlike Add, an update insists on a scene name.
    if (!h.RequireOneRecord() || !h.RequireField("SceneID", id) || !h.RequireField("SceneName", name) ||
        !h.RequireField("Code", code))
        return false;
    // Replaces all four columns, so WindowsMode and Comment are overwritten even when the caller
    // meant to change only the name.
    if (!h.Execute("UPDATE Scene SET Code = ?, SceneName = ?, WindowsMode = ?, Comment = ? WHERE SceneID = ?",
                   {code, name, h.Field("WindowsMode"), h.Field("Comment"), id}))
        return false;
    h.WriteOperateLog("修改场景,场景ID = " + id);
    return h.Ok();
}

bool TSceneRemove(Zorvik::CNetPacket* packet) { return RemoveWithItems(packet, Scenes(), "删除场景,场景ID = "); }

bool TSceneRetrieveItems(Zorvik::CNetPacket* packet) { return RetrieveItems(packet, Scenes()); }

bool TSceneUpdateItems(Zorvik::CNetPacket* packet) { return ReplaceItems(packet, Scenes()); }

}  // namespace

// Requests TScene.*.
void RegisterSceneArea(CHandlerTable& table) {
    table.Set("TScene.Retrieve", TSceneRetrieve);
    table.Set("TScene.RetrieveByUser", TSceneRetrieveByUser);
    table.Set("TScene.Add", TSceneAdd);
    table.Set("TScene.Update", TSceneUpdate);
    table.Set("TScene.Remove", TSceneRemove);
    table.Set("TScene.RetrieveItems", TSceneRetrieveItems);
    table.Set("TScene.UpdateItems", TSceneUpdateItems);
}

}  // namespace Service
