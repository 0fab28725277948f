#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TFile.*: none has its handler yet; they answer "13".
void RegisterFileArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
