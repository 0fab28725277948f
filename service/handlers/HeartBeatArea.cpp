#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests THeartBeat.*: none has its handler yet; they answer "13".
void RegisterHeartBeatArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
