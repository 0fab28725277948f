/*
 * Mirrors one Kind of the service's preview-group table in a local list. Each operation sends its
 * request first and changes the list after a successful answer, so on a 0 result the list is as
 * the operation found it. Retrieve merges the whole answer by PreviewGroupID, while Add, Update
 * and Remove apply their single change locally without fetching again. Settle follows each
 * successful change, once the list's lock is released.
 */
#pragma once
// Preview groups and favourites share the service's preview-group table and
// differ only by its Kind; one list serves both. GUI thread.

#include "client/model/Unit_Resource_List.h"
#include "client/lib/ZorvikPack.h"

#include <memory>
#include <string>

namespace Client {

// The declaration is enough for the default argument below; the full type is needed where the
// member functions are instantiated.
class TResourceHost;

// Info is the global object; a parameter only so that the list can be
// declared before the global object is complete.
template <class Item, int Kind, class Info = TResourceHost>
class TGroupList : public TResourceList<Item> {
public:
    static constexpr int kKind = Kind;

    // Held by reference, so info must outlive the list.
    explicit TGroupList(Info& info) : info_(info) {}

    Item* FindByID(const std::string& id) {
        return this->FindFirst([&](const Item& item) { return item.PreviewGroupID == id; });
    }

    // A successful answer without records empties the list; a failed request leaves it alone.
    int Retrieve() {
        Lib::TZorvikPack pack;
        pack.SetFunNo("TPreviewGroup.RetrieveByUser");
        pack.SetFieldValue(1, "Code", info_.OperatorCode());
        pack.SetFieldAsInteger(1, "Kind", Kind);
        if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
        Merge(pack);
        info_.Settle();
        return 1;
    }

    // On success item gets its new id and the list owns it.
    int Add(Item* item) {
        Lib::TZorvikPack pack;
        pack.SetFunNo("TPreviewGroup.Add");
        info_.AddOperatorFields(pack, 1);
        pack.SetFieldAsInteger(1, "Kind", Kind);
        WriteColumns(pack, *item);
        if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
        item->PreviewGroupID = pack.FieldByName(1, "PreviewGroupID").AsString();
        // Ownership passes here, after the last failure exit: when Add returns 0 the caller still
        // owns item and must free it.
        this->Append(std::unique_ptr<Item>(item));
        info_.Settle();
        return 1;
    }

    int Update(const Item& item) {
        Lib::TZorvikPack pack;
        pack.SetFunNo("TPreviewGroup.Update");
        info_.AddOperatorFields(pack, 1);
        pack.SetFieldAsInteger(1, "Kind", Kind);
        pack.SetFieldValue(1, "PreviewGroupID", item.PreviewGroupID);
        WriteColumns(pack, item);
        if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
        {
            std::lock_guard guard(this->Mutex());
            // Looked up again after the request, since a retrieve may have dropped the entry
            // meanwhile; then there is nothing to overwrite and the result is still 1.
            if (Item* own = FindByID(item.PreviewGroupID)) {
                // Seen is the list's own merge mark, so the value in the caller's copy must not
                // replace it.
                bool seen = own->Seen;
                *own = item;
                own->Seen = seen;
            }
        }
        info_.Settle();
        return 1;
    }

    int Remove(Item* item) {
        // A retrieve that ran while the request waited may have freed item.
        std::string id = item->PreviewGroupID;
        Lib::TZorvikPack pack;
        pack.SetFunNo("TPreviewGroup.Remove");
        info_.AddOperatorFields(pack, 1);
        pack.SetFieldValue(1, "PreviewGroupID", id);
        if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
        this->RemoveIf([&](const Item& each) { return each.PreviewGroupID == id; });
        info_.Settle();
        return 1;
    }

private:
    // Groups that stay are updated in place, so pointers to them survive. With ids 1 and 2 held
    // and 2 and 3 answered, 1 is freed, 2 keeps its object and 3 is appended.
    void Merge(Lib::TZorvikPack& pack) {
        std::lock_guard guard(this->Mutex());
        this->ForEach([](Item& item) { item.Seen = false; });
        for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
            std::string id = pack.FieldByName(rec, "PreviewGroupID").AsString();
            Item* item = FindByID(id);
            if (!item) item = this->Append(std::make_unique<Item>());
            item->PreviewGroupID = id;
            item->PreviewGroupName = pack.FieldByName(rec, "PreviewGroupName").AsString();
            item->Comment = pack.FieldByName(rec, "Comment").AsString();
            // Decided at compile time from Item: a type without an Intervals member, such as
            // TFavorite, skips the column.
            if constexpr (requires { item->Intervals; })
                item->Intervals = pack.FieldByName(rec, "Intervals").AsInteger();
            item->Code = info_.OperatorCode();
            item->Seen = true;
        }
        this->RemoveIf([](const Item& item) { return !item.Seen; });
    }

    static void WriteColumns(Lib::TZorvikPack& pack, const Item& item) {
        pack.SetFieldValue(1, "PreviewGroupName", item.PreviewGroupName);
        pack.SetFieldValue(1, "Code", item.Code);
        pack.SetFieldValue(1, "Comment", item.Comment);
        if constexpr (requires { item.Intervals; }) pack.SetFieldAsInteger(1, "Intervals", item.Intervals);
    }

    Info& info_;
};

}  // namespace Client
