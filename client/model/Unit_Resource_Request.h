#pragma once
// The request skeleton the lists share. A list asks the service first,
// holding no lock (the window events that run while the request waits find
// every list whole), then applies the answer under its lock, and tells the
// windows only after the lock is free.
//
// Thread: as the method of the list that calls it.

#include "client/model/Unit_Resource_Host.h"
#include "client/model/Unit_Resource_List.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Client {

// Asks for every row of a table: funNo with idField "-1". True when the
// service answered 1; the answer is then in pack.
bool SendRetrieve(TResourceHost& info, Lib::TZorvikPack& pack, const char* funNo, const char* idField);

// A change: funNo with the operator's fields in records 1 to records, and
// what fill writes into each record. True when the service answered 1.
bool SendChange(TResourceHost& info, Lib::TZorvikPack& pack, const char* funNo, int records,
                const std::function<void(Lib::TZorvikPack&, int rec)>& fill);

// After a change was applied and its lock released: the windows refresh.
void AnnounceChange(TResourceHost& info);

// Merges a retrieve's answer into list (whose lock the caller holds): an
// item keeps its place and client-only fields when its id comes again, new
// ids are appended, items whose ids did not come are removed. read fills
// an item from record rec.
template <class TItem, class TRead>
void MergeByID(TResourceList<TItem>& list, Lib::TZorvikPack& pack, const char* idField, std::string TItem::*id,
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

// Removes items through funNo, one record per item with its id in idField.
// The ids are read before the request: a retrieve that runs while it waits
// may free the items. On success, under the list's lock, dropAlso(removed)
// takes away what goes with them, then the items themselves go, and the
// windows refresh. 1 on success, 0 otherwise.
template <class TItem>
int RemoveByID(TResourceHost& info, TResourceList<TItem>& list, const char* funNo, const char* idField,
               std::string TItem::*id, const std::vector<TItem*>& items,
               const std::function<void(const std::function<bool(const std::string&)>& removed)>& dropAlso = {}) {
    std::vector<std::string> ids;
    for (const TItem* item : items) ids.push_back(item->*id);
    Lib::TZorvikPack pack;
    bool sent = SendChange(info, pack, funNo, int(ids.size()),
                           [&](Lib::TZorvikPack& p, int rec) { p.SetFieldValue(rec, idField, ids[size_t(rec - 1)]); });
    if (!sent) return 0;
    auto removed = [&](const std::string& key) { return std::find(ids.begin(), ids.end(), key) != ids.end(); };
    {
        std::lock_guard guard(list.Mutex());
        if (dropAlso) dropAlso(removed);
        list.RemoveIf([&](const TItem& item) { return removed(item.*id); });
    }
    AnnounceChange(info);
    return 1;
}

// Sets the enable state of one item through funNo (idField, IsLocked). On
// success, under the list's lock, the list's own item of that id (when a
// retrieve has not freed it meanwhile) takes the value and setAlso(id)
// passes it on, then the windows refresh. 1 on success, 0 otherwise.
template <class TItem>
int SetIsLockedByID(TResourceHost& info, TResourceList<TItem>& list, const char* funNo, const char* idField,
                    std::string TItem::*id, const TItem& item, int isLocked,
                    const std::function<void(const std::string& id)>& setAlso = {}) {
    const std::string key = item.*id;
    Lib::TZorvikPack pack;
    bool sent = SendChange(info, pack, funNo, 1, [&](Lib::TZorvikPack& p, int rec) {
        p.SetFieldValue(rec, idField, key);
        p.SetFieldAsInteger(rec, "IsLocked", isLocked);
    });
    if (!sent) return 0;
    {
        std::lock_guard guard(list.Mutex());
        if (TItem* own = list.FindFirst([&](const TItem& each) { return each.*id == key; })) own->IsLocked = isLocked;
        if (setAlso) setAlso(key);
    }
    AnnounceChange(info);
    return 1;
}

}  // namespace Client
