/*
 * Keeps the local members of favourites in step with the service, one favourite at a time.
 * RetrieveItems and UpdateItems both change the list after an answer with ErrNo 1, so a failed
 * request returns 0 with the old members in place. Both then clear Seen on the favourite's
 * entries, set it on those in the new set, and remove what stayed unmarked.
 */
#include "client/model/Unit_Resource_FavoriteItem.h"

#include "client/model/Unit_Resource_Host.h"

namespace Client {

using Zorvik::TZorvikPack;

TFavoriteItem* TFavoriteItemList::Find(const std::string& groupId, const std::string& channelId) {
    return FindFirst([&](const TFavoriteItem& m) { return m.PreviewGroupID == groupId && m.ChannelID == channelId; });
}

int TFavoriteItemList::RetrieveItems(const std::string& groupId) {
    if (!info_) return 0;
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TPreviewGroup.RetrieveItems");
    pack.SetFieldValue(1, "PreviewGroupID", groupId);
    if (!info_->SendRequest(pack) || pack.ErrNo() != 1) return 0;
    ForEach([&](TFavoriteItem& m) {
        if (m.PreviewGroupID == groupId) m.Seen = false;
    });
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        std::string channelId = pack.FieldByName(rec, "ChannelID").AsString();
        // An entry that stays keeps its object, so pointers to it remain valid; a channel repeated
        // in the answer finds the entry made for its first record.
        TFavoriteItem* member = Find(groupId, channelId);
        if (!member) member = Append(std::make_unique<TFavoriteItem>());
        member->PreviewGroupID = groupId;
        member->ChannelID = channelId;
        member->Seen = true;
    }
    // With channels A and B held and B and C answered, A is freed, B keeps its object and C is
    // new.
    RemoveIf([&](const TFavoriteItem& m) { return m.PreviewGroupID == groupId && !m.Seen; });
    info_->Settle();
    return 1;
}

int TFavoriteItemList::UpdateItems(TFavoriteItemList& members, const std::string& groupId) {
    if (!info_) return 0;
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TPreviewGroup.UpdateItems");
    int rec = 0;
    members.ForEach([&](TFavoriteItem& m) {
        ++rec;
        info_->AddOperatorFields(pack, rec);
        pack.SetFieldValue(rec, "PreviewGroupID", m.PreviewGroupID);
        pack.SetFieldValue(rec, "ChannelID", m.ChannelID);
    });
    if (!info_->SendRequest(pack) || pack.ErrNo() != 1) return 0;
    ForEach([&](TFavoriteItem& m) {
        if (m.PreviewGroupID == groupId) m.Seen = false;
    });
    members.ForEach([&](TFavoriteItem& m) {
        TFavoriteItem* own = Find(m.PreviewGroupID, m.ChannelID);
        if (!own) own = Append(std::make_unique<TFavoriteItem>());
        *own = m;
        // Must follow the copy, which brings the caller's Seen along; left false, the entry would
        // fall to the sweep below.
        own->Seen = true;
    });
    RemoveIf([&](const TFavoriteItem& m) { return m.PreviewGroupID == groupId && !m.Seen; });
    info_->Settle();
    return 1;
}

}  // namespace Client
