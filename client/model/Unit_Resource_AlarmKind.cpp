/*
 * Fills the list of alarm kinds from the text of a pack and looks one up by device and alarm kind
 * id together, so the same alarm kind id can stand under several devices.
 */
#include "client/model/Unit_Resource_AlarmKind.h"

#include "client/lib/ZorvikPack.h"

namespace Client {

TAlarmKind* TAlarmKindList::Find(const std::string& deviceId, const std::string& alarmKindId) {
    return FindFirst([&](const TAlarmKind& k) { return k.DeviceID == deviceId && k.AlarmKindID == alarmKindId; });
}

// Adds to what is there without clearing it; of two equal pairs Find returns the first. Empty text
// changes nothing.
void TAlarmKindList::LoadFromText(const std::string& text) {
    if (text.empty()) return;
    Lib::TZorvikPack pack;
    pack.LoadFromText(text);
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        auto item = std::make_unique<TAlarmKind>();
        item->DeviceID = pack.FieldByName(rec, "DeviceID").AsString();
        item->AlarmKindType = pack.FieldByName(rec, "AlarmKindType").AsInteger();
        item->AlarmKindID = pack.FieldByName(rec, "AlarmKindID").AsString();
        item->AlarmKindName = pack.FieldByName(rec, "AlarmKindName").AsString();
        Append(std::move(item));
    }
}

}  // namespace Client
