#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TMap.*: none has its handler yet; they answer "13".
void RegisterMapArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
