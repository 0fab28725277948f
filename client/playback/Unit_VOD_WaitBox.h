#pragma once
// The wait box of the playback window: a search or a quick-picture request
// runs inside it, and it stays up until the plug-in's answer (0x4D1,
// 0x4D2) has come or 30 s have passed. A step started while the box is up
// runs at once, inside the box already shown.
//
// GUI thread.

#include <functional>

namespace Client {

class TForm_Wait;

class TVODWaitBox {
public:
    // Runs step inside the box under caption and returns once the box has
    // closed; without the box, runs it at once. GUI thread.
    void Run(std::function<void()> step, const char* caption);
    // The answer has come: the box closes. GUI thread.
    void Answered();
    bool Open() const { return box_ != nullptr; }

    // Tests turn the box off (it is modal): steps then run at once.
    bool Enabled = true;
    // How long the box lingers at 100 % before it closes (tests shorten it).
    int LingerMs = 500;

private:
    TForm_Wait* box_ = nullptr;
};

}  // namespace Client
