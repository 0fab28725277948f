#pragma once
// Base of the administration dialogs: the skinned dialog with a form of
// labelled controls and an OK button guarded against a second click while
// its request runs (the request lets window events through).
// GUI thread only.

#include "client/widgets/Unit_Form_BaseDialog.h"

class QFormLayout;

namespace Client {

class TForm_AdminDialog : public TForm_BaseDialog {
    Q_OBJECT
public:
    explicit TForm_AdminDialog(QWidget* owner, int width, int height);

    // 1 while an OK runs.
    int Tag() const { return tag_; }

public slots:
    // Runs Apply once at a time; ends the dialog with OK when it succeeds.
    void OKClick();

protected:
    // Checks the input and sends the request; true on success.
    virtual bool Apply() = 0;
    // Adds a labelled row to the form.
    void AddRow(const char* label, QWidget* control);
    QWidget* Body() const { return body_; }
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* body_;
    QFormLayout* form_;
    int tag_ = 0;
};

}  // namespace Client
