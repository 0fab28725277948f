#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/RemoteHostHandlers.h"

namespace Service {

// Requests TRemoteHost.*.
void RegisterRemoteHostArea(CHandlerTable& table) {
    table.Set("TRemoteHost.Add", TRemoteHostAdd);
    table.Set("TRemoteHost.Update", TRemoteHostUpdate);
    table.Set("TRemoteHost.Retrieve", TRemoteHostRetrieve);
    table.Set("TRemoteHost.RetrieveForServer", TRemoteHostRetrieveForServer);
    table.Set("TRemoteHost.Remove", TRemoteHostRemove);
    table.Set("TRemoteHost.SetIsLocked", TRemoteHostSetIsLocked);
    table.Set("TRemoteHost.SetDeviceState", TRemoteHostSetDeviceState);
}

}  // namespace Service
