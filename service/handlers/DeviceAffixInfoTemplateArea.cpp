#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TDeviceAffixInfoTemplate.*: none has its handler yet; they answer "13".
void RegisterDeviceAffixInfoTemplateArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
