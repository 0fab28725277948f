#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TCruise.*: none has its handler yet; they answer "13".
void RegisterCruiseArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
