/*
 * Mirrors the client's branches, recorders and channels as rows of a check tree and carries
 * channel rights between those rows and the competence list. Build loads branches first because a
 * recorder is only added under a branch that has a row; ShowRights fills the marks and
 * ChangedEntries reads them back. Each row's Item is a plain pointer to the object it shows, so
 * those objects must outlive the rows. branchRow_ and hostRow_ remember the last rows found, are
 * checked before use and are dropped whenever a row is added.
 */
#include "client/admin/Unit_Handler_MyctTree.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/widgets/Unit_Handler_MyTree.h"

namespace Client {

TMyctTree::TMyctTree(TPublicInfo& info, TCheckTree& tree) : info_(info), tree_(tree) {}

void TMyctTree::Clear() {
    tree_.Clear();
    branchRow_ = -1;
    hostRow_ = -1;
}

void TMyctTree::Build() {
    Clear();
    LoadBranches(-1);
    LoadHosts();
    tree_.ExpandAll();
}

void TMyctTree::LoadBranches(int parentRow) {
    // Running this again on a filled tree only renames known branches and adds new ones; rows of
    // branches that have gone stay.
    info_.BranchList.ForEach([&](TBranch& branch) {
        int row = FindBranchRow(branch.BranchID);
        if (row >= 0) {
            if (tree_.At(row).Text != branch.BranchName) tree_.At(row).Text = branch.BranchName;
            return;
        }
        int parent = FindBranchRow(branch.ParentID);
        // With parentRow -1, a branch listed before its parent makes AddBranchRow add the parent
        // first; the parent's own turn then finds the row and adds nothing.
        AddBranchRow(parent >= 0 ? parent : parentRow, &branch);
    });
}

int TMyctTree::AddBranchRow(int parentRow, TBranch* branch) {
    // A ParentID of "-1" marks a top branch. A parent that isn't in the list leaves parentRow at
    // -1, so the branch goes to the top as well.
    if (branch->ParentID != "-1" && parentRow == -1) {
        TBranch* parent = info_.BranchList.FindByID(branch->ParentID);
        // A loop of parents in the table would recurse for ever: the depth
        // cannot exceed the number of branches.
        if (parent && depth_ < info_.BranchList.Count()) {
            int row = FindBranchRow(parent->BranchID);
            if (row < 0) {
                ++depth_;
                row = AddBranchRow(-1, parent);
                --depth_;
            }
            parentRow = row;
        }
    }
    int row = tree_.AddRow(parentRow, branch->BranchName);
    auto& r = tree_.At(row);
    r.Kind = TMyTree::BranchNode;
    r.Picture = TMyTree::PicBranch;
    r.Item = branch;
    branchRow_ = -1;  // rows after row moved
    hostRow_ = -1;
    return row;
}

int TMyctTree::AddHostRow(int branchRow, TRemoteHost* host) {
    if (branchRow < 0) return -1;
    int row = tree_.AddRow(branchRow, host->RemoteHostName);
    auto& r = tree_.At(row);
    r.Kind = TMyTree::HostNode;
    r.Picture = TMyTree::PicHostOnline;
    r.Item = host;
    branchRow_ = -1;
    hostRow_ = -1;
    return row;
}

int TMyctTree::AddChannelRow(int hostRow, TRemoteChannel* channel) {
    if (hostRow < 0) return -1;
    int row = tree_.AddRow(hostRow, channel->ChannelName);
    auto& r = tree_.At(row);
    r.Kind = TMyTree::ChannelNode;
    r.Picture = TMyTree::PicChannelOnline;
    r.Item = channel;
    branchRow_ = -1;
    hostRow_ = -1;
    return row;
}

void TMyctTree::LoadHosts() {
    info_.RemoteHostList.ForEach([&](TRemoteHost& host) {
        int row = FindHostRow(host.RemoteHostID);
        if (row < 0) {
            int branchRow = FindBranchRow(host.BranchID);
            // The lock only stops a new row: a recorder already shown stays. Without a branch row
            // it isn't added at all.
            if (branchRow >= 0 && host.IsLocked != 1) row = AddHostRow(branchRow, &host);
        } else if (tree_.At(row).Text != host.RemoteHostName) {
            tree_.At(row).Text = host.RemoteHostName;
        }
        if (row < 0) return;
        for (int index = 1; index <= host.ChannelCount; ++index) {
            TRemoteChannel* channel = info_.RemoteChannelList.FindByHostIndex(host.RemoteHostID, index);
            if (!channel) continue;
            int channelRow = FindChannelRow(channel->ChannelID);
            if (channelRow >= 0) {
                if (tree_.At(channelRow).Text != channel->ChannelName) tree_.At(channelRow).Text = channel->ChannelName;
            } else if (channel->IsLocked != 1) {
                AddChannelRow(FindHostRow(host.RemoteHostID), channel);
            }
        }
    });
}

template <class TItem>
int TMyctTree::Scan(int from, int to, int kind, const std::string& id, std::string TItem::*field) {
    for (int row = from; row < to && row < tree_.Count(); ++row) {
        auto& r = tree_.At(row);
        // Kind is tested before the cast because Item doesn't tell its own type; a wrong cast
        // would read another class's field.
        if (r.Kind == kind && r.Item && static_cast<TItem*>(r.Item)->*field == id) return row;
    }
    return -1;
}

int TMyctTree::FindBranchRow(const std::string& branchId) {
    if (branchId == "-1") return -1;
    // The row's branch is compared by ID, so a stale hint falls through to the full scan.
    if (branchRow_ >= 0 && branchRow_ < tree_.Count() && tree_.At(branchRow_).Kind == TMyTree::BranchNode &&
        static_cast<TBranch*>(tree_.At(branchRow_).Item)->BranchID == branchId)
        return branchRow_;
    int row = Scan(0, tree_.Count(), TMyTree::BranchNode, branchId, &TBranch::BranchID);
    if (row >= 0) branchRow_ = row;
    return row;
}

int TMyctTree::FindHostRow(const std::string& hostId) {
    TRemoteHost* host = info_.RemoteHostList.FindByID(hostId);
    if (!host) return -1;
    if (hostRow_ >= 0 && hostRow_ < tree_.Count() && tree_.At(hostRow_).Kind == TMyTree::HostNode &&
        static_cast<TRemoteHost*>(tree_.At(hostRow_).Item)->RemoteHostID == hostId)
        return hostRow_;
    // The recorder's branch narrows the scan to one subtree, so a recorder whose branch has no row
    // isn't found.
    int branchRow = FindBranchRow(host->BranchID);
    if (branchRow < 0) return -1;
    int row = Scan(branchRow + 1, tree_.SubtreeEnd(branchRow), TMyTree::HostNode, hostId, &TRemoteHost::RemoteHostID);
    if (row >= 0) hostRow_ = row;
    return row;
}

// Goes from channel to recorder, so a channel is only found while its recorder's row is.
int TMyctTree::FindChannelRow(const std::string& channelId) {
    TRemoteChannel* channel = info_.RemoteChannelList.FindByID(channelId);
    if (!channel) return -1;
    int hostRow = FindHostRow(channel->RemoteHostID);
    if (hostRow < 0) return -1;
    return Scan(hostRow + 1, tree_.SubtreeEnd(hostRow), TMyTree::ChannelNode, channelId, &TRemoteChannel::ChannelID);
}

void TMyctTree::ClearMarks() { tree_.SetAll(1); }

void TMyctTree::ShowRights(const std::string& code) {
    for (int row = 0; row < tree_.Count(); ++row) {
        auto& r = tree_.At(row);
        if (r.Kind != TMyTree::ChannelNode) {
            r.Checks.assign(kRightCount, 0);
            continue;
        }
        auto* channel = static_cast<TRemoteChannel*>(r.Item);
        TCompetence* entry = info_.CompetenceList.FindByID(code, kChannelKind, channel->ChannelID);
        // Nine flags with bars between take 17 characters, the ninth at index 16. A missing or
        // shorter entry counts as all rights granted.
        if (!entry || entry->CompetenceString.size() <= 16) {
            r.Checks.assign(kRightCount, 1);
            continue;
        }
        // Flag j sits at character 2j: in 1|0|1|1|1|1|1|1|1 column 1 reads character 2 and becomes
        // 0. The row must already have its nine cells, as they are written in place.
        for (int j = 0; j < kRightCount; ++j)
            r.Checks[size_t(j)] = entry->CompetenceString[size_t(2 * j)] == '1' ? 1 : 0;
    }
}

std::vector<std::unique_ptr<TCompetence>> TMyctTree::ChangedEntries(const std::string& code) {
    std::vector<std::unique_ptr<TCompetence>> changed;
    for (int row = 0; row < tree_.Count(); ++row) {
        auto& r = tree_.At(row);
        if (r.Kind != TMyTree::ChannelNode) continue;
        std::string text;
        for (int j = 0; j < kRightCount; ++j) text += (j ? "|" : "") + std::to_string(r.Checks[size_t(j)]);
        auto* channel = static_cast<TRemoteChannel*>(r.Item);
        TCompetence* entry = info_.CompetenceList.FindByID(code, kChannelKind, channel->ChannelID);
        // Compares the text, so a channel without an entry is returned even with all nine marks at
        // 1.
        if (entry && entry->CompetenceString == text) continue;
        auto item = std::make_unique<TCompetence>();
        item->Code = code;
        item->ObjectKind = kChannelKind;
        item->ObjectID = channel->ChannelID;
        item->CompetenceString = text;
        changed.push_back(std::move(item));
    }
    return changed;
}

}  // namespace Client
