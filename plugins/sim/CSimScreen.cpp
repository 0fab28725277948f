/*
 * Draws streams into X11 windows from one thread that owns the display connection and the graphics
 * contexts. Show and Hide change the list of views under the lock and wake Loop. Loop picks the
 * views that are due, releases the lock, renders and puts their pictures, then takes the lock
 * again to end the round. A replaced or hidden view goes to a retired list, since its context must
 * be freed on the drawing thread's connection. Show starts the thread when it is not running, and
 * Stop joins it.
 */
#include "plugins/sim/CSimScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace Plugins::Sim {
namespace {

using Clock = std::chrono::steady_clock;

// How often a window's size and visual are read again.
constexpr auto kAttributesAge = std::chrono::milliseconds(500);

// Atomic because the X error handler is one for the whole process and can run on a thread that
// uses another connection.
std::atomic<Display*> g_ownDisplay{nullptr};
XErrorHandler g_previousHandler = nullptr;

// Windows vanish while we draw into them (a pane closes): errors on our own
// connection are expected and dropped; others go to the handler before ours.
int OnXError(Display* display, XErrorEvent* event) {
    if (display == g_ownDisplay.load()) return 0;
    return g_previousHandler ? g_previousHandler(display, event) : 0;
}

// The position of a colour mask's lowest set bit: 0xff0000 gives 16. An empty mask gives 0 instead
// of looping forever.
int Shift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

// The stream is set before the view is shared. Once the view is in the list, the drawing thread
// alone changes the other fields, which is why it may do so without the lock.
struct CSimScreen::View {
    std::shared_ptr<CSimStream> stream;
    GC gc = nullptr;
    XWindowAttributes attributes{};
    bool known = false;
    Clock::time_point attributesAt;
    Clock::time_point due;
};

CSimScreen::~CSimScreen() { Stop(); }

void CSimScreen::RetireLocked(int64_t window) {
    auto shown = [window](const std::shared_ptr<View>& view) { return view->stream->Source().window == window; };
    // Copied before the erase, because remove_if leaves unspecified values behind the kept ones.
    std::copy_if(views_.begin(), views_.end(), std::back_inserter(retired_), shown);
    views_.erase(std::remove_if(views_.begin(), views_.end(), shown), views_.end());
}

void CSimScreen::Show(const std::shared_ptr<CSimStream>& stream) {
    const int64_t window = stream->Source().window;
    {
        std::lock_guard lock(lock_);
        RetireLocked(window);
        auto view = std::make_shared<View>();
        view->stream = stream;
        // Due at once, so the first picture does not wait for a frame period.
        view->due = Clock::now();
        views_.push_back(view);
        if (!running_) {
            running_ = true;
            thread_ = std::thread([this] { Loop(); });
        }
    }
    changed_.notify_all();
}

void CSimScreen::Hide(int64_t window) {
    std::unique_lock lock(lock_);
    // Retired before the wait, so a round that starts later cannot pick the window again.
    RetireLocked(window);
    // A round in flight may still hold the window: wait for its end.
    changed_.wait(lock, [this] { return !drawing_; });
}

void CSimScreen::Stop() {
    {
        std::lock_guard lock(lock_);
        if (!running_) return;
        running_ = false;
    }
    changed_.notify_all();
    // Joined without the lock, which Loop needs to finish. Loop has freed the contexts by then, so
    // the lists can simply be cleared.
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(lock_);
    views_.clear();
    retired_.clear();
}

std::shared_ptr<CSimStream> CSimScreen::Find(int64_t window) const {
    std::lock_guard lock(lock_);
    for (const auto& view : views_)
        if (view->stream->Source().window == window) return view->stream;
    return nullptr;
}

std::vector<std::shared_ptr<CSimStream>> CSimScreen::Streams() const {
    std::lock_guard lock(lock_);
    std::vector<std::shared_ptr<CSimStream>> streams;
    for (const auto& view : views_) streams.push_back(view->stream);
    return streams;
}

uint64_t CSimScreen::Drawn() const {
    std::lock_guard lock(lock_);
    return drawn_;
}

namespace {

bool ReadAttributes(Display* display, Window window, XWindowAttributes& attributes) {
    std::memset(&attributes, 0, sizeof attributes);
    return XGetWindowAttributes(display, window, &attributes) != 0;
}

// Puts image into window through the window's own visual; only 32-bit
// pixel layouts (the usual 24- and 32-bit true-colour visuals) are drawn.
bool PutImage(Display* display, Window window, GC gc, const XWindowAttributes& attributes, const RgbImage& image) {
    Visual* visual = attributes.visual;
    if (!visual || visual->c_class != TrueColor) return false;
    const size_t bytes = size_t{4} * image.width * image.height;
    // Allocated with malloc because XDestroyImage releases the pixel data with free; until the
    // image exists, this function must free it itself.
    char* data = static_cast<char*>(std::malloc(bytes));
    if (!data) return false;
    XImage* ximage = XCreateImage(display, visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0, data,
                                  static_cast<unsigned>(image.width), static_cast<unsigned>(image.height), 32, 0);
    if (!ximage) {
        std::free(data);
        return false;
    }
    // Checked before any pixel is written, as the loop below stores four bytes per pixel.
    if (ximage->bits_per_pixel != 32) {
        XDestroyImage(ximage);
        return false;
    }
    // With the usual masks the shifts are 16, 8 and 0, so the pixel (10, 20, 30) becomes 0x0A141E.
    const int rs = Shift(visual->red_mask), gs = Shift(visual->green_mask), bs = Shift(visual->blue_mask);
    const uint8_t* in = image.pixels.data();
    for (int row = 0; row < image.height; ++row) {
        auto* out = reinterpret_cast<uint32_t*>(ximage->data + row * ximage->bytes_per_line);
        for (int col = 0; col < image.width; ++col, in += 3)
            out[col] = (uint32_t{in[0]} << rs) | (uint32_t{in[1]} << gs) | (uint32_t{in[2]} << bs);
    }
    XPutImage(display, window, gc, ximage, 0, 0, 0, 0, static_cast<unsigned>(image.width),
              static_cast<unsigned>(image.height));
    XDestroyImage(ximage);
    return true;
}

}  // namespace

void CSimScreen::Loop() {
    Display* display = XOpenDisplay(nullptr);
    if (display) {
        g_ownDisplay = display;
        XErrorHandler previous = XSetErrorHandler(OnXError);
        // Never saves our own handler as the previous one, or OnXError would call itself without
        // end.
        if (previous != OnXError) g_previousHandler = previous;
    }
    // After each round the thread rests as long as the round took: with many
    // panes pictures come less often, and the host keeps half a processor.
    Clock::time_point restUntil = Clock::now();
    std::unique_lock lock(lock_);
    while (running_) {
        // Retired views cut the rest short, so their contexts are freed soon. The wait can end
        // early, so the loop checks everything again.
        if (retired_.empty() && Clock::now() < restUntil) {
            changed_.wait_until(lock, restUntil);
            continue;
        }
        std::vector<std::shared_ptr<View>> retired;
        retired.swap(retired_);
        // Sleeps until the earliest due time but at most a second; Show, Hide and Stop wake it
        // sooner.
        Clock::time_point next = Clock::now() + std::chrono::seconds(1);
        for (const auto& view : views_) next = std::min(next, view->due);
        std::vector<std::shared_ptr<View>> due;
        const auto now = Clock::now();
        for (const auto& view : views_)
            if (view->due <= now) due.push_back(view);
        if (due.empty() && retired.empty()) {
            changed_.wait_until(lock, next);
            continue;
        }
        // Set before the lock is released, so Hide either retires its view before the round picks
        // it or sees the round and waits. The due list shares ownership, which keeps a view alive
        // when it is retired meanwhile.
        drawing_ = true;
        lock.unlock();
        for (const auto& view : retired)
            if (display && view->gc) XFreeGC(display, view->gc);
        retired.clear();
        uint64_t drawn = 0;
        for (const auto& view : due) {
            // The picture's rate is at least 1, so the division is defined; 25 fps gives 40000
            // microseconds. A view due at 100 ms and drawn at 110 is next due at 140, but one
            // drawn at 300 is next due at 300.
            const int fps = view->stream->Picture()->Fps();
            const auto period = std::chrono::microseconds(1000000 / fps);
            // A late round skips pictures rather than catching up in a burst.
            view->due = std::max(view->due + period, now);
            if (!display) continue;
            const Window window = static_cast<Window>(view->stream->Source().window);
            // A resize is noticed after about half a second. If the window cannot be read, known
            // turns false and the next due round tries again.
            if (!view->known || now - view->attributesAt > kAttributesAge) {
                view->known = ReadAttributes(display, window, view->attributes);
                view->attributesAt = now;
                if (view->known) view->stream->SetPaneSize(view->attributes.width, view->attributes.height);
                if (view->known && !view->gc) view->gc = XCreateGC(display, window, 0, nullptr);
            }
            if (!view->known || !view->gc || view->attributes.map_state != IsViewable) continue;
            RgbImage image = view->stream->Render(now, view->attributes.width, view->attributes.height);
            if (PutImage(display, window, view->gc, view->attributes, image)) ++drawn;
        }
        // The server has drawn the round before the round counts as over:
        // a flushed picture could still reach a window after Hide.
        if (display) XSync(display, False);
        restUntil = Clock::now() + (Clock::now() - now);
        lock.lock();
        drawn_ += drawn;
        drawing_ = false;
        changed_.notify_all();
    }
    for (const auto& view : views_)
        if (display && view->gc) XFreeGC(display, view->gc);
    for (const auto& view : retired_)
        if (display && view->gc) XFreeGC(display, view->gc);
    // Cleared because the views outlive the connection that their contexts belonged to.
    for (auto& view : views_) view->gc = nullptr;
    for (auto& view : retired_) view->gc = nullptr;
    lock.unlock();
    if (display) {
        // Closed while g_ownDisplay still names it, so errors that arrive during the close are
        // still dropped.
        XCloseDisplay(display);
        g_ownDisplay = nullptr;
        // The library may be unloaded next: no handler of ours may stay behind.
        XErrorHandler current = XSetErrorHandler(g_previousHandler);
        // Xlib returns the current handler only when another is set. If someone installed theirs
        // after ours, it is put back.
        if (current != OnXError) XSetErrorHandler(current);
    }
}

}  // namespace Plugins::Sim
