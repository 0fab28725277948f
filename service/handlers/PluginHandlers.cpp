/*
 * Answers each request by running one fixed SQL statement through a CHandlerContext built from the
 * packet. The three reads reset the answer and then query; the three writes call RequireOneRecord
 * before they touch the database. Request values are bound to placeholders by position, so the
 * order in which they are collected is part of the SQL. Ok is reached only when the statement
 * before it succeeded.
 */
#include "service/handlers/PluginHandlers.h"

#include "service/HandlerContext.h"
#include "zorvik/Guid.h"
#include "zorvik/Pack.h"

namespace Service {
namespace {

// This order must match the column lists of both the INSERT and the UPDATE below. Swapping
// Affix_Contact and Affix_Tel here, for example, would bind each value to the other's column.
const char* const kAffixFields[] = {"TemplateName",  "Affix_Dealers", "Affix_Contact",   "Affix_Tel",
                                    "Affix_Address", "Affix_BuyDate", "Affix_RepairDate"};

}  // namespace

bool TPluginsRetrieve(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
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

bool TDeviceAffixInfoTemplateRetrieve(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    h.Answer().Reset();
    return h.Query("SELECT * FROM DeviceAffixInfoTemplate", {}) && h.Ok();
}

bool TDeviceAffixInfoTemplateAdd(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    if (!h.RequireOneRecord()) return false;
    std::string id = Zorvik::NewGuidString();
    if (id.empty()) return h.FailExecute();
    // The new id comes first and the seven fields follow, which fills the eight placeholders in
    // the order of the column list.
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
    // TemplateID goes last because its placeholder is in the WHERE clause, after the seven
    // assignments.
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

}  // namespace Service
