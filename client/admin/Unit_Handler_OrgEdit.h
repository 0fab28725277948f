#pragma once
// What the branch, recorder and channel dialogs check and send. Each
// operation shows its refusal or failure through TAdminPrompts and leaves
// the lists unchanged then. GUI thread only.

#include "client/model/Unit_Resource_RemoteHost.h"

#include <string>

namespace Client {

class TPublicInfo;
class TBranch;
class TRemoteChannel;

class TOrgEdit {
public:
    struct BranchFields {
        std::string Name;
        std::string IdentifyCode;
        std::string Comment;
    };
    struct ChannelFields {
        std::string Name;
        std::string IdentifyCode;
        int ChannelIndex = 1;
        bool Disabled = false;
        bool HasCradleHead = false;
        std::string Comment;
    };

    explicit TOrgEdit(TPublicInfo& info) : info_(info) {}

    // The new branch (owned by the list) or null.
    TBranch* AddBranch(const std::string& parentId, const BranchFields& fields);
    bool UpdateBranch(const TBranch& item, const BranchFields& fields);
    // fields: a recorder filled from the dialog (ProductorID empty when no
    // device kind is chosen). The new recorder (owned by the list) or null.
    TRemoteHost* AddHost(const TRemoteHost& fields);
    bool UpdateHost(const TRemoteHost& item, const TRemoteHost& fields);
    bool UpdateChannel(const TRemoteChannel& item, const ChannelFields& fields);

private:
    bool CheckHost(const TRemoteHost& fields, const char* noKind);

    TPublicInfo& info_;
};

}  // namespace Client
