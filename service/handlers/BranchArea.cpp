#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/BranchHandlers.h"

namespace Service {

// Requests TBranch.*.
void RegisterBranchArea(CHandlerTable& table) {
    table.Set("TBranch.Retrieve", TBranchRetrieve);
    table.Set("TBranch.Add", TBranchAdd);
    table.Set("TBranch.Update", TBranchUpdate);
    table.Set("TBranch.Remove", TBranchRemove);
}

}  // namespace Service
