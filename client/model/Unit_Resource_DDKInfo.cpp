/*
 * Fills the list of device kinds, with their default port and login, from the text of a pack and
 * finds one by DeviceID.
 */
#include "client/model/Unit_Resource_DDKInfo.h"

#include "client/lib/ZorvikPack.h"

namespace Client {

TDDKObject* TDDKList::FindByID(const std::string& deviceId) {
    return FindFirst([&](const TDDKObject& kind) { return kind.DeviceID == deviceId; });
}

// Appends one entry per record, numbered from 1, and neither clears the list nor looks for an
// existing DeviceID. Loading the same text twice would double the entries, and FindByID would
// return the first. Empty text leaves the list as it is.
void TDDKList::LoadFromText(const std::string& text) {
    if (text.empty()) return;
    Lib::TZorvikPack pack;
    pack.LoadFromText(text);
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        auto kind = std::make_unique<TDDKObject>();
        kind->DeviceID = pack.FieldByName(rec, "DeviceID").AsString();
        kind->DeviceName = pack.FieldByName(rec, "DeviceName").AsString();
        kind->DeviceKey = pack.FieldByName(rec, "DeviceKey").AsString();
        kind->DeviceVersion = pack.FieldByName(rec, "DeviceVersion").AsString();
        kind->DefaultPort = pack.FieldByName(rec, "DefaultPort").AsInteger();
        kind->DefaultUser = pack.FieldByName(rec, "DefaultUser").AsString();
        kind->DefaultPwd = pack.FieldByName(rec, "DefaultPwd").AsString();
        Append(std::move(kind));
    }
}

}  // namespace Client
