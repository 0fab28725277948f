#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/SceneHandlers.h"

namespace Service {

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
