#pragma once
// Dragging a window by its title strip, window-free: the left button starts a
// drag, each move gives the distance the window travels, release ends it.

#include <QPoint>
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

private:
    bool dragging_ = false;
    QPoint dragPoint_;
};

}  // namespace Client
