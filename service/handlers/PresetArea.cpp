#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/PresetCruiseHandlers.h"

namespace Service {

// Requests TPreset.*.
void RegisterPresetArea(CHandlerTable& table) {
    table.Set("TPreset.Retrieve", TPresetRetrieve);
    table.Set("TPreset.Update", TPresetUpdate);
}

}  // namespace Service
