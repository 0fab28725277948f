/*
 * Gives a video widget's X11 window a background pixel of its own, which the X server paints
 * without the client's help. Prepare attaches one helper object as a child of the widget, and that
 * helper sets the background again when the native window changes; Clear then fills the window
 * from the background last set. Without an X11 display, nothing is drawn or set.
 */
#include "client/widgets/Unit_Handler_VideoWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Client {

namespace {

Display* XDisplay() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

int Shift(unsigned long mask) {
    int shift = 0;
    // The test for a zero mask keeps the loop from running forever.
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The pixel of colour in window's true-colour visual; false for other visuals.
bool PixelOf(Display* display, Window window, QColor colour, unsigned long& pixel) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || !attributes.visual ||
        attributes.visual->c_class != TrueColor)
        return false;
    const Visual* visual = attributes.visual;
    // Scales 0..255 to the width of the mask and moves it into place. For mask 0xF800 the shift is
    // 11 and top is 31, so 255 gives 0xF800 and 128 gives 15 << 11 = 0x7800.
    auto part = [](int value, unsigned long mask) {
        const int shift = Shift(mask);
        const unsigned long top = mask >> shift;
        return (static_cast<unsigned long>(value) * top / 255) << shift;
    };
    pixel = part(colour.red(), visual->red_mask) | part(colour.green(), visual->green_mask) |
            part(colour.blue(), visual->blue_mask);
    return true;
}

}  // namespace

TVideoWindow::TVideoWindow(QWidget* video, QColor colour) : QObject(video), video_(video), colour_(colour) {}

void TVideoWindow::Prepare(QWidget* video, QColor colour) {
    if (!video) return;
    // The helper is found again among the direct children, so repeated calls change the colour and
    // do not stack event filters.
    auto* window = video->findChild<TVideoWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        window = new TVideoWindow(video, colour);
        video->installEventFilter(window);
    }
    window->colour_ = colour;
    // Asking for the id forces the native window into being. The colour is set before, because the
    // id change may already reach the event filter here.
    video->winId();
    window->Apply();
}

void TVideoWindow::Clear(QWidget* video) {
    Display* display = XDisplay();
    // Checked before winId(), which would otherwise create a window merely to clear it.
    if (!display || !video || !video->testAttribute(Qt::WA_WState_Created)) return;
    if (!video->findChild<TVideoWindow*>(QString(), Qt::FindDirectChildrenOnly)) return;
    XClearWindow(display, static_cast<Window>(video->winId()));
    XFlush(display);
}

void TVideoWindow::Apply() const {
    Display* display = XDisplay();
    if (!display || !video_->testAttribute(Qt::WA_WState_Created)) return;
    const auto window = static_cast<Window>(video_->winId());
    unsigned long pixel = 0;
    if (!PixelOf(display, window, colour_, pixel)) return;
    XSetWindowBackground(display, window, pixel);
    XFlush(display);
}

bool TVideoWindow::eventFilter(QObject* watched, QEvent* event) {
    // A newly made native window does not carry over the background set on the old one.
    if (watched == video_ && event->type() == QEvent::WinIdChange) Apply();
    return false;
}

}  // namespace Client
