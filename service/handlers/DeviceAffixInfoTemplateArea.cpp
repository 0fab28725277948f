#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/PluginHandlers.h"

namespace Service {

// Requests TDeviceAffixInfoTemplate.*.
void RegisterDeviceAffixInfoTemplateArea(CHandlerTable& table) {
    table.Set("TDeviceAffixInfoTemplate.Retrieve", TDeviceAffixInfoTemplateRetrieve);
    table.Set("TDeviceAffixInfoTemplate.Add", TDeviceAffixInfoTemplateAdd);
    table.Set("TDeviceAffixInfoTemplate.Update", TDeviceAffixInfoTemplateUpdate);
    table.Set("TDeviceAffixInfoTemplate.Remove", TDeviceAffixInfoTemplateRemove);
}

}  // namespace Service
