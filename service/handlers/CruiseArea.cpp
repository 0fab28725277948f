#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/PresetCruiseHandlers.h"

namespace Service {

// Requests TCruise.*.
void RegisterCruiseArea(CHandlerTable& table) {
    table.Set("TCruise.Retrieve", TCruiseRetrieve);
    table.Set("TCruise.Update", TCruiseUpdate);
}

}  // namespace Service
