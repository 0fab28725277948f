#pragma once
// What the map window's handlers say to the operator and how they run a
// dialog: one set shared by the window and its handlers, so a test that
// answers them through the window answers every handler.
//
// GUI thread only.

#include <QString>

#include <functional>
#include <string>

class QDialog;
class QWidget;

namespace Client {

struct TMapPrompts {
    // The parent of the dialogs the handlers open.
    QWidget* Owner = nullptr;
    // Runs a dialog modally; true on OK.
    std::function<bool(QDialog&)> RunDialog;
    // Asks a question (title, text); true unless cancelled.
    std::function<bool(const QString&, const QString&)> Ask;
    // The pop-up for errors and notes (text, type).
    std::function<void(const std::string&, int)> Notify;
};

}  // namespace Client
