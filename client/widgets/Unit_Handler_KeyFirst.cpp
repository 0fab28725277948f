#include "client/widgets/Unit_Handler_KeyFirst.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace Client {

TKeyFirst::TKeyFirst(QWidget* window, std::function<bool(QKeyEvent*)> handle)
    : QObject(window), window_(window), handle_(std::move(handle)) {
    qApp->installEventFilter(this);
}

TKeyFirst::~TKeyFirst() {
    if (qApp) qApp->removeEventFilter(this);
}

bool TKeyFirst::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || !window_->isVisible()) return false;
    if (target != window_ && !window_->isAncestorOf(target)) return false;
    // Text boxes keep their arrows for the cursor.
    if (qobject_cast<QLineEdit*>(target) || qobject_cast<QAbstractSpinBox*>(target) ||
        qobject_cast<QTextEdit*>(target) || qobject_cast<QPlainTextEdit*>(target))
        return false;
    return handle_(static_cast<QKeyEvent*>(event));
}

}  // namespace Client
