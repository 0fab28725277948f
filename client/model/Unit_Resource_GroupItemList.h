#pragma once
// Members of preview groups and of favourites: both live in the service's
// preview-group member table, so one list shape serves both. One list holds
// the members of every arrangement; each operation works on one
// arrangement. GUI thread.

#include "client/model/Unit_Resource_Host.h"
#include "client/model/Unit_Resource_List.h"

#include <memory>
#include <string>
#include <vector>

namespace Client {

class TGroupMember {
public:
    std::string PreviewGroupID;
    std::string ChannelID;
    bool Seen = false;
};

template <class Item>
class TGroupItemList : public TResourceList<Item> {
public:
    // A list that only holds members to send needs no service.
    TGroupItemList() = default;
    explicit TGroupItemList(TResourceHost& info) : info_(&info) {}

    Item* Find(const std::string& groupId, const std::string& channelId) {
        return this->FindFirst([&](const Item& m) { return m.PreviewGroupID == groupId && m.ChannelID == channelId; });
    }

    int RetrieveItems(const std::string& groupId) {
        if (!info_) return 0;
        Lib::TZorvikPack pack;
        pack.SetFunNo("TPreviewGroup.RetrieveItems");
        pack.SetFieldValue(1, "PreviewGroupID", groupId);
        if (!info_->SendRequest(pack) || !pack.Succeeded()) return 0;
        std::vector<Item> answer;
        for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
            Item member;
            member.PreviewGroupID = groupId;
            member.ChannelID = pack.FieldByName(rec, "ChannelID").AsString();
            answer.push_back(member);
        }
        Replace(groupId, answer);
        info_->Settle();
        return 1;
    }

    // The service replaces every member of groupId by members (which stay with the caller).
    int UpdateItems(TGroupItemList& members, const std::string& groupId) {
        if (!info_) return 0;
        Lib::TZorvikPack pack;
        pack.SetFunNo("TPreviewGroup.UpdateItems");
        std::vector<Item> sent;
        members.ForEach([&](Item& m) { sent.push_back(m); });
        for (size_t i = 0; i < sent.size(); ++i) {
            int rec = int(i) + 1;
            info_->AddOperatorFields(pack, rec);
            pack.SetFieldValue(rec, "PreviewGroupID", sent[i].PreviewGroupID);
            pack.SetFieldValue(rec, "ChannelID", sent[i].ChannelID);
        }
        if (!info_->SendRequest(pack) || !pack.Succeeded()) return 0;
        Replace(groupId, sent);
        info_->Settle();
        return 1;
    }

private:
    // Under the lock: the members of groupId become members, in place where they stay.
    void Replace(const std::string& groupId, const std::vector<Item>& members) {
        std::lock_guard guard(this->Mutex());
        this->ForEach([&](Item& m) {
            if (m.PreviewGroupID == groupId) m.Seen = false;
        });
        for (const Item& m : members) {
            Item* own = Find(m.PreviewGroupID, m.ChannelID);
            if (!own) own = this->Append(std::make_unique<Item>());
            *own = m;
            own->Seen = true;
        }
        this->RemoveIf([&](const Item& m) { return m.PreviewGroupID == groupId && !m.Seen; });
    }

    TResourceHost* info_ = nullptr;
};

}  // namespace Client
