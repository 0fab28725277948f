/*
 * Keeps the local favourites in step with the service. Each operation sends its request first and
 * touches the list only when the reply has ErrNo 1, so a failure returns 0 and leaves the list as
 * it was. Retrieve merges the whole set, while Add, Update and Remove apply one change. Settle is
 * reached only after a success.
 */
#include "client/Unit_Resource_Favorite.h"

#include "client/Unit_Handler_PublicInfo.h"

namespace Client {

using Zorvik::TZorvikPack;

namespace {

// Leaves out PreviewGroupID, which Add does not have yet and Update sets itself.
void WriteColumns(TZorvikPack& pack, const TFavorite& item)
{
    pack.SetFieldValue(1, "PreviewGroupName", item.PreviewGroupName);
    pack.SetFieldValue(1, "Code", item.Code);
    pack.SetFieldValue(1, "Comment", item.Comment);
}

}  // namespace

TFavorite* TFavoriteList::FindByID(const std::string& id)
{
    return FindFirst([&](const TFavorite& item) { return item.PreviewGroupID == id; });
}

// Needs CurrentUser to be set, since its Code selects the records.
int TFavoriteList::Retrieve()
{
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TPreviewGroup.RetrieveByUser");
    pack.SetFieldValue(1, "Code", info_.CurrentUser->Code);
    pack.SetFieldAsInteger(1, "Kind", kKind);
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1)
        return 0;
    // Mark and sweep: with A and B in the list and B and C in the reply, B is updated in place, C
    // is appended and A is removed. A successful reply without records empties the list.
    ForEach([](TFavorite& item) { item.Seen = false; });
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        std::string id = pack.FieldByName(rec, "PreviewGroupID").AsString();
        TFavorite* item = FindByID(id);
        if (!item)
            item = Append(std::make_unique<TFavorite>());
        item->PreviewGroupID = id;
        item->PreviewGroupName = pack.FieldByName(rec, "PreviewGroupName").AsString();
        item->Comment = pack.FieldByName(rec, "Comment").AsString();
        item->Code = info_.CurrentUser->Code;
        item->Seen = true;
    }
    RemoveIf([](const TFavorite& item) { return !item.Seen; });
    TPublicInfo::Settle();
    return 1;
}

int TFavoriteList::Add(TFavorite* item)
{
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TPreviewGroup.Add");
    info_.AddOperatorFields(pack, 1);
    pack.SetFieldAsInteger(1, "Kind", kKind);
    WriteColumns(pack, *item);
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1)
        return 0;
    item->PreviewGroupID = pack.FieldByName(1, "PreviewGroupID").AsString();
    // Ownership passes only here, so after a failed Add the caller still owns item.
    Append(std::unique_ptr<TFavorite>(item));
    TPublicInfo::Settle();
    return 1;
}

int TFavoriteList::Update(const TFavorite& item)
{
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TPreviewGroup.Update");
    info_.AddOperatorFields(pack, 1);
    pack.SetFieldAsInteger(1, "Kind", kKind);
    pack.SetFieldValue(1, "PreviewGroupID", item.PreviewGroupID);
    WriteColumns(pack, item);
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1)
        return 0;
    if (TFavorite* own = FindByID(item.PreviewGroupID)) {
        // Seen belongs to the list's own merge, so the copy must not overwrite it.
        bool seen = own->Seen;
        *own = item;
        own->Seen = seen;
    }
    TPublicInfo::Settle();
    return 1;
}

int TFavoriteList::Remove(TFavorite* item)
{
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TPreviewGroup.Remove");
    info_.AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "PreviewGroupID", item->PreviewGroupID);
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1)
        return 0;
    // The qualified name reaches the base class; a plain Remove would call this method again.
    TResourceList::Remove(item);
    TPublicInfo::Settle();
    return 1;
}

}  // namespace Client
