#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/PreviewGroupHandlers.h"

namespace Service {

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
