#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TRemoteChannel.*: none has its handler yet; they answer "13".
void RegisterRemoteChannelArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
