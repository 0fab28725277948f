#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TSystem.*: none has its handler yet; they answer "13".
void RegisterSystemArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
