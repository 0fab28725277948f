#pragma once
// Branches of the organisation tree, mirrored from the service.

#include "client/model/Unit_Resource_List.h"

#include <string>

namespace Client {

class TResourceHost;

class TBranch {
public:
    std::string BranchID;
    std::string BranchName;
    std::string ParentID;
    std::string IdentifyCode;
    std::string Comment;
    bool Seen = false;
};

class TBranchList : public TResourceList<TBranch> {
public:
    explicit TBranchList(TResourceHost& info) : info_(info) {}

    TBranch* FindByID(const std::string& id);
    int Retrieve();
    // On success branch gets its new id and the list owns it.
    int Add(TBranch* branch);
    int Update(const TBranch& branch);
    int Remove(TBranch* branch);
    // Puts every branch after its parent; ends also for parent loops.
    void OrderParentsFirst();

private:
    TResourceHost& info_;
};

}  // namespace Client
