#pragma once
// Gives a window the key presses and releases meant for any widget inside
// it before that widget sees them, so that a focused button or tree node
// cannot swallow the window's hot keys. Text boxes keep their keys.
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
    // handle returns true when it took the key; the widget then never sees it.
    TKeyFirst(QWidget* window, std::function<bool(QKeyEvent*)> handle);
    ~TKeyFirst() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<bool(QKeyEvent*)> handle_;
};

}  // namespace Client
