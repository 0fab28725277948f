#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TPlugins.*: none has its handler yet; they answer "13".
void RegisterPluginsArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
