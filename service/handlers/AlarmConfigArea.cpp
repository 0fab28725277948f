#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/AlarmHandlers.h"

namespace Service {

// Requests TAlarmConfig.*.
void RegisterAlarmConfigArea(CHandlerTable& table)
{
    table.Set("TAlarmConfig.RetrieveLinkObject", TAlarmConfigRetrieveLinkObject);
    table.Set("TAlarmConfig.UpdateLinkObject", TAlarmConfigUpdateLinkObject);
}

}  // namespace Service
