#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/AlarmHandlers.h"

namespace Service {

// Requests TAlarm.*.
void RegisterAlarmArea(CHandlerTable& table) {
    table.Set("TAlarm.Deal", TAlarmDeal);
    table.Set("TAlarm.UpdateAlarmInfo", TAlarmUpdateAlarmInfo);
    table.Set("TAlarm.RetrieveAlarmInfo", TAlarmRetrieveAlarmInfo);
}

}  // namespace Service
