#pragma once
// Small helpers the administration pages and dialogs share: controls made
// with their object name, and the three kinds of pop-up message.
// GUI thread only.

#include "client/widgets/Unit_Handler_AdminPrompts.h"

#include <QCheckBox>
#include <QPushButton>

namespace Client::PageWidgets {

template <class T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

inline QPushButton* Button(QWidget* parent, const char* name, const char* text) {
    return Named(new QPushButton(QString::fromUtf8(text), parent), name);
}

inline QCheckBox* Check(QWidget* parent, const char* name, const char* text) {
    return Named(new QCheckBox(QString::fromUtf8(text), parent), name);
}

inline void Warn(const char* text) { TAdminPrompts::Current().Message(text, TAdminPrompts::kWarning); }
inline void Error(const char* text) { TAdminPrompts::Current().Message(text, TAdminPrompts::kError); }
inline void Inform(const char* text) { TAdminPrompts::Current().Message(text, TAdminPrompts::kInformation); }

}  // namespace Client::PageWidgets
