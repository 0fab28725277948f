/*
 * Asks for one line of text. Apply accepts whatever was typed, an empty line included, so a caller
 * that needs text must check Text() itself.
 */
#include "client/dialogs/Unit_Form_ChatMessage.h"

#include "client/dialogs/Unit_Handler_DialogKit.h"

#include <QLineEdit>

namespace Client {

TForm_ChatMessage::TForm_ChatMessage(QWidget* owner) : TForm_AdminDialog(owner, 380, 120) {
    setObjectName("TForm_ChatMessage");
    SetTitle(QString::fromUtf8("发送消息"));
    RzEdit_Str = new QLineEdit(Body());
    RzEdit_Str->setObjectName("RzEdit_Str");
    AddRow("发送内容：", RzEdit_Str);
}

std::string TForm_ChatMessage::Text() const { return S(RzEdit_Str->text()); }

}  // namespace Client
