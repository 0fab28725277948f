/*
 * Holds the points placed on maps and exchanges them with the service. Retrieve replaces the whole
 * list, RelateDit the points of one map; both wait for a successful answer before taking the lock
 * and changing anything. Neither matches old points with new ones, so pointers to replaced points
 * become invalid.
 */
#include "client/model/Unit_Resource_MapInfoItem.h"

#include "client/model/Unit_Resource_Host.h"

namespace Client {

using Lib::TZorvikPack;

TMapInfoItem* TMapInfoItemList::Find(const std::string& objectId, int objectKind) {
    return FindFirst([&](const TMapInfoItem& p) { return p.ObjectID == objectId && p.ObjectKind == objectKind; });
}

int TMapInfoItemList::Retrieve() {
    if (!info_) return 0;
    TZorvikPack pack;
    pack.SetFunNo("TMap.RetrieveDit");
    if (!info_->SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    ForEach([](TMapInfoItem& p) { p.Seen = false; });
    // New points go behind the old ones, so this count marks the border between them.
    int before = Count();
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        auto point = std::make_unique<TMapInfoItem>();
        point->MapID = pack.FieldByName(rec, "MapID").AsString();
        point->ObjectID = pack.FieldByName(rec, "ObjectID").AsString();
        point->ObjectKind = pack.FieldByName(rec, "ObjectKind").AsInteger();
        point->X = pack.FieldByName(rec, "X").AsInteger();
        point->Y = pack.FieldByName(rec, "Y").AsInteger();
        point->Seen = true;
        Append(std::move(point));
    }
    // With 3 old and 2 new points, indexes 2, 1 and 0 go and the new ones remain; going downwards
    // keeps the lower indexes valid.
    for (int i = before; i-- > 0;) TResourceList::Remove(Items(i));
    info_->Settle();
    return 1;
}

int TMapInfoItemList::RelateDit(const std::string& mapId, TMapInfoItemList& items) {
    if (!info_) return 0;
    TZorvikPack pack;
    pack.SetFunNo("TMap.RelateDit");
    // Without points no record would name the map, so a single Kind 0 record carries its id;
    // records with a point have Kind 1.
    if (items.Count() == 0) {
        pack.SetFieldAsInteger(1, "Kind", 0);
        pack.SetFieldValue(1, "MapID", mapId);
    }
    int rec = 0;
    items.ForEach([&](TMapInfoItem& p) {
        ++rec;
        pack.SetFieldAsInteger(rec, "Kind", 1);
        info_->AddOperatorFields(pack, rec);
        pack.SetFieldValue(rec, "MapID", p.MapID);
        pack.SetFieldValue(rec, "ObjectID", p.ObjectID);
        pack.SetFieldAsInteger(rec, "ObjectKind", p.ObjectKind);
        pack.SetFieldAsInteger(rec, "X", p.X);
        pack.SetFieldAsInteger(rec, "Y", p.Y);
    });
    if (!info_->SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    RemoveIf([&](const TMapInfoItem& p) { return p.MapID == mapId; });
    // Appends copies, as items keeps its own objects. items must be a different list, because
    // appending to the list being walked would invalidate the loop.
    items.ForEach([&](TMapInfoItem& p) { Append(std::make_unique<TMapInfoItem>(p)); });
    info_->Settle();
    return 1;
}

}  // namespace Client
