/*
 * Serves the requests that list, add, change and delete rows of DeviceAffixInfoTemplate. Each
 * handler wraps its packet in a context that reads the fields, runs the SQL and carries the
 * answer; Ok is reached only after the statement has succeeded. The changing handlers first insist
 * on a one-record request. Add and update take their values from one shared field list.
 */
#include "service/HandlerContext.h"
#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "zorvik/base/Guid.h"
#include "zorvik/base/Pack.h"

namespace Service {
namespace {

// Request field names in the order of the placeholders in both the INSERT and the UPDATE.
// Reordering them here alone would bind values to the wrong columns.
const char* const kAffixFields[] = {"TemplateName",  "Affix_Dealers", "Affix_Contact",   "Affix_Tel",
                                    "Affix_Address", "Affix_BuyDate", "Affix_RepairDate"};

bool TDeviceAffixInfoTemplateRetrieve(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    h.Answer().Reset();
    return h.Query("SELECT * FROM DeviceAffixInfoTemplate", {}) && h.Ok();
}

bool TDeviceAffixInfoTemplateAdd(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    if (!h.RequireOneRecord()) return false;
    std::string id = Zorvik::NewGuidString();
    // Without an id, update and delete could not address the row later, so nothing is inserted.
    if (id.empty()) return h.FailExecute();
    Zorvik::DBValues values{id};
    for (const char* name : kAffixFields) values.push_back(h.Field(name));
    return h.Execute(
               "INSERT INTO DeviceAffixInfoTemplate (TemplateID, TemplateName, Affix_Dealers, Affix_Contact, "
               "Affix_Tel, Affix_Address, Affix_BuyDate, Affix_RepairDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
               values) &&
           h.Ok();
}

bool TDeviceAffixInfoTemplateUpdate(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    if (!h.RequireOneRecord()) return false;
    Zorvik::DBValues values;
    for (const char* name : kAffixFields) values.push_back(h.Field(name));
    // TemplateID goes last because its placeholder stands in the WHERE clause, after the seven SET
    // columns.
    values.push_back(h.Field("TemplateID"));
    return h.Execute(
               "UPDATE DeviceAffixInfoTemplate SET TemplateName = ?, Affix_Dealers = ?, Affix_Contact = ?, "
               "Affix_Tel = ?, Affix_Address = ?, Affix_BuyDate = ?, Affix_RepairDate = ? "
               "WHERE TemplateID = ?",
               values) &&
           h.Ok();
}

bool TDeviceAffixInfoTemplateRemove(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    if (!h.RequireOneRecord()) return false;
    return h.Execute("DELETE FROM DeviceAffixInfoTemplate WHERE TemplateID = ?", {h.Field("TemplateID")}) && h.Ok();
}

}  // namespace

// Requests TDeviceAffixInfoTemplate.*.
void RegisterDeviceAffixInfoTemplateArea(CHandlerTable& table) {
    table.Set("TDeviceAffixInfoTemplate.Retrieve", TDeviceAffixInfoTemplateRetrieve);
    table.Set("TDeviceAffixInfoTemplate.Add", TDeviceAffixInfoTemplateAdd);
    table.Set("TDeviceAffixInfoTemplate.Update", TDeviceAffixInfoTemplateUpdate);
    table.Set("TDeviceAffixInfoTemplate.Remove", TDeviceAffixInfoTemplateRemove);
}

}  // namespace Service
