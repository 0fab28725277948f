#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TTask.*: none has its handler yet; they answer "13".
void RegisterTaskArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
