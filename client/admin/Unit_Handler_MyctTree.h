#pragma once
// The device-rights tree of the user page: branches, recorders and channels
// of the client's lists as rows of a check tree with nine right columns
// ("实播", "云台", "抓图", "录像", "对讲", "视频参数", "回放", "下载",
// "地图配置"). Each row carries TMyTree's NodeKind and Picture of what it
// shows. Only channel rows carry rights; a group row sets or clears the rows
// below it. GUI thread only.

#include "client/widgets/Unit_Handler_CheckTree.h"
#include "client/model/Unit_Resource_Competence.h"

#include <memory>
#include <string>
#include <vector>

namespace Client {

class TPublicInfo;
class TBranch;
class TRemoteHost;
class TRemoteChannel;

class TMyctTree {
public:
    static constexpr int kRightCount = 9;
    // The ObjectKind of a channel in the per-object rights.
    static constexpr int kChannelKind = 2;

    TMyctTree(TPublicInfo& info, TCheckTree& tree);

    void Clear();
    // Clear, branches, recorders with their channels, every row expanded.
    void Build();
    void LoadBranches(int parentRow);
    void LoadHosts();
    int AddBranchRow(int parentRow, TBranch* branch);
    int AddHostRow(int branchRow, TRemoteHost* host);
    int AddChannelRow(int hostRow, TRemoteChannel* channel);
    int FindBranchRow(const std::string& branchId);
    int FindHostRow(const std::string& hostId);
    int FindChannelRow(const std::string& channelId);

    // Every right cell 1.
    void ClearMarks();
    // The rights of user code on each channel into the rows.
    void ShowRights(const std::string& code);
    // Entries for the channels whose rows differ from what the user has.
    std::vector<std::unique_ptr<TCompetence>> ChangedEntries(const std::string& code);

    TCheckTree& Tree() { return tree_; }

private:
    // Row of kind whose item has id, searched in [from, to); -1 when none.
    template <class TItem>
    int Scan(int from, int to, int kind, const std::string& id, std::string TItem::*field);

    TPublicInfo& info_;
    TCheckTree& tree_;
    int branchRow_ = -1;
    int hostRow_ = -1;
    int depth_ = 0;
};

}  // namespace Client
