#include "service/HandlerTable.h"
#include "service/handlers/AlarmConfigHandlers.h"
#include "service/handlers/AlarmHandlers.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TAlarmConfig.*: the alarm plans, their time templates and their
// link objects.
void RegisterAlarmConfigArea(CHandlerTable& table) {
    table.Set("TAlarmConfig.RetrieveItems", TAlarmConfig_RetrieveItems);
    table.Set("TAlarmConfig.UpdateItems", TAlarmConfig_UpdateItems);
    table.Set("TAlarmConfig.RetrieveTemplate", TAlarmConfig_RetrieveTemplate);
    table.Set("TAlarmConfig.UpdateTemplate", TAlarmConfig_UpdateTemplate);
    table.Set("TAlarmConfig.RetrieveLinkObject", TAlarmConfigRetrieveLinkObject);
    table.Set("TAlarmConfig.UpdateLinkObject", TAlarmConfigUpdateLinkObject);
}

}  // namespace Service
