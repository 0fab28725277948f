/*
 * Fills the client's lists one after another on the calling thread, and reports no result. Groups,
 * favourites and scenes need a second step, since their members are requested by the owner's ID.
 */
#include "client/core/Unit_Handler_ResourceLoader.h"

#include "client/core/Unit_Handler_PublicInfo.h"

namespace Client {

void RetrieveResourceLists(TPublicInfo& info) {
    info.SoftServerList.Retrieve();
    info.PresetList.Retrieve();
    info.AffixTemplateList.Retrieve();
    info.RecordTemplateList.RetrieveRecordTemplates();
    info.RecordTaskList.Retrieve();
    info.AlarmTemplateList.RetrieveAlarmTemplates();
    info.AlarmTaskList.Retrieve();
    // IDs are gathered first so that the member requests run after the walk over the list, not
    // inside it.
    std::vector<std::string> ids;
    info.PreviewGroupList.Retrieve();
    info.PreviewGroupList.ForEach([&](TPreviewGroup& group) { ids.push_back(group.PreviewGroupID); });
    for (const std::string& id : ids) info.PreviewGroupItemList.RetrieveItems(id);
    // ids is shared by the three kinds; without clearing, preview group IDs would be requested
    // again as favourites.
    ids.clear();
    info.FavoriteList.Retrieve();
    info.FavoriteList.ForEach([&](TFavorite& favorite) { ids.push_back(favorite.PreviewGroupID); });
    for (const std::string& id : ids) info.FavoriteItemList.RetrieveItems(id);
    ids.clear();
    info.SceneList.Retrieve();
    info.SceneList.ForEach([&](TScene& scene) { ids.push_back(scene.SceneID); });
    for (const std::string& id : ids) info.SceneItemList.RetrieveItems(id);
    info.MapInfoList.Retrieve();
    info.MapInfoItemList.Retrieve();
}

}  // namespace Client
