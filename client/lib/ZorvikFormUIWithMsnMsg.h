#pragma once
// The pop-up message: a small frameless window that slides up at the
// bottom-right of the screen's available area, rests, slides away and frees
// itself, without ever taking the focus. Texts are shown as plain text.
//
// GUI thread only. Worker threads reach it through the main window's
// queued pop-up event.

#include "client/lib/ZorvikMsnMsgSlide.h"

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

class QLabel;

namespace Client::Lib {

// Durations of a pop-up (tests shorten them).
struct TZorvikMsnMsgTimings {
    int StepMs = 15;    // one slide step
    int RestMs = 3000;  // resting time between the slides
};

class TZorvikFormUIWithMsnMsg : public QWidget {
    Q_OBJECT
public:
    // Kinds of pop-up.
    static constexpr int kError = 0;
    static constexpr int kInformation = 1;
    static constexpr int kWarning = 2;
    // The tallest pop-up: a longer text is cut, between whole characters,
    // and ends in "…".
    static constexpr int kMaxHeight = 480;

    // Builds and shows one pop-up of kind (kError, kInformation, kWarning).
    // With a link target, the link text is shown and a click hands the target
    // to the link handler.
    static TZorvikFormUIWithMsnMsg* ShowMsnMessageForm(const std::string& text, int kind, const std::string& linkText,
                                                       const std::string& linkTarget);

    static void SetTimings(const TZorvikMsnMsgTimings& timings);
    static TZorvikMsnMsgTimings Timings();
    // What a click on a pop-up with a link does with the target (the main
    // window opens the picture); none by default.
    static void SetLinkHandler(std::function<void(const std::string&)> handler);
    // Pop-ups alive now.
    static int AliveCount();
    // Frees every pop-up still alive (at the end of the program).
    static void FreeAll();

    int Kind() const { return kind_; }
    const std::string& LinkTarget() const { return linkTarget_; }

    ~TZorvikFormUIWithMsnMsg() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void tmFadeInTimer();
    void tmDelayTimer();
    void tmFadeOutTimer();

private:
    TZorvikFormUIWithMsnMsg();
    void ApplyKind(int kind);
    void FitText();
    void FormClick();
    // Presses outside the link line belong to the window under the pop-up
    // (a pop-up without a link takes no input at all). True when handled.
    bool Press(QMouseEvent* event);
    void PassOn(QMouseEvent* event);
    QRect WorkArea() const;
    int WorkBottom() const;

    std::string text_;
    int kind_ = kInformation;
    QColor colorFrom_ = Qt::white;
    QColor colorTo_ = Qt::white;
    TZorvikMsnMsgSlide slide_;
    QTimer fadeInTimer_;
    QTimer fadeOutTimer_;
    QTimer delayTimer_;
    std::string linkTarget_;
    QPointer<QWidget> passedTo_;  // the widget that got the press passed on
    QLabel* imgError_;
    QLabel* imgWarning_;
    QLabel* imgInfo_;
    QLabel* lblIcon_;
    QLabel* lblMsg_;
    QLabel* lblMsg1_;
};

// Type 0 information, 1 warning, 2 error; any other type shows nothing (null).
TZorvikFormUIWithMsnMsg* ShowMsnMessage(const std::string& text, int type, const std::string& linkText = "",
                                        const std::string& linkTarget = "");

}  // namespace Client::Lib
