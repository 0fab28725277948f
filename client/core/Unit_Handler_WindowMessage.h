#pragma once
// The messages worker threads and the control callback hand to the windows.
// Each keeps its window-message number; as a Qt event its type is
// QEvent::User + number. Posting is allowed from any thread; the receiving
// window handles the event on the GUI thread.

#include <QEvent>
#include <QObject>

#include <mutex>
#include <string>

namespace Client {

enum TWindowMessageNo : int {
    WM_MSNMESSAGE = 0x401,       // pop-up: Text, Kind 0 information, 1 warning, 2 error
    WM_SWITCHTOMAP = 0x402,      // sent: WParam 1 = an alarm pane goes to the map
    WM_SHOWPICTURE = 0x403,      // Text: a picture file to open
    WM_SNAPSHOT = 0x404,         // Text: the file name of a snapshot
    WM_VODFINDFILE = 0x4D1,      // WParam: search mode
    WM_VODQUICKPICTURE = 0x4D2,  // WParam: search mode
    WM_SEARCHHOST = 0x5F4,       // found devices ready
    WM_REFRESHFORMS = 0x7E8,     // rebuild trees and grids from the lists
};

class TWindowMessage : public QEvent {
public:
    TWindowMessage(int number, long long wParam, long long lParam, std::string text = {});

    static QEvent::Type EventType(int number) { return QEvent::Type(QEvent::User + number); }
    // The message number of an event, or 0 when it is none of ours.
    static int NumberOf(const QEvent* event);

    int Number;
    long long WParam;
    long long LParam;
    std::string Text;  // UTF-8; the copy belongs to the event
};

// The windows that receive messages, by role. A window registers itself when
// created and clears its role when destroyed. Any thread.
class TWindowTargets {
public:
    enum Role {
        Main,
        RealPlay,
        RePlay,
        Map,
        ConfigRecord,
        ConfigRecordServer,
        ConfigAlarm,
        ConfigUser,
        SearchHost,
        RoleCount
    };

    void Set(Role role, QObject* window);
    // Clears the role only when window still holds it.
    void Clear(Role role, QObject* window);
    bool Exists(Role role);
    // Queued; false (nothing posted) when the role has no window.
    bool Post(Role role, int number, long long wParam, long long lParam, const std::string& text = {});
    // Delivered before the call returns: at once on the GUI thread, else
    // queued and waited for. False when the role has no window.
    bool Send(Role role, int number, long long wParam, long long lParam);

private:
    std::mutex lock_;
    QObject* windows_[RoleCount] = {};  // guarded by lock_
};

}  // namespace Client
