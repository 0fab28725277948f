/*
 * Holds pane contents in one list and exchanges them with the service a scene at a time.
 * RetrieveItems merges the service's answer into the list, and UpdateItems sends a caller's list
 * and then merges that in the same way. Both clear Seen for the scene, set it on what they meet
 * and sweep the rest.
 */
#include "client/model/Unit_Resource_SceneItem.h"

#include "client/model/Unit_Resource_Host.h"

namespace Client {

using Lib::TZorvikPack;

TSceneItem* TSceneItemList::Find(const std::string& sceneId, int windowsIndex) {
    return FindFirst([&](const TSceneItem& m) { return m.SceneID == sceneId && m.WindowsIndex == windowsIndex; });
}

int TSceneItemList::RetrieveItems(const std::string& sceneId) {
    if (!info_) return 0;
    TZorvikPack pack;
    pack.SetFunNo("TScene.RetrieveItems");
    pack.SetFieldValue(1, "SceneID", sceneId);
    if (!info_->SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    // Only this scene's items lose Seen; the same test in RemoveIf keeps the panes of other scenes
    // from being swept.
    ForEach([&](TSceneItem& m) {
        if (m.SceneID == sceneId) m.Seen = false;
    });
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        int index = pack.FieldByName(rec, "WindowsIndex").AsInteger();
        TSceneItem* member = Find(sceneId, index);
        if (!member) member = Append(std::make_unique<TSceneItem>());
        member->SceneID = sceneId;
        member->WindowsIndex = index;
        member->ObjectID = pack.FieldByName(rec, "ObjectID").AsString();
        member->ObjectKind = pack.FieldByName(rec, "ObjectKind").AsInteger();
        member->Seen = true;
    }
    RemoveIf([&](const TSceneItem& m) { return m.SceneID == sceneId && !m.Seen; });
    info_->Settle();
    return 1;
}

// sceneId picks which items may be dropped, while the stored key comes from each member, so
// members should carry that same SceneID. With panes 0, 1, 2 in the list and members for 0 and 3,
// pane 0 is overwritten, 3 appended, 1 and 2 removed.
int TSceneItemList::UpdateItems(TSceneItemList& members, const std::string& sceneId) {
    if (!info_) return 0;
    TZorvikPack pack;
    pack.SetFunNo("TScene.UpdateItems");
    int rec = 0;
    members.ForEach([&](TSceneItem& m) {
        ++rec;
        info_->AddOperatorFields(pack, rec);
        pack.SetFieldValue(rec, "SceneID", m.SceneID);
        pack.SetFieldAsInteger(rec, "WindowsIndex", m.WindowsIndex);
        pack.SetFieldValue(rec, "ObjectID", m.ObjectID);
        pack.SetFieldAsInteger(rec, "ObjectKind", m.ObjectKind);
    });
    if (!info_->SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    ForEach([&](TSceneItem& m) {
        if (m.SceneID == sceneId) m.Seen = false;
    });
    members.ForEach([&](TSceneItem& m) {
        TSceneItem* own = Find(m.SceneID, m.WindowsIndex);
        if (!own) own = Append(std::make_unique<TSceneItem>());
        *own = m;
        // The copy brought the member's own Seen along; without true here the sweep below could
        // drop the item.
        own->Seen = true;
    });
    RemoveIf([&](const TSceneItem& m) { return m.SceneID == sceneId && !m.Seen; });
    info_->Settle();
    return 1;
}

}  // namespace Client
