#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TLog.*: none has its handler yet; they answer "13".
void RegisterLogArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
