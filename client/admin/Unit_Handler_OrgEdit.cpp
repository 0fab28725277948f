/*
 * Turns the input of the branch, recorder and channel dialogs into requests. An operation checks
 * its fields first, then fills a separate object and passes it to the matching list of info_,
 * where a result of 1 counts as success. A failed check and a failed request both end in Refuse,
 * so the caller learns of either by the null or false it gets back.
 */
#include "client/admin/Unit_Handler_OrgEdit.h"

#include "client/widgets/Unit_Handler_AdminPrompts.h"
#include "client/core/Unit_Handler_PublicInfo.h"

#include <memory>

namespace Client {

namespace {
// The result is false in every case, so a check can show its message and leave in one return.
// Functions that return a pointer put it before a comma and nullptr.
bool Refuse(const char* text) {
    TAdminPrompts::Current().Message(text, TAdminPrompts::kError);
    return false;
}
}  // namespace

TBranch* TOrgEdit::AddBranch(const std::string& parentId, const BranchFields& fields) {
    if (fields.Name.empty()) return Refuse("分支名不能为空"), nullptr;
    auto branch = std::make_unique<TBranch>();
    branch->BranchName = fields.Name;
    branch->IdentifyCode = fields.IdentifyCode;
    branch->Comment = fields.Comment;
    branch->ParentID = parentId;
    // The unique_ptr still owns the branch here and frees it when the list refuses. Only after a
    // result of 1 is it released, because the list then owns it.
    if (info_.BranchList.Add(branch.get()) != 1) return Refuse("新增分支失败"), nullptr;
    return branch.release();
}

bool TOrgEdit::UpdateBranch(const TBranch& item, const BranchFields& fields) {
    if (fields.Name.empty()) return Refuse("分支名不能为空");
    TBranch temp;
    temp.BranchID = item.BranchID;
    temp.ParentID = item.ParentID;
    temp.BranchName = fields.Name;
    temp.IdentifyCode = fields.IdentifyCode;
    temp.Comment = fields.Comment;
    // Refuse runs only when the result is not 1, and its false becomes the result of the whole
    // expression.
    return info_.BranchList.Update(temp) == 1 || Refuse("修改分支失败");
}

bool TOrgEdit::CheckHost(const TRemoteHost& fields, const char* noKind) {
    if (fields.RemoteHostName.empty()) return Refuse("主机名不能为空");
    if (fields.ProductorID.empty()) return Refuse(noKind);
    if (fields.RemoteIP.empty()) return Refuse("设备IP不能为空");
    return true;
}

TRemoteHost* TOrgEdit::AddHost(const TRemoteHost& fields) {
    if (!CheckHost(fields, "请选择一个设备类型")) return nullptr;
    auto host = std::make_unique<TRemoteHost>();
    host->AssignColumns(fields);
    // A new recorder goes out without an ID, whatever the dialog's fields carried.
    host->RemoteHostID.clear();
    if (info_.RemoteHostList.Add(host.get()) != 1) return Refuse("新增主机失败"), nullptr;
    return host.release();
}

bool TOrgEdit::UpdateHost(const TRemoteHost& item, const TRemoteHost& fields) {
    if (!CheckHost(fields, "请选择一个设备型号")) return false;
    TRemoteHost temp;
    temp.AssignColumns(fields);
    // Set after the copy, so that identity and branch come from the existing recorder and not from
    // the dialog.
    temp.RemoteHostID = item.RemoteHostID;
    temp.BranchID = item.BranchID;
    return info_.RemoteHostList.Update(temp) == 1 || Refuse("修改主机失败");
}

bool TOrgEdit::UpdateChannel(const TRemoteChannel& item, const ChannelFields& fields) {
    if (fields.Name.empty()) return Refuse("通道名不能为空");
    TRemoteHost* host = info_.RemoteHostList.FindByID(item.RemoteHostID);
    // With a ChannelCount of 4, index 4 passes and 5 is refused. When the recorder is not in the
    // list, this limit is not applied.
    if (host && fields.ChannelIndex > host->ChannelCount) return Refuse("通道序号不能超过主机的最大通道数");
    TRemoteChannel* other = info_.RemoteChannelList.FindByHostIndex(item.RemoteHostID, fields.ChannelIndex);
    // The channel may find itself under its own index, so only a different ChannelID is a clash.
    if (other && other->ChannelID != item.ChannelID) return Refuse("通道序号和别的通道重复");
    TRemoteChannel temp;
    temp.ChannelID = item.ChannelID;
    temp.RemoteHostName = item.RemoteHostName;
    temp.BranchID = item.BranchID;
    temp.RemoteHostID = item.RemoteHostID;
    temp.ChannelName = fields.Name;
    temp.IdentifyCode = fields.IdentifyCode;
    temp.ChannelIndex = fields.ChannelIndex;
    temp.IsLocked = fields.Disabled ? 1 : 0;
    temp.IsHaveCradleHead = fields.HasCradleHead ? 1 : 0;
    temp.Comment = fields.Comment;
    temp.WorkState = 0;
    return info_.RemoteChannelList.Update(temp) == 1 || Refuse("修改通道失败");
}

}  // namespace Client
