#pragma once
// Question boxes, the colours of separate windows and modal run of a
// dialog. GUI thread only.

#include <QDialog>
#include <QString>

#include <string>

class QWidget;

namespace Client::Lib {

// Yes/No question with the caption "询问"; true for Yes. The text is plain text.
bool AskYesNo(const std::string& text);

// OK/Cancel question over owner (an empty title is none); true for OK. The
// box is named "AskOkCancel" and its text is plain text.
bool AskOkCancel(QWidget* owner, const QString& title, const QString& text);

// A style sheet reaches every widget below the one that carries it, also
// message boxes and dialogs parented there, which are separate windows
// with a light face of their own: a module's light text on its dark panels
// drawn on such a face is unreadable. This pins the texts of window (and,
// for a message box, its face) to the application's palette; style sheets
// of widgets inside window still win, being closer to their widgets.
void KeepOwnColours(QWidget* window);

// Shows a new TForm modally, frees it and tells whether it ended with OK.
template <class TForm>
bool ShowModalOK() {
    TForm form;
    return form.exec() == QDialog::Accepted;
}

}  // namespace Client::Lib
