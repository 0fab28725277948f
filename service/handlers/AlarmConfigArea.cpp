#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TAlarmConfig.*: none has its handler yet; they answer "13".
void RegisterAlarmConfigArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
