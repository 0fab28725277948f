#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TPreset.*: none has its handler yet; they answer "13".
void RegisterPresetArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
