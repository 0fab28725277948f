#pragma once
// Gives a window the key presses and releases meant for any widget inside
// it before that widget sees them, so that a focused button or tree node
// cannot swallow the window's hot keys. A text box keeps what it needs:
// what is typed into it, Enter, and the Up and Down it steps through its
// entries with (a box with a list, a spin box, a multi-line text). Left and
// Right reach the window first and still move the box's cursor.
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
