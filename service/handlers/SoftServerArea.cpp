#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TSoftServer.*: none has its handler yet; they answer "13".
void RegisterSoftServerArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
