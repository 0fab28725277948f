#include "client/widgets/Unit_Handler_KeyFirst.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace Client {

namespace {

bool IsTextBox(const QWidget* w) {
    if (auto* box = qobject_cast<const QComboBox*>(w)) return box->isEditable();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

bool IsArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

// Whether Up and Down step through the box's entries or lines.
bool StepsWithArrows(const QWidget* w) {
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->completer() != nullptr;
    return true;
}

// The widget a key aimed at target is for. A list of matches that a text box
// opens has the keyboard while it shows, and hands it the box's keys: it
// stands for the box.
QWidget* KeyOwner(QWidget* target) {
    if (target->windowType() == Qt::Popup && target->focusProxy()) return target->focusProxy();
    return target;
}

}  // namespace

TKeyFirst::TKeyFirst(QWidget* window, std::function<bool(QKeyEvent*)> handle)
    : QObject(window), window_(window), handle_(std::move(handle)) {
    qApp->installEventFilter(this);
}

TKeyFirst::~TKeyFirst() {
    if (qApp) qApp->removeEventFilter(this);
}

TKeyFirst::Route TKeyFirst::RouteOf(const QWidget* target, const QKeyEvent& key) {
    if (key.type() == QEvent::KeyRelease) return Route::Shared;
    const bool arrow = IsArrow(key.key());
    if (!IsTextBox(target)) return arrow ? Route::Shared : Route::Window;
    switch (key.key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            return Route::Widget;
        case Qt::Key_Up:
        case Qt::Key_Down:
            return StepsWithArrows(target) ? Route::Widget : Route::Shared;
        default:
            // Typing needs neither Ctrl nor Alt; the box's own Ctrl keys are
            // none of the window's and come back to it.
            return key.modifiers() & (Qt::ControlModifier | Qt::AltModifier) ? Route::Window : Route::Widget;
    }
}

bool TKeyFirst::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || !window_->isVisible()) return false;
    target = KeyOwner(target);
    if (target != window_ && !window_->isAncestorOf(target)) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    switch (RouteOf(target, *key)) {
        case Route::Window:
            return handle_(key);
        case Route::Shared:
            handle_(key);
            return false;
        case Route::Widget:
            return false;
    }
    return false;
}

}  // namespace Client
