/*
 * Shows the administration prompts as real windows unless another object has been installed in
 * their place. Callers should ask Current() each time, as a kept reference would miss a later
 * Install.
 */
#include "client/widgets/Unit_Handler_AdminPrompts.h"

#include "client/widgets/Unit_Form_CommonDialog.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/lib/ZorvikWithUIUtility.h"

namespace Client {

namespace {
TAdminPrompts windowPrompts;
TAdminPrompts* installed = nullptr;
}  // namespace

void TAdminPrompts::Message(const std::string& text, int kind) { Lib::ShowMsnMessage(text, kind); }

// Closing the box with any result other than kOK counts as a refusal.
bool TAdminPrompts::Confirm(QWidget* owner, const std::string& caption, const std::string& text) {
    return ShowCommonDialog(owner, QString::fromStdString(caption), QString::fromStdString(text)) ==
           TForm_CommonDialog::kOK;
}

bool TAdminPrompts::AskYesNo(const std::string& text) { return Lib::AskYesNo(text); }

TAdminPrompts& TAdminPrompts::Current() { return installed ? *installed : windowPrompts; }

// Only the pointer is stored, so prompts must stay alive until it is replaced.
void TAdminPrompts::Install(TAdminPrompts* prompts) { installed = prompts; }

}  // namespace Client
