// The date and time boxes of the search forms (log, alarm history,
// playback), in the one display format they all use.

#pragma once

#include <QDateEdit>
#include <QTimeEdit>

namespace Client {

// GUI thread.
inline QDateEdit* NewDateEdit(QWidget* parent, const char* name) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat("yyyy-M-dd");
    return edit;
}

// GUI thread.
inline QTimeEdit* NewTimeEdit(QWidget* parent, const char* name) {
    auto* edit = new QTimeEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat("HH:mm:ss");
    return edit;
}

}  // namespace Client
