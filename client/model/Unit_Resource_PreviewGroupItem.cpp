/*
 * Mirrors which channels belong to which preview group, one group at a time. RetrieveItems
 * replaces the local members of a group by the service's answer, and UpdateItems sends a caller's
 * list and then takes it over. Both mark and sweep through Seen, limited to the group asked for,
 * and return 0 with the list unchanged when there is no host or the request fails.
 */
#include "client/model/Unit_Resource_PreviewGroupItem.h"

#include "client/model/Unit_Resource_Host.h"

namespace Client {

using Zorvik::TZorvikPack;

TPreviewGroupItem* TPreviewGroupItemList::Find(const std::string& groupId, const std::string& channelId) {
    return FindFirst(
        [&](const TPreviewGroupItem& m) { return m.PreviewGroupID == groupId && m.ChannelID == channelId; });
}

int TPreviewGroupItemList::RetrieveItems(const std::string& groupId) {
    if (!info_) return 0;
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TPreviewGroup.RetrieveItems");
    pack.SetFieldValue(1, "PreviewGroupID", groupId);
    if (!info_->SendRequest(pack) || pack.ErrNo() != 1) return 0;
    // The answer speaks for this group alone, so other groups' members keep their marks.
    ForEach([&](TPreviewGroupItem& m) {
        if (m.PreviewGroupID == groupId) m.Seen = false;
    });
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        std::string channelId = pack.FieldByName(rec, "ChannelID").AsString();
        TPreviewGroupItem* member = Find(groupId, channelId);
        if (!member) member = Append(std::make_unique<TPreviewGroupItem>());
        member->PreviewGroupID = groupId;
        member->ChannelID = channelId;
        member->Seen = true;
    }
    // Without the group test, an unmarked member of another group would be swept out too.
    RemoveIf([&](const TPreviewGroupItem& m) { return m.PreviewGroupID == groupId && !m.Seen; });
    info_->Settle();
    return 1;
}

int TPreviewGroupItemList::UpdateItems(TPreviewGroupItemList& members, const std::string& groupId) {
    if (!info_) return 0;
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TPreviewGroup.UpdateItems");
    // Records count from 1, so rec is raised before the first field is written: three members fill
    // records 1 to 3.
    int rec = 0;
    members.ForEach([&](TPreviewGroupItem& m) {
        ++rec;
        info_->AddOperatorFields(pack, rec);
        pack.SetFieldValue(rec, "PreviewGroupID", m.PreviewGroupID);
        pack.SetFieldValue(rec, "ChannelID", m.ChannelID);
    });
    if (!info_->SendRequest(pack) || pack.ErrNo() != 1) return 0;
    ForEach([&](TPreviewGroupItem& m) {
        if (m.PreviewGroupID == groupId) m.Seen = false;
    });
    members.ForEach([&](TPreviewGroupItem& m) {
        TPreviewGroupItem* own = Find(m.PreviewGroupID, m.ChannelID);
        if (!own) own = Append(std::make_unique<TPreviewGroupItem>());
        *own = m;
        // The assignment above also copied the caller's Seen, so the mark has to be set after it,
        // or the sweep could drop a member just sent.
        own->Seen = true;
    });
    RemoveIf([&](const TPreviewGroupItem& m) { return m.PreviewGroupID == groupId && !m.Seen; });
    info_->Settle();
    return 1;
}

}  // namespace Client
