#pragma once
// Gives a window the key presses and releases meant for any widget inside
// it before that widget sees them, so that a focused button or tree node
// cannot swallow the window's hot keys. The window takes the keys it acts
// on, except the arrows: those it sees, and the widget still moves or opens
// its rows with them. A key the window does nothing with reaches the widget.
// A text box keeps what it needs: what is typed into it, Enter, the Left and
// Right that move its caret, and the Up and Down it steps through its
// entries with (a box with a list, a spin box, a multi-line text); its Ctrl
// and Alt keys reach the window first, also while its list of matches is
// open. Every release reaches the window, so
// that it can end what it began on the press wherever the keyboard went.
//
// GUI thread only.

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace Client {

class TKeyFirst : public QObject {
    Q_OBJECT
public:
    // Who a key aimed at a widget goes to.
    enum class Route {
        Window,  // the window first; the widget only when the window leaves it
        Shared,  // the window sees it, and the widget gets it all the same
        Widget   // the widget alone
    };

    // handle returns true when it took the key; the widget then never sees it.
    TKeyFirst(QWidget* window, std::function<bool(QKeyEvent*)> handle);
    ~TKeyFirst() override;

    // The route of key aimed at target.
    static Route RouteOf(const QWidget* target, const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<bool(QKeyEvent*)> handle_;
};

}  // namespace Client
