#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/MapHandlers.h"

namespace Service {

// Requests TMap.*.
void RegisterMapArea(CHandlerTable& table) {
    table.Set("TMap.RetrieveDitMap", TMapRetrieveDitMap);
    table.Set("TMap.UploadDitMap", TMapUploadDitMap);
    table.Set("TMap.DownloadDitMap", TMapDownloadDitMap);
    table.Set("TMap.RemoveDitMap", TMapRemoveDitMap);
    table.Set("TMap.RelateBranch", TMapRelateBranch);
    table.Set("TMap.UnRelateBranch", TMapUnRelateBranch);
    table.Set("TMap.RetrieveBranch", TMapRetrieveBranch);
    table.Set("TMap.RelateDit", TMapRelateDit);
    table.Set("TMap.RetrieveDit", TMapRetrieveDit);
}

}  // namespace Service
