#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/PluginHandlers.h"

namespace Service {

// Requests TPlugins.*.
void RegisterPluginsArea(CHandlerTable& table) {
    table.Set("TPlugins.Retrieve", TPluginsRetrieve);
    table.Set("TPlugins.RetrieveDeviceAlarmKind", TPluginsRetrieveDeviceAlarmKind);
}

}  // namespace Service
