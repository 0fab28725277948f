/*
 * Shows a progress box while a procedure runs, and closes it when the work counts as done. Run
 * starts two timers and enters exec: Timer2 fires once to call the procedure, Timer1 ticks to move
 * the bar and look for the end. In mode 1 the procedure's return ends the wait; in mode 0 it ends
 * by Done or the time limit. Each way out goes through Finish.
 */
#include "client/widgets/Unit_Form_Wait.h"

#include "zorvik/base/ErrorText.h"

#include <QDateTime>
#include <QLabel>
#include <QProgressBar>

#include <exception>

namespace Client {

TForm_Wait::TForm_Wait() : QDialog(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("TForm_Wait");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("QDialog#TForm_Wait { background: #1f4466; border: 1px solid #6a9bc8; } QLabel { color: white; }");
    RzLabel1 = new QLabel(this);
    RzLabel1->setObjectName("RzLabel1");
    RzLabel1->setGeometry(16, 12, 268, 22);
    RzProgressBar1 = new QProgressBar(this);
    RzProgressBar1->setObjectName("RzProgressBar1");
    RzProgressBar1->setGeometry(16, 42, 268, 18);
    RzProgressBar1->setRange(0, 100);
    setFixedSize(300, 76);
    Timer1.setInterval(100);
    Timer2.setInterval(10);
    Timer2.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &TForm_Wait::Timer1Timer);
    connect(&Timer2, &QTimer::timeout, this, &TForm_Wait::Timer2Timer);
}

void TForm_Wait::Run(std::function<void()> proc, const QString& caption, int mode) {
    waitProc_ = std::move(proc);
    waitMode_ = mode;
    RzLabel1->setText(caption);
    startTick_ = QDateTime::currentMSecsSinceEpoch();
    Timer1.start();
    // Timers fire once exec has started the event loop, so the procedure begins with the box
    // already open.
    Timer2.start();
    exec();
}

void TForm_Wait::Timer2Timer() {
    try {
        if (waitProc_) waitProc_();
    } catch (...) {
        // The box still closes.
        Zorvik::ReportFailure("TForm_Wait: wait procedure", Zorvik::CurrentExceptionText());
    }
    if (waitMode_ == 1) Finish();
}

void TForm_Wait::Timer1Timer() {
    qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - startTick_;
    // The bar shows time, not real progress: 3000 ms gives 10, and 30 seconds fill it.
    if (!finishing_) RzProgressBar1->setValue(int(std::min<qint64>(100, elapsed / 300)));
    if (Done || (waitMode_ == 0 && elapsed > LimitMs)) Finish();
}

void TForm_Wait::Finish() {
    // Both timers can lead here; the flag lets the first call alone schedule the close. Run
    // doesn't reset it, so ShowWait makes a new box for each wait.
    if (finishing_) return;
    finishing_ = true;
    Timer1.stop();
    RzProgressBar1->setValue(100);
    // The short delay lets the full bar be seen before the box closes.
    QTimer::singleShot(LingerMs, this, &QDialog::accept);
}

void ShowWait(std::function<void()> proc, const QString& caption, int mode) {
    TForm_Wait box;
    box.Run(std::move(proc), caption, mode);
}

}  // namespace Client
