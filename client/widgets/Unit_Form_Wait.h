#pragma once
// The wait box: runs a long procedure while a progress bar moves. Mode 1
// closes when the procedure returns; mode 0 stays until Done is set or
// about 30 s have passed. A procedure that throws closes the box all the
// same. GUI thread.

#include <QDialog>
#include <QTimer>

#include <functional>

class QLabel;
class QProgressBar;

namespace Client {

class TForm_Wait : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLimitMs = 30000;

    TForm_Wait();

    // Shows the box modally and returns once it has closed.
    void Run(std::function<void()> proc, const QString& caption, int mode);
    // The waiting window's result has come (mode 0).
    bool Done = false;
    // How long mode 0 waits at most (tests shorten it).
    int LimitMs = kLimitMs;
    // How long the box lingers at 100 % before it closes (tests shorten it).
    int LingerMs = 500;

private slots:
    void Timer1Timer();
    void Timer2Timer();

private:
    void Finish();

    std::function<void()> waitProc_;
    int waitMode_ = 1;
    qint64 startTick_ = 0;
    bool finishing_ = false;
    QLabel* RzLabel1;
    QProgressBar* RzProgressBar1;
    QTimer Timer1;
    QTimer Timer2;
};

// Creates a box, runs proc in it and frees it.
void ShowWait(std::function<void()> proc, const QString& caption, int mode);

}  // namespace Client
