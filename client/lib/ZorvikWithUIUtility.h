#pragma once
// Question box and modal run of a dialog. GUI thread only.

#include <QDialog>

#include <string>

namespace Client::Lib {

// Yes/No question with the caption "询问"; true for Yes. The text is plain text.
bool AskYesNo(const std::string& text);

// Shows a new TForm modally, frees it and tells whether it ended with OK.
template <class TForm>
bool ShowModalOK() {
    TForm form;
    return form.exec() == QDialog::Accepted;
}

}  // namespace Client::Lib
