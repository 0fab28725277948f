/*
 * Mirrors the user's preview groups, including their Intervals value, through the same service
 * functions as the favourites but with a different Kind. A change goes to the service first and to
 * the list only after a reply with ErrNo 1. Retrieve reconciles the full set, and the other
 * operations handle one group each. The return value is 1 on success and 0 on failure.
 */
#include "client/Unit_Resource_PreviewGroup.h"

#include "client/Unit_Handler_PublicInfo.h"

namespace Client {

using Zorvik::TZorvikPack;

namespace {

// Shared by Add and Update so that both send the same columns; the id is not among them.
void WriteColumns(TZorvikPack& pack, const TPreviewGroup& item)
{
    pack.SetFieldValue(1, "PreviewGroupName", item.PreviewGroupName);
    pack.SetFieldValue(1, "Code", item.Code);
    pack.SetFieldValue(1, "Comment", item.Comment);
    pack.SetFieldAsInteger(1, "Intervals", item.Intervals);
}

}  // namespace

TPreviewGroup* TPreviewGroupList::FindByID(const std::string& id)
{
    return FindFirst([&](const TPreviewGroup& item) { return item.PreviewGroupID == id; });
}

// Reads CurrentUser without a check, so a user must be logged in.
int TPreviewGroupList::Retrieve()
{
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TPreviewGroup.RetrieveByUser");
    pack.SetFieldValue(1, "Code", info_.CurrentUser->Code);
    pack.SetFieldAsInteger(1, "Kind", kKind);
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1)
        return 0;
    // Clears the marks only after a good reply. Groups the reply names are marked again below, and
    // those left unmarked are dropped: with groups 1 and 2 held and only 2 returned, 1 goes.
    ForEach([](TPreviewGroup& item) { item.Seen = false; });
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        std::string id = pack.FieldByName(rec, "PreviewGroupID").AsString();
        // Reusing the existing object keeps pointers to a group that is still listed usable across
        // a refresh.
        TPreviewGroup* item = FindByID(id);
        if (!item)
            item = Append(std::make_unique<TPreviewGroup>());
        item->PreviewGroupID = id;
        item->PreviewGroupName = pack.FieldByName(rec, "PreviewGroupName").AsString();
        item->Comment = pack.FieldByName(rec, "Comment").AsString();
        item->Intervals = pack.FieldByName(rec, "Intervals").AsInteger();
        item->Code = info_.CurrentUser->Code;
        item->Seen = true;
    }
    RemoveIf([](const TPreviewGroup& item) { return !item.Seen; });
    TPublicInfo::Settle();
    return 1;
}

int TPreviewGroupList::Add(TPreviewGroup* item)
{
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TPreviewGroup.Add");
    info_.AddOperatorFields(pack, 1);
    pack.SetFieldAsInteger(1, "Kind", kKind);
    WriteColumns(pack, *item);
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1)
        return 0;
    // The service assigns the id, so it is stored before the group joins the list, where FindByID
    // searches by it.
    item->PreviewGroupID = pack.FieldByName(1, "PreviewGroupID").AsString();
    Append(std::unique_ptr<TPreviewGroup>(item));
    TPublicInfo::Settle();
    return 1;
}

int TPreviewGroupList::Update(const TPreviewGroup& item)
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
    // When no group has this id the list stays unchanged, yet the result is still 1 because the
    // service accepted the update.
    if (TPreviewGroup* own = FindByID(item.PreviewGroupID)) {
        bool seen = own->Seen;
        *own = item;
        own->Seen = seen;
    }
    TPublicInfo::Settle();
    return 1;
}

int TPreviewGroupList::Remove(TPreviewGroup* item)
{
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TPreviewGroup.Remove");
    info_.AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "PreviewGroupID", item->PreviewGroupID);
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1)
        return 0;
    // Runs after the request because the id sent above is read from item.
    TResourceList::Remove(item);
    TPublicInfo::Settle();
    return 1;
}

}  // namespace Client
