#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TUser.*: none has its handler yet; they answer "13".
void RegisterUserArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
