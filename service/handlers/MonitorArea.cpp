#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TMonitor.*: none has its handler yet; they answer "13".
void RegisterMonitorArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
