#pragma once
// Dragging a window by its title strip, window-free: the left button starts a
// drag, each move gives the distance the window travels, release ends it.

#include <QEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>
#include <Qt>

namespace Client {

class TTitleDrag {
public:
    void Press(Qt::MouseButton button, const QPoint& globalPos) {
        if (button != Qt::LeftButton) return;
        dragging_ = true;
        dragPoint_ = globalPos;
    }
    // How far the window moves; (0, 0) when not dragging.
    QPoint Move(const QPoint& globalPos) {
        if (!dragging_) return {};
        QPoint delta = globalPos - dragPoint_;
        dragPoint_ = globalPos;
        return delta;
    }
    void Release() { dragging_ = false; }
    bool Dragging() const { return dragging_; }

    // One mouse event of a borderless window's title strip: a drag moves
    // window, a double click toggles it between maximised and normal.
    void Follow(QWidget& window, QEvent* event) {
        auto* mouse = dynamic_cast<QMouseEvent*>(event);
        if (!mouse) return;
        QPoint at = mouse->globalPosition().toPoint();
        if (event->type() == QEvent::MouseButtonPress)
            Press(mouse->button(), at);
        else if (event->type() == QEvent::MouseMove)
            window.move(window.pos() + Move(at));
        else if (event->type() == QEvent::MouseButtonRelease)
            Release();
        else if (event->type() == QEvent::MouseButtonDblClick)
            window.isMaximized() ? window.showNormal() : window.showMaximized();
    }

private:
    bool dragging_ = false;
    QPoint dragPoint_;
};

}  // namespace Client
