/*
 * Small helpers the dialogs share for messages, operation logging and building named widgets. The
 * widgets belong to the parent passed in, and their captions are read as UTF-8.
 */
#include "client/dialogs/Unit_Handler_DialogKit.h"

#include "client/core/Unit_Handler_LogPool.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"

#include <QComboBox>
#include <QLabel>
#include <QTextEdit>

namespace Client {

void ShowError(const std::string& text) { Lib::ShowMsnMessage(text, 2); }

void LogOperation(TPublicInfo& info, const std::string& text) {
    // Without a log pool the entry is dropped silently, so callers need no check of their own.
    if (info.LogPool) info.LogPool->Add("", "", 0, text);
}

QLabel* ValueLabel(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    // Otherwise QLabel would guess the format, and a name containing tags could be rendered as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QTextEdit* ReadOnlyText(QWidget* parent, const char* name) {
    auto* text = new QTextEdit(parent);
    text->setObjectName(name);
    text->setReadOnly(true);
    return text;
}

QComboBox* DropDown(QWidget* parent, const char* name, std::initializer_list<const char*> texts) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (const char* text : texts) box->addItem(QString::fromUtf8(text));
    // Callers can rely on the first text being the default.
    box->setCurrentIndex(0);
    return box;
}

}  // namespace Client
