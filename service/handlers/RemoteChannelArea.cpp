#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/RemoteChannelHandlers.h"

namespace Service {

// Requests TRemoteChannel.*.
void RegisterRemoteChannelArea(CHandlerTable& table) {
    table.Set("TRemoteChannel.Retrieve", TRemoteChannelRetrieve);
    table.Set("TRemoteChannel.Add", TRemoteChannelAdd);
    table.Set("TRemoteChannel.Update", TRemoteChannelUpdate);
    table.Set("TRemoteChannel.Remove", TRemoteChannelRemove);
    table.Set("TRemoteChannel.SetIsLocked", TRemoteChannelSetIsLocked);
}

}  // namespace Service
