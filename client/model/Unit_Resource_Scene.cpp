/*
 * Keeps the local copy of the operator's scenes in step with the service. Each operation sends its
 * request first and touches the list only after the service has reported success, so a 0 leaves
 * the list as it was. The lock is taken after the answer has come, so a retrieve may change the
 * list during the wait; Update and Remove therefore go by SceneID afterwards.
 */
#include "client/model/Unit_Resource_Scene.h"

#include "client/model/Unit_Resource_Host.h"

namespace Client {

using Lib::TZorvikPack;

namespace {

// Fills record 1 for Add and Update alike; SceneID is left out because Add has none to send yet.
void WriteColumns(TZorvikPack& pack, const TScene& scene) {
    pack.SetFieldValue(1, "SceneName", scene.SceneName);
    pack.SetFieldAsInteger(1, "WindowsMode", scene.WindowsMode);
    pack.SetFieldValue(1, "Code", scene.Code);
}

}  // namespace

TScene* TSceneList::FindByID(const std::string& id) {
    return FindFirst([&](const TScene& scene) { return scene.SceneID == id; });
}

int TSceneList::Retrieve() {
    TZorvikPack pack;
    pack.SetFunNo("TScene.RetrieveByUser");
    pack.SetFieldValue(1, "Code", info_.OperatorCode());
    if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    // Scenes whose id comes back keep their object, the others are swept below; an answer with no
    // records empties the list.
    ForEach([](TScene& scene) { scene.Seen = false; });
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        std::string id = pack.FieldByName(rec, "SceneID").AsString();
        TScene* scene = FindByID(id);
        if (!scene) scene = Append(std::make_unique<TScene>());
        scene->SceneID = id;
        scene->SceneName = pack.FieldByName(rec, "SceneName").AsString();
        scene->WindowsMode = pack.FieldByName(rec, "WindowsMode").AsInteger();
        scene->Code = info_.OperatorCode();
        scene->Seen = true;
    }
    RemoveIf([](const TScene& scene) { return !scene.Seen; });
    info_.Settle();
    return 1;
}

// Needs a scene made with new: the unique_ptr takes it over on success, while on 0 it still
// belongs to the caller.
int TSceneList::Add(TScene* scene) {
    TZorvikPack pack;
    pack.SetFunNo("TScene.Add");
    info_.AddOperatorFields(pack, 1);
    WriteColumns(pack, *scene);
    if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    scene->SceneID = pack.FieldByName(1, "SceneID").AsString();
    Append(std::unique_ptr<TScene>(scene));
    info_.Settle();
    return 1;
}

int TSceneList::Update(const TScene& scene) {
    TZorvikPack pack;
    pack.SetFunNo("TScene.Update");
    info_.AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "SceneID", scene.SceneID);
    WriteColumns(pack, scene);
    if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    if (TScene* own = FindByID(scene.SceneID)) {
        // The caller's object may carry another Seen, so the list's own flag is put back after the
        // copy.
        bool seen = own->Seen;
        *own = scene;
        own->Seen = seen;
    }
    info_.Settle();
    return 1;
}

int TSceneList::Remove(TScene* scene) {
    // A retrieve that ran while the request waited may have freed scene.
    std::string id = scene->SceneID;
    TZorvikPack pack;
    pack.SetFunNo("TScene.Remove");
    info_.AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "SceneID", id);
    if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    RemoveIf([&](const TScene& each) { return each.SceneID == id; });
    info_.Settle();
    return 1;
}

}  // namespace Client
