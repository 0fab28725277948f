#pragma once
// Records what the windows say to the operator in place of the prompt
// boxes, for the tests of every module above the widgets: installed while
// it lives, answering confirmations and questions with Answer. GUI thread
// only.

#include "client/widgets/Unit_Handler_AdminPrompts.h"

#include <string>
#include <utility>
#include <vector>

namespace ClientTest {

class RecordedPrompts : public Client::TAdminPrompts {
public:
    RecordedPrompts() { Install(this); }
    ~RecordedPrompts() override { Install(nullptr); }
    RecordedPrompts(const RecordedPrompts&) = delete;
    RecordedPrompts& operator=(const RecordedPrompts&) = delete;

    void Message(const std::string& text, int kind) override { Messages.emplace_back(text, kind); }
    bool Confirm(QWidget*, const std::string& caption, const std::string& text) override {
        Confirms.push_back(caption + "/" + text);
        return Answer;
    }
    bool AskYesNo(const std::string& text) override {
        Confirms.push_back(text);
        return Answer;
    }

    std::string Last() const { return Messages.empty() ? std::string() : Messages.back().first; }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& message : Messages) texts.push_back(message.first);
        return texts;
    }

    std::vector<std::pair<std::string, int>> Messages;  // text, kind
    std::vector<std::string> Confirms;
    bool Answer = true;
};

}  // namespace ClientTest
