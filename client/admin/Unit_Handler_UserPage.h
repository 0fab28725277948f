#pragma once
// The user page's logic: the two rights trees of the picked user, saving
// function and device rights, and deleting users. Operators cannot change
// their own account here. GUI thread only.

#include "client/widgets/Unit_Handler_CheckTree.h"
#include "client/admin/Unit_Handler_MyctTree.h"

#include <functional>
#include <string>
#include <vector>

namespace Client {

class TPublicInfo;
class TUser;

class TUserPage {
public:
    explicit TUserPage(TPublicInfo& info);

    // Both trees from scratch (first show; the device tree on every model change).
    void BuildTrees();
    void RebuildDeviceTree() { deviceRights_.Build(); }
    // Function marks 0, device marks 1.
    void ClearMarks();
    // The user's rights into both trees.
    void PickUser(const TUser& user);
    // Each shows its result; false when nothing was sent or it failed.
    bool SaveFunctionRights(TUser& user);
    bool SaveDeviceRights(const TUser& user);
    // users minus the operator; false when none is left or the list refused.
    // confirm asks the operator; nothing is sent when it says no.
    bool Delete(const std::vector<TUser*>& users, const std::function<bool()>& confirm);

    static std::string LevelText(const TUser& user);
    static std::string StateText(const TUser& user);

    TCheckTree FunctionTree{1};
    TCheckTree DeviceTree{TMyctTree::kRightCount};

private:
    bool IsSelf(const TUser& user) const;

    TPublicInfo& info_;
    TMyctTree deviceRights_;
};

}  // namespace Client
