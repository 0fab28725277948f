#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TBranch.*: none has its handler yet; they answer "13".
void RegisterBranchArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
