#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TScene.*: none has its handler yet; they answer "13".
void RegisterSceneArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
