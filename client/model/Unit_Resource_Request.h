#pragma once
// The request skeleton the lists share. A list asks the service first,
// holding no lock (the window events that run while the request waits find
// every list whole), then applies the answer under its lock, and tells the
// windows only after the lock is free.
//
// Thread: as the method of the list that calls it.

#include "client/model/Unit_Resource_Host.h"
#include "client/model/Unit_Resource_List.h"

#include <functional>
#include <memory>
#include <string>

namespace Client {

// Asks for every row of a table: funNo with idField "-1". True when the
// service answered 1; the answer is then in pack.
bool SendRetrieve(TResourceHost& info, Zorvik::TZorvikPack& pack, const char* funNo, const char* idField);

// A change: funNo with the operator's fields in records 1 to records, and
// what fill writes into each record. True when the service answered 1.
bool SendChange(TResourceHost& info, Zorvik::TZorvikPack& pack, const char* funNo, int records,
                const std::function<void(Zorvik::TZorvikPack&, int rec)>& fill);

// After a change was applied and its lock released: the windows refresh.
void AnnounceChange(TResourceHost& info);

// Merges a retrieve's answer into list (whose lock the caller holds): an
// item keeps its place and client-only fields when its id comes again, new
// ids are appended, items whose ids did not come are removed. read fills
// an item from record rec.
template <class TItem, class TRead>
void MergeByID(TResourceList<TItem>& list, Zorvik::TZorvikPack& pack, const char* idField, std::string TItem::*id,
               TRead&& read) {
    list.ForEach([](TItem& item) { item.Seen = false; });
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        std::string key = pack.FieldByName(rec, idField).AsString();
        TItem* item = list.FindFirst([&](const TItem& each) { return each.*id == key; });
        if (!item) item = list.Append(std::make_unique<TItem>());
        item->*id = key;
        read(rec, *item);
        item->Seen = true;
    }
    list.RemoveIf([](const TItem& item) { return !item.Seen; });
}

}  // namespace Client
