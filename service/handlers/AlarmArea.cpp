#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TAlarm.*: none has its handler yet; they answer "13".
void RegisterAlarmArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
