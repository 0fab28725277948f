#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/LogHandlers.h"

namespace Service {

// Requests TLog.*.
void RegisterLogArea(CHandlerTable& table) {
    table.Set("TLog.Retrieve_LoginLog", TLogRetrieveLoginLog);
    table.Set("TLog.Remove_LoginLog", TLogRemoveLoginLog);
    table.Set("TLog.Retrieve_OperationLog", TLogRetrieveOperationLog);
    table.Set("TLog.Remove_OperationLog", TLogRemoveOperationLog);
    table.Set("TLog.Retrieve_AlarmLog", TLogRetrieveAlarmLog);
    table.Set("TLog.Remove_AlarmLog", TLogRemoveAlarmLog);
    table.Set("TLog.Add_RealVideoPlayLog", TLogAddRealVideoPlayLog);
    table.Set("TLog.Retrieve_RealVideoPlayLog", TLogRetrieveRealVideoPlayLog);
    table.Set("TLog.Remove_RealVideoPlayLog", TLogRemoveRealVideoPlayLog);
}

}  // namespace Service
