#pragma once
// A key's hold as the operator makes it, its first press and its last
// release, told apart from the system's key repeat. The repeat comes as
// more presses of the held key, marked as repeats or (when the client is
// busy, or the display reports repeats so) not; or as a release and a press
// with one timestamp, which Qt marks as a repeat only when it happens to see
// the press in time. So a press of a held key begins nothing, and a release
// ends the hold only once no press of the same key at its time followed:
// after a short wait, or at once when another key comes first.
// Under X11 the display is asked to send the repeat as presses alone.
//
// A hold also ends when another window takes the keyboard: the release
// then goes there. A window hidden for another module ends its holds itself
// (EndAll), as the keyboard stays in the same window.
//
// GUI thread only.

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

class QKeyEvent;
class QTimer;

namespace Client {

class THeldKeys : public QObject {
    Q_OBJECT
public:
    // A press this soon after a release of its key is the system's repeat:
    // no hand lets a key go and presses it again as fast.
    static constexpr uint64_t kRepeatGapMs = 20;
    // How long a release waits for its repeat's press before the hold ends.
    static constexpr int kReleaseWaitMs = 100;

    explicit THeldKeys(QObject* parent = nullptr);

    // Called with the key when its hold ends.
    std::function<void(int key)> Ended;

    // A press. When it begins a hold, begin runs and says whether the
    // window takes the key; a repeat runs nothing. True when the key is
    // the window's (a repeat is as its hold's first press was).
    bool Press(const QKeyEvent& press, const std::function<bool()>& begin);
    // A release of a held key ends its hold: at once when the event carries
    // no time, else after kReleaseWaitMs unless the repeat's press came
    // (or as soon as an event of another key came).
    // True when the key is the window's.
    bool Release(const QKeyEvent& release);
    // Ends every hold whose release waits, now.
    void Settle();
    // Ends every hold.
    void EndAll();
    bool Held(int key) const;

private:
    struct THold {
        int Key = 0;
        bool Taken = false;
        // Let go at ReleasedAt (the event's time), unless a repeat's press follows.
        bool Released = false;
        uint64_t ReleasedAt = 0;
    };

    std::vector<THold>::iterator Find(int key);
    // Ends the holds of other keys whose release waits.
    void SettleOthers(int key);
    void EndKey(int key);
    // Removes the holds that match and tells Ended of each.
    void End(const std::function<bool(const THold&)>& which);

    std::vector<THold> holds_;
    QTimer* wait_;
};

}  // namespace Client
