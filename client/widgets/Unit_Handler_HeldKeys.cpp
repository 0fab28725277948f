#include "client/widgets/Unit_Handler_HeldKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

#include <X11/XKBlib.h>

namespace Client {

namespace {

// X11 sends the repeat of a held key as release and press pairs unless a
// client asks otherwise; its presses alone cannot be mistaken for the
// operator letting go. Other displays need no asking.
void AskForRepeatAsPresses() {
    static bool asked = false;
    if (asked || !qGuiApp) return;
    asked = true;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display()) return;
    Bool supported = False;
    XkbSetDetectableAutoRepeat(x11->display(), True, &supported);
}

bool IsRepeatPair(uint64_t releasedAt, uint64_t pressedAt) {
    return pressedAt >= releasedAt && pressedAt - releasedAt <= THeldKeys::kRepeatGapMs;
}

}  // namespace

THeldKeys::THeldKeys(QObject* parent) : QObject(parent), wait_(new QTimer(this)) {
    wait_->setSingleShot(true);
    wait_->setInterval(kReleaseWaitMs);
    connect(wait_, &QTimer::timeout, this, &THeldKeys::Settle);
    if (qGuiApp) connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &THeldKeys::EndAll);
    AskForRepeatAsPresses();
}

std::vector<THeldKeys::THold>::iterator THeldKeys::Find(int key) {
    return std::find_if(holds_.begin(), holds_.end(), [key](const THold& hold) { return hold.Key == key; });
}

bool THeldKeys::Press(const QKeyEvent& press, const std::function<bool()>& begin) {
    SettleOthers(press.key());
    auto hold = Find(press.key());
    if (hold != holds_.end()) {
        if (!hold->Released) return hold->Taken;
        if (press.isAutoRepeat() || IsRepeatPair(hold->ReleasedAt, press.timestamp())) {
            hold->Released = false;
            return hold->Taken;
        }
        // Let go and pressed anew: the old hold ends before the new one begins.
        EndKey(press.key());
    } else if (press.isAutoRepeat()) {
        // Held since before the window saw the keyboard.
        return false;
    }
    holds_.push_back({press.key()});
    const bool taken = begin();
    if (hold = Find(press.key()); hold != holds_.end()) hold->Taken = taken;
    return taken;
}

bool THeldKeys::Release(const QKeyEvent& release) {
    SettleOthers(release.key());
    auto hold = Find(release.key());
    if (hold == holds_.end()) return false;
    const bool taken = hold->Taken;
    if (hold->Released || release.isAutoRepeat()) return taken;
    if (release.timestamp() == 0) {
        EndKey(release.key());
        return taken;
    }
    hold->Released = true;
    hold->ReleasedAt = release.timestamp();
    wait_->start();
    return taken;
}

void THeldKeys::Settle() {
    End([](const THold& hold) { return hold.Released; });
}

void THeldKeys::SettleOthers(int key) {
    // A repeat's press comes right after its release: an event of another
    // key in between says none comes.
    End([key](const THold& hold) { return hold.Released && hold.Key != key; });
}

void THeldKeys::EndKey(int key) {
    End([key](const THold& hold) { return hold.Key == key; });
}

void THeldKeys::EndAll() {
    End([](const THold&) { return true; });
}

bool THeldKeys::Held(int key) const {
    return std::any_of(holds_.begin(), holds_.end(), [key](const THold& hold) { return hold.Key == key; });
}

void THeldKeys::End(const std::function<bool(const THold&)>& which) {
    // Ended may send a command and let events run: the list is settled first.
    std::vector<int> ended;
    for (const THold& hold : holds_)
        if (which(hold)) ended.push_back(hold.Key);
    std::erase_if(holds_, which);
    if (holds_.empty()) wait_->stop();
    for (int key : ended)
        if (Ended) Ended(key);
}

}  // namespace Client
