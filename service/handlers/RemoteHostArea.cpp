#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TRemoteHost.*: none has its handler yet; they answer "13".
void RegisterRemoteHostArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
