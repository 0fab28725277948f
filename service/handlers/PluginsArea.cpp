/*
 * Answers two table reads that take no parameters and registers them under their request names;
 * the handlers sit in an unnamed namespace, so other code reaches them through the table.
 */
#include "service/HandlerContext.h"
#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "zorvik/base/Guid.h"
#include "zorvik/base/Pack.h"

namespace Service {
namespace {

bool TPluginsRetrieve(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    // The inner join leaves out a Productor row whose VenderID has no match, and a Vender without
    // any Productor.
    return h.Query(
               "SELECT Productor.*, Vender.VenderName FROM Vender "
               "JOIN Productor ON Vender.VenderID = Productor.VenderID",
               {}) &&
           h.Ok();
}

bool TPluginsRetrieveDeviceAlarmKind(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    return h.Query("SELECT * FROM DeviceAlarmKind", {}) && h.Ok();
}

}  // namespace

// Requests TPlugins.*.
void RegisterPluginsArea(CHandlerTable& table) {
    table.Set("TPlugins.Retrieve", TPluginsRetrieve);
    table.Set("TPlugins.RetrieveDeviceAlarmKind", TPluginsRetrieveDeviceAlarmKind);
}

}  // namespace Service
