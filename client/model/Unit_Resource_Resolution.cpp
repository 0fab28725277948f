/*
 * Turns the packed text of resolutions into list items, which are then looked up by device and
 * resolution id together.
 */
#include "client/model/Unit_Resource_Resolution.h"

#include "client/lib/ZorvikPack.h"

namespace Client {

TResolution* TResolutionList::Find(const std::string& deviceId, const std::string& resolutionId) {
    std::lock_guard guard(Mutex());
    for (int i = Count(); i-- > 0;) {
        TResolution* item = Items(i);
        if (item->DeviceID == deviceId && item->ResolutionID == resolutionId) return item;
    }
    return nullptr;
}

// Adds to what the list already holds: a second call with the same text leaves two items per key,
// and Find then returns the newer one. Empty text changes nothing.
void TResolutionList::LoadFromText(const std::string& text) {
    if (text.empty()) return;
    Lib::TZorvikPack pack;
    pack.LoadFromText(text);
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        auto item = std::make_unique<TResolution>();
        item->DeviceID = pack.FieldByName(rec, "DeviceID").AsString();
        item->ResolutionID = pack.FieldByName(rec, "ResolutionID").AsString();
        item->ResolutionName = pack.FieldByName(rec, "ResolutionName").AsString();
        Append(std::move(item));
    }
}

}  // namespace Client
