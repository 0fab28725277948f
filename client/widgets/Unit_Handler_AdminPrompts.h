#pragma once
// What the administration pages say to the operator: pop-up messages, the
// confirmation box and the yes/no question. The pages reach them through
// Current(), so tests install a recorder and drive the page logic without
// windows. GUI thread only.

#include <string>

class QWidget;

namespace Client {

class TAdminPrompts {
public:
    // Kinds of the pop-up message.
    static constexpr int kInformation = 0;
    static constexpr int kWarning = 1;
    static constexpr int kError = 2;

    virtual ~TAdminPrompts() = default;
    virtual void Message(const std::string& text, int kind);
    // The confirmation box; true on OK.
    virtual bool Confirm(QWidget* owner, const std::string& caption, const std::string& text);
    // The yes/no question box; true on yes.
    virtual bool AskYesNo(const std::string& text);

    static TAdminPrompts& Current();
    // prompts stays the caller's; null restores the windows.
    static void Install(TAdminPrompts* prompts);
};

}  // namespace Client
