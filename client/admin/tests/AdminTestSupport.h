#pragma once
// Helpers of the administration tests: a recorder of the operator prompts
// and a global object with a few branches, recorders and channels.

#include "client/core/tests/CoreTestSupport.h"

#include "client/widgets/Unit_Handler_AdminPrompts.h"

#include <string>
#include <vector>

namespace AdminTest {

// Records every message; answers confirmations with Answer.
class RecordedPrompts : public Client::TAdminPrompts {
public:
    RecordedPrompts() { Install(this); }
    ~RecordedPrompts() override { Install(nullptr); }
    void Message(const std::string& text, int kind) override { Messages.push_back({text, kind}); }
    bool Confirm(QWidget*, const std::string& caption, const std::string& text) override {
        Confirms.push_back(caption + "/" + text);
        return Answer;
    }
    bool AskYesNo(const std::string& text) override {
        Confirms.push_back(text);
        return Answer;
    }
    std::string Last() const { return Messages.empty() ? "" : Messages.back().first; }

    std::vector<std::pair<std::string, int>> Messages;
    std::vector<std::string> Confirms;
    bool Answer = true;
};

Client::TBranch* AddBranch(Client::TPublicInfo& info, const std::string& id, const std::string& name,
                           const std::string& parent);
Client::TRemoteHost* AddHost(Client::TPublicInfo& info, const std::string& id, const std::string& branch,
                             int channelCount, int isLocked = 0);
Client::TRemoteChannel* AddChannel(Client::TPublicInfo& info, const std::string& id, const std::string& host, int index,
                                   int isLocked = 0);

}  // namespace AdminTest
