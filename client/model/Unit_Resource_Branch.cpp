#include "client/model/Unit_Resource_Branch.h"

#include "client/model/Unit_Resource_Host.h"

namespace Client {

using Zorvik::TZorvikPack;

namespace {

void WriteColumns(TZorvikPack& pack, const TBranch& branch) {
    pack.SetFieldValue(1, "BranchName", branch.BranchName);
    pack.SetFieldValue(1, "ParentID", branch.ParentID);
    pack.SetFieldValue(1, "IdentifyCode", branch.IdentifyCode);
    pack.SetFieldValue(1, "Comment", branch.Comment);
}

}  // namespace

TBranch* TBranchList::FindByID(const std::string& id) {
    return FindFirst([&](const TBranch& branch) { return branch.BranchID == id; });
}

int TBranchList::Retrieve() {
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TBranch.Retrieve");
    pack.SetFieldValue(1, "BranchID", "-1");
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1) return 0;
    info_.WriteLog("CMS", pack.GetText());
    ForEach([](TBranch& branch) { branch.Seen = false; });
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        std::string id = pack.FieldByName(rec, "BranchID").AsString();
        TBranch* branch = FindByID(id);
        if (!branch) branch = Append(std::make_unique<TBranch>());
        branch->BranchID = id;
        branch->BranchName = pack.FieldByName(rec, "BranchName").AsString();
        branch->ParentID = pack.FieldByName(rec, "ParentID").AsString();
        branch->IdentifyCode = pack.FieldByName(rec, "IdentifyCode").AsString();
        if (branch->IdentifyCode.empty()) branch->IdentifyCode = "无编码";
        branch->Comment = pack.FieldByName(rec, "Comment").AsString();
        branch->Seen = true;
    }
    RemoveIf([](const TBranch& branch) { return !branch.Seen; });
    OrderParentsFirst();
    info_.Settle();
    return 1;
}

void TBranchList::OrderParentsFirst() {
    std::lock_guard guard(Mutex());
    auto& items = Raw();
    // Each exchange moves a parent in front of its child. A loop of parents
    // could exchange for ever, so every position allows as many exchanges as
    // there are branches before it moves on.
    size_t p = 0;
    size_t swaps = 0;
    while (p + 1 < items.size()) {
        const std::string& parentId = items[p]->ParentID;
        size_t parent = p + 1;
        while (parent < items.size() && items[parent]->BranchID != parentId) ++parent;
        if (parent >= items.size() || swaps >= items.size()) {
            ++p;
            swaps = 0;
            continue;
        }
        std::swap(items[p], items[parent]);
        ++swaps;
    }
}

int TBranchList::Add(TBranch* branch) {
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TBranch.Add");
    info_.AddOperatorFields(pack, 1);
    WriteColumns(pack, *branch);
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1) return 0;
    branch->BranchID = pack.FieldByName(1, "BranchID").AsString();
    Append(std::unique_ptr<TBranch>(branch));
    info_.RefreshForms();
    info_.Settle();
    return 1;
}

int TBranchList::Update(const TBranch& branch) {
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TBranch.Update");
    info_.AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "BranchID", branch.BranchID);
    WriteColumns(pack, branch);
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1) return 0;
    if (TBranch* own = FindByID(branch.BranchID)) {
        bool seen = own->Seen;
        *own = branch;
        own->Seen = seen;
    }
    info_.RefreshForms();
    info_.Settle();
    return 1;
}

int TBranchList::Remove(TBranch* branch) {
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TBranch.Remove");
    info_.AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "BranchID", branch->BranchID);
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1) return 0;
    TResourceList::Remove(branch);
    info_.RefreshForms();
    info_.Settle();
    return 1;
}

}  // namespace Client
