#include "client/core/Unit_Handler_WindowMessage.h"

#include <QCoreApplication>
#include <QThread>

#include <future>

namespace Client {

TWindowMessage::TWindowMessage(int number, long long wParam, long long lParam, std::string text)
    : QEvent(EventType(number)), Number(number), WParam(wParam), LParam(lParam), Text(std::move(text)) {}

int TWindowMessage::NumberOf(const QEvent* event) {
    auto* message = dynamic_cast<const TWindowMessage*>(event);
    return message ? message->Number : 0;
}

void TWindowTargets::Set(Role role, QObject* window) {
    std::lock_guard guard(lock_);
    windows_[role] = window;
}

void TWindowTargets::Clear(Role role, QObject* window) {
    std::lock_guard guard(lock_);
    if (windows_[role] == window) windows_[role] = nullptr;
}

bool TWindowTargets::Exists(Role role) {
    std::lock_guard guard(lock_);
    return windows_[role] != nullptr;
}

bool TWindowTargets::Post(Role role, int number, long long wParam, long long lParam, const std::string& text) {
    // Held while posting so the window cannot be destroyed in between; Qt
    // drops events still queued for a window that is destroyed later.
    std::lock_guard guard(lock_);
    if (!windows_[role]) return false;
    QCoreApplication::postEvent(windows_[role], new TWindowMessage(number, wParam, lParam, text));
    return true;
}

namespace {

// Runs on the window's thread and tells the sender that it has run.
class TSentMessage : public TWindowMessage {
public:
    TSentMessage(int number, long long wParam, long long lParam, std::promise<void>* done)
        : TWindowMessage(number, wParam, lParam), done_(done) {}
    ~TSentMessage() override { done_->set_value(); }

private:
    std::promise<void>* done_;
};

}  // namespace

bool TWindowTargets::Send(Role role, int number, long long wParam, long long lParam) {
    QObject* window = nullptr;
    std::promise<void> done;
    {
        std::lock_guard guard(lock_);
        window = windows_[role];
        if (!window) return false;
        if (window->thread() == QThread::currentThread()) {
            TWindowMessage message(number, wParam, lParam);
            QCoreApplication::sendEvent(window, &message);
            return true;
        }
        // Qt deletes the event after delivery, or when the window goes first:
        // either way the promise is kept.
        QCoreApplication::postEvent(window, new TSentMessage(number, wParam, lParam, &done));
    }
    done.get_future().wait();
    return true;
}

}  // namespace Client
