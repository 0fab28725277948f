/*
 * Shows pop-up messages: ShowMsnMessageForm builds a form, dresses it by kind, fits its text and
 * shows it, and three timers then take it through rise, rest and fall until it closes and is
 * deleted. Each slide tick asks slide_ for the next top, and a click on the link starts the fall
 * at once. Presses off the link go to the window underneath, with passedTo_ remembering who gets
 * the matching release. g_alive holds each form from constructor to destructor for FreeAll. g_lock
 * is not re-entrant, so code holding it must not call a method that takes it.
 */
#include "client/lib/ZorvikFormUIWithMsnMsg.h"

#include "client/lib/ZorvikWithUIPictures.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <mutex>
#include <set>

namespace Client::Lib {
namespace {

std::mutex g_lock;  // guards the three below
std::set<TZorvikFormUIWithMsnMsg*> g_alive;
TZorvikMsnMsgTimings g_timings;
std::function<void(const std::string&)> g_linkHandler;

constexpr int kWidth = 181;
constexpr int kHeight = 117;

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setTextFormat(Qt::PlainText);  // outside text never renders as markup
    label->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = label->font();
    // Set in pixels, like the geometry, so the text keeps its proportion to its box whatever the
    // screen's point size.
    font.setPixelSize(12);
    label->setFont(font);
    return label;
}

QLabel* MakePicture(QWidget* parent, const char* name, const QRect& geometry, const QPixmap& pixmap) {
    auto* label = MakeLabel(parent, name, geometry);
    label->setPixmap(pixmap);
    // Hidden until ApplyKind picks the one picture that suits the kind.
    label->hide();
    return label;
}

}  // namespace

TZorvikFormUIWithMsnMsg::TZorvikFormUIWithMsnMsg()
    // A tool-tip window is never activated by the window system: the operator
    // keeps typing where he was.
    : QWidget(nullptr,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName("TZorvikFormUIWithMsnMsg");
    setAttribute(Qt::WA_ShowWithoutActivating);
    // close() at the end of the fall deletes the form, so a caller need not free the pointer it
    // got, and must not count on it after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    resize(kWidth, kHeight);
    // The large picture and the two small ones share the centre (33, 25): 17 + 16 and 25 + 8
    // across, 9 + 16 and 17 + 8 down.
    imgError_ = MakePicture(this, "imgError", QRect(17, 9, 32, 32), DrawErrorPicture(32));
    imgWarning_ = MakePicture(this, "imgWarning", QRect(25, 17, 16, 16), DrawWarningPicture(16));
    imgInfo_ = MakePicture(this, "imgInfo", QRect(25, 17, 16, 16), DrawInfoPicture(16));
    lblIcon_ = MakeLabel(this, "lblIcon", QRect(64, 21, 100, 16));
    lblMsg_ = MakeLabel(this, "lblMsg", QRect(32, 56, 137, 57));
    lblMsg_->setWordWrap(true);
    lblMsg_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMsg1_ = MakeLabel(this, "lblMsg1", QRect(32, 84, 137, 28));
    lblMsg1_->setWordWrap(true);
    lblMsg1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QLabel* child : findChildren<QLabel*>())
        child->installEventFilter(this);  // every control's click is the form's click
    // Parked off the work area until showEvent gives it the real starting place.
    move(-200, WorkArea().bottom() + 200);

    auto timings = Timings();
    fadeInTimer_.setInterval(timings.StepMs);
    fadeOutTimer_.setInterval(timings.StepMs);
    delayTimer_.setInterval(timings.RestMs);
    delayTimer_.setSingleShot(true);
    connect(&fadeInTimer_, &QTimer::timeout, this, &TZorvikFormUIWithMsnMsg::tmFadeInTimer);
    connect(&delayTimer_, &QTimer::timeout, this, &TZorvikFormUIWithMsnMsg::tmDelayTimer);
    connect(&fadeOutTimer_, &QTimer::timeout, this, &TZorvikFormUIWithMsnMsg::tmFadeOutTimer);
    // Taken only now: Timings() above locks g_lock too, and holding it across that call would
    // deadlock.
    std::lock_guard guard(g_lock);
    g_alive.insert(this);
}

TZorvikFormUIWithMsnMsg::~TZorvikFormUIWithMsnMsg() {
    std::lock_guard guard(g_lock);
    g_alive.erase(this);
}

TZorvikFormUIWithMsnMsg* TZorvikFormUIWithMsnMsg::ShowMsnMessageForm(const std::string& text, int kind,
                                                                     const std::string& linkText,
                                                                     const std::string& linkTarget) {
    auto* form = new TZorvikFormUIWithMsnMsg();
    form->linkTarget_ = linkTarget;
    if (!linkTarget.empty()) {
        QFont font = form->lblMsg1_->font();
        font.setUnderline(true);
        form->lblMsg1_->setFont(font);
        QPalette palette = form->lblMsg1_->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        form->lblMsg1_->setPalette(palette);
        form->lblMsg1_->setCursor(Qt::PointingHandCursor);
        form->lblMsg1_->setText(QString::fromStdString(linkText));
    } else {
        form->lblMsg1_->hide();
        // Nothing on it to click: clicks reach the buttons it may lie over.
        form->setWindowFlag(Qt::WindowTransparentForInput);
    }
    form->text_ = text;
    form->lblMsg_->setText(QString::fromStdString(text));
    form->ApplyKind(kind);
    // Needs the label's final text to measure, and runs before show() so the form appears at its
    // full height.
    form->FitText();
    form->show();
    form->fadeInTimer_.start();
    return form;
}

// Any kind other than kError and kWarning gets the information look, though kind_ keeps the number
// as given.
void TZorvikFormUIWithMsnMsg::ApplyKind(int kind) {
    kind_ = kind;
    struct Look {
        QLabel* picture;
        const char* title;
        QColor to;
    };
    Look look = kind == kError     ? Look{imgError_, "错误", QColor(255, 0, 255)}
                : kind == kWarning ? Look{imgWarning_, "警告", QColor(255, 255, 0)}
                                   : Look{imgInfo_, "信息", QColor(216, 228, 248)};
    look.picture->show();
    lblIcon_->setText(QString::fromUtf8(look.title));
    colorFrom_ = Qt::white;
    colorTo_ = look.to;
}

// Grows the message label by the height its wrapped text lacks, moves the link line down and
// enlarges the form by the same amount. Text that already fits changes nothing.
void TZorvikFormUIWithMsnMsg::FitText() {
    QFontMetrics metrics(lblMsg_->font());
    auto heightOf = [&](const QString& text) {
        return metrics.boundingRect(QRect(0, 0, lblMsg_->width(), 100000), Qt::TextWordWrap, text).height();
    };
    int extra = heightOf(lblMsg_->text()) - lblMsg_->height();
    if (extra <= 0) return;
    if (extra > kMaxHeight - height()) {
        // However long the text, the pop-up stays on screen: what does not fit
        // is cut, between whole characters, and marked.
        extra = kMaxHeight - height();
        const QString text = lblMsg_->text();
        const QString more = QString::fromUtf8("…");
        int fits = 0;
        // Binary search for the longest prefix that fits together with the ellipsis. With 10
        // characters of which 6 fit, it tries 5 (fits), 8 (too tall), 6 (fits) and 7 (too tall),
        // and ends with fits = 6.
        for (int lo = 0, hi = int(text.size()); lo <= hi;) {
            int mid = (lo + hi) / 2;
            if (heightOf(text.left(mid) + more) <= lblMsg_->height() + extra) {
                fits = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        // A character outside the basic plane takes two QChars; a cut between them would leave
        // half a character, so the first half goes too.
        if (fits > 0 && text.at(fits - 1).isHighSurrogate()) --fits;
        lblMsg_->setText(text.left(fits) + more);
    }
    lblMsg_->resize(lblMsg_->width(), lblMsg_->height() + extra);
    lblMsg1_->move(lblMsg1_->x(), lblMsg1_->y() + extra);
    resize(width(), height() + extra);
}

QRect TZorvikFormUIWithMsnMsg::WorkArea() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

int TZorvikFormUIWithMsnMsg::WorkBottom() const {
    QRect area = WorkArea();
    // QRect::bottom() is the last row inside the area; the slide wants the first row below it. An
    // area with y 0 and height 1040 gives 1040 here, where bottom() gives 1039.
    return area.y() + area.height();
}

void TZorvikFormUIWithMsnMsg::showEvent(QShowEvent* event) {
    QRect area = WorkArea();
    // Flush with the right edge, with just the top row of the form inside the work area; the
    // fade-in timer raises it from there.
    move(area.x() + area.width() - width(), TZorvikMsnMsgSlide::StartTop(WorkBottom()));
    QWidget::showEvent(event);
}

void TZorvikFormUIWithMsnMsg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, colorFrom_);
    gradient.setColorAt(1, colorTo_);
    p.fillRect(rect(), gradient);
    p.setPen(QColor(119, 119, 119));
    // A one-pixel pen draws a rectangle one pixel wider and taller than its size, so 181 by 117 is
    // reduced to 180 by 116 to keep the right and bottom lines inside the form.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TZorvikFormUIWithMsnMsg::mousePressEvent(QMouseEvent* event) { Press(event); }

void TZorvikFormUIWithMsnMsg::mouseReleaseEvent(QMouseEvent* event) { PassOn(event); }

// Sees the labels' mouse events before they do. Returning true ends the event here, so a press on
// a label is handled once. A release is taken only if its press was passed on.
bool TZorvikFormUIWithMsnMsg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) return Press(static_cast<QMouseEvent*>(event));
    if (event->type() == QEvent::MouseButtonRelease && passedTo_) {
        PassOn(static_cast<QMouseEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TZorvikFormUIWithMsnMsg::Press(QMouseEvent* event) {
    const QPoint at = event->globalPosition().toPoint();
    // Tested in global coordinates, because the event may come from the form or from any of its
    // labels.
    const bool onLink = !linkTarget_.empty() && lblMsg1_->rect().contains(lblMsg1_->mapFromGlobal(at));
    if (!onLink) {
        // Forget the previous receiver first: if no window lies under this press, PassOn must not
        // post it to the old one.
        passedTo_ = nullptr;
        PassOn(event);
        return true;
    }
    // Other buttons on the link are swallowed without effect.
    if (event->button() == Qt::LeftButton) FormClick();
    return true;
}

// A press looks for its receiver and stores it in passedTo_; a release goes to that same widget,
// even if the mouse has moved elsewhere, so the receiver gets a matching pair.
void TZorvikFormUIWithMsnMsg::PassOn(QMouseEvent* event) {
    const QPoint at = event->globalPosition().toPoint();
    if (event->type() == QEvent::MouseButtonPress) {
        // The dialog in front first, then the active window, then any other.
        QWidgetList windows = QApplication::topLevelWidgets();
        // Prepended in reverse order of priority: the modal dialog, added last, is tried first.
        // Either call may return null, which the loop skips.
        windows.prepend(QApplication::activeWindow());
        windows.prepend(QApplication::activeModalWidget());
        for (QWidget* window : windows) {
            // All pop-ups carry the same object name, so this skips this form and any other pop-up
            // stacked over the same spot.
            if (!window || !window->isVisible() || window->objectName() == objectName()) continue;
            if (!window->geometry().contains(at)) continue;
            // childAt gives null where the window has no child; the window itself then takes the
            // press.
            QWidget* under = window->childAt(window->mapFromGlobal(at));
            passedTo_ = under ? under : window;
            break;
        }
    }
    // A copy, so passedTo_ can be cleared on release before posting. QPointer turns null if the
    // receiver was destroyed between press and release.
    QPointer<QWidget> target = passedTo_;
    if (event->type() == QEvent::MouseButtonRelease) passedTo_ = nullptr;
    if (!target) return;
    // Posted, not sent: what the click starts (a dialog with its own event
    // loop, in which this pop-up may slide away and free itself) runs after
    // the pop-up's own event is done with it.
    QCoreApplication::postEvent(
        target, new QMouseEvent(event->type(), target->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                                event->button(), event->buttons(), event->modifiers()));
}

void TZorvikFormUIWithMsnMsg::FormClick() {
    // A second click during the fall does nothing, so the handler is queued at most once for each
    // pop-up.
    bool leaving = fadeOutTimer_.isActive();
    if (!leaving) tmDelayTimer();
    if (linkTarget_.empty() || leaving) return;
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard guard(g_lock);
        // Copied under the lock and then queued with its own copy of the target, so the call
        // depends neither on this form nor on a later SetLinkHandler.
        handler = g_linkHandler;
    }
    // The handler opens a dialog: it runs once this pop-up's event is done
    // (the pop-up slides away meanwhile and frees itself).
    if (handler)
        QMetaObject::invokeMethod(
            qApp, [handler, target = linkTarget_] { handler(target); }, Qt::QueuedConnection);
}

void TZorvikFormUIWithMsnMsg::tmFadeInTimer() {
    bool done = false;
    int top = slide_.StepIn(y(), height(), WorkBottom(), done);
    // The step that reaches the resting place does not report done; the next tick does, and the
    // rest begins then.
    if (done) {
        fadeInTimer_.stop();
        delayTimer_.start();
    } else {
        move(x(), top);
    }
}

// Starts the fall, either when the rest is over or from a click. A click may come during the rise,
// so both earlier timers are stopped; otherwise the rise would pull against the fall.
void TZorvikFormUIWithMsnMsg::tmDelayTimer() {
    fadeInTimer_.stop();
    delayTimer_.stop();
    fadeOutTimer_.start();
}

void TZorvikFormUIWithMsnMsg::tmFadeOutTimer() {
    bool done = false;
    move(x(), slide_.StepOut(y(), WorkBottom(), done));
    if (done) {
        // Stopped before close(), since the deletion that close() triggers is deferred and another
        // tick could come first.
        fadeOutTimer_.stop();
        close();
    }
}

void TZorvikFormUIWithMsnMsg::SetTimings(const TZorvikMsnMsgTimings& timings) {
    std::lock_guard guard(g_lock);
    g_timings = timings;
}

TZorvikMsnMsgTimings TZorvikFormUIWithMsnMsg::Timings() {
    std::lock_guard guard(g_lock);
    return g_timings;
}

void TZorvikFormUIWithMsnMsg::SetLinkHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard guard(g_lock);
    g_linkHandler = std::move(handler);
}

int TZorvikFormUIWithMsnMsg::AliveCount() {
    std::lock_guard guard(g_lock);
    return int(g_alive.size());
}

void TZorvikFormUIWithMsnMsg::FreeAll() {
    std::set<TZorvikFormUIWithMsnMsg*> alive;
    {
        std::lock_guard guard(g_lock);
        // Deleting a form runs its destructor, which takes g_lock and erases from g_alive. Working
        // on a copy with the lock released avoids both a deadlock and a broken iteration.
        alive = g_alive;
    }
    for (auto* form : alive) delete form;
}

TZorvikFormUIWithMsnMsg* ShowMsnMessage(const std::string& text, int type, const std::string& linkText,
                                        const std::string& linkTarget) {
    // The caller's types and the form's kinds are numbered differently: type 0 becomes kind 1, 1
    // becomes 2, and 2 becomes 0. The range check below keeps the index inside this table.
    static constexpr int kKindOfType[] = {TZorvikFormUIWithMsnMsg::kInformation, TZorvikFormUIWithMsnMsg::kWarning,
                                          TZorvikFormUIWithMsnMsg::kError};
    if (type < 0 || type > 2) return nullptr;
    return TZorvikFormUIWithMsnMsg::ShowMsnMessageForm(text, kKindOfType[type], linkText, linkTarget);
}

}  // namespace Client::Lib
