#pragma once
// Small helpers the dialogs share: text conversion, the error pop-up, and
// the guard that makes a button ignore clicks while its handler runs (a
// request lets window events through, so a second click could arrive).
// GUI thread only.

#include <QString>

#include <string>

class QComboBox;
class QLabel;
class QTextEdit;
class QWidget;

namespace Client {

class TPublicInfo;

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string S(const QString& text) { return text.toStdString(); }

// The error pop-up (type 2) with text.
void ShowError(const std::string& text);
// Queues an operation-log line without recorder or channel (kind 0).
void LogOperation(TPublicInfo& info, const std::string& text);
// A plain-text label showing a value, text until it is filled.
QLabel* ValueLabel(QWidget* parent, const char* name, const char* text);
// A read-only text box for several lines of detail.
QTextEdit* ReadOnlyText(QWidget* parent, const char* name);
// A drop-down list of texts, the first chosen.
QComboBox* DropDown(QWidget* parent, const char* name, std::initializer_list<const char*> texts);

// Holds a button's Tag at 1 for the life of a handler; Busy() when the
// handler already runs.
class TClickGuard {
public:
    explicit TClickGuard(int& tag) : tag_(tag), busy_(tag == 1) { tag_ = 1; }
    ~TClickGuard() {
        if (!busy_) tag_ = 0;
    }
    TClickGuard(const TClickGuard&) = delete;
    TClickGuard& operator=(const TClickGuard&) = delete;
    bool Busy() const { return busy_; }

private:
    int& tag_;
    bool busy_;
};

}  // namespace Client
