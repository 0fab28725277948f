#pragma once
// The client's confirmation box: a title, a line of text, OK and Cancel.
// GUI thread only.

#include "client/widgets/Unit_Form_BaseDialog.h"

namespace Client {

class TForm_CommonDialog : public TForm_BaseDialog {
    Q_OBJECT
public:
    static constexpr int kOK = 1;
    static constexpr int kCancel = 2;

    explicit TForm_CommonDialog(QWidget* owner = nullptr);
    void SetText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

    QLabel* Image_Question;
    QLabel* RzLabel_Caption;
};

// Shows the box modally and returns kOK, or kCancel (also when it was closed).
int ShowCommonDialog(QWidget* owner, const QString& title, const QString& text);

}  // namespace Client
