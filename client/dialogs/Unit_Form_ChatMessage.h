#pragma once
// "发送消息": one line of text for the chat listeners; the caller sends it.
// GUI thread only.

#include "client/widgets/Unit_Form_AdminDialog.h"

#include <string>

class QLineEdit;

namespace Client {

class TForm_ChatMessage : public TForm_AdminDialog {
    Q_OBJECT
public:
    explicit TForm_ChatMessage(QWidget* owner = nullptr);

    std::string Text() const;

    QLineEdit* RzEdit_Str;

protected:
    bool Apply() override { return true; }
};

}  // namespace Client
