/*
 * Mirrors the branches of the organisation tree and sends additions, changes and removals to the
 * service. The list is touched only after a request has succeeded. Retrieve merges the reply by
 * BranchID and then sorts parents in front of their children; Add, Update and Remove apply the
 * single change locally and announce it.
 */
#include "client/model/Unit_Resource_Branch.h"

#include "client/model/Unit_Resource_Request.h"

namespace Client {

using Lib::TZorvikPack;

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
    TZorvikPack pack;
    if (!SendRetrieve(info_, pack, "TBranch.Retrieve", "BranchID")) return 0;
    info_.WriteLog("CMS", pack.GetText());
    {
        std::lock_guard guard(Mutex());
        MergeByID(*this, pack, "BranchID", &TBranch::BranchID, [&](int rec, TBranch& branch) {
            branch.BranchName = pack.FieldByName(rec, "BranchName").AsString();
            branch.ParentID = pack.FieldByName(rec, "ParentID").AsString();
            branch.IdentifyCode = pack.FieldByName(rec, "IdentifyCode").AsString();
            // Branches without a code get this placeholder text in the local list.
            if (branch.IdentifyCode.empty()) branch.IdentifyCode = "无编码";
            branch.Comment = pack.FieldByName(rec, "Comment").AsString();
        });
        // Sorted under the lock that covered the merge, so other threads that take it don't see
        // the unsorted list. OrderParentsFirst locks again, which needs a re-entrant mutex.
        OrderParentsFirst();
    }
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
    TZorvikPack pack;
    if (!SendChange(info_, pack, "TBranch.Add", 1, [&](TZorvikPack& p, int) { WriteColumns(p, *branch); })) return 0;
    // The reply arrives in the same pack and carries the new id. On failure the function has
    // already returned, and branch still belongs to the caller.
    branch->BranchID = pack.FieldByName(1, "BranchID").AsString();
    Append(std::unique_ptr<TBranch>(branch));
    AnnounceChange(info_);
    return 1;
}

int TBranchList::Update(const TBranch& branch) {
    TZorvikPack pack;
    bool sent = SendChange(info_, pack, "TBranch.Update", 1, [&](TZorvikPack& p, int) {
        p.SetFieldValue(1, "BranchID", branch.BranchID);
        WriteColumns(p, branch);
    });
    if (!sent) return 0;
    {
        std::lock_guard guard(Mutex());
        if (TBranch* own = FindByID(branch.BranchID)) {
            // The caller's copy may carry another Seen value; the mark of the list's own entry is
            // kept.
            bool seen = own->Seen;
            *own = branch;
            own->Seen = seen;
        }
    }
    AnnounceChange(info_);
    return 1;
}

int TBranchList::Remove(TBranch* branch) {
    // A retrieve that ran while the request waited may have freed branch.
    std::string id = branch->BranchID;
    TZorvikPack pack;
    if (!SendChange(info_, pack, "TBranch.Remove", 1, [&](TZorvikPack& p, int) { p.SetFieldValue(1, "BranchID", id); }))
        return 0;
    // Matches by id, not by address, so it also finds an object that a retrieve has put in place
    // of branch.
    RemoveIf([&](const TBranch& each) { return each.BranchID == id; });
    AnnounceChange(info_);
    return 1;
}

}  // namespace Client
