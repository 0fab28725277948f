/*
 * Keeps box_ pointing at a box on Run's stack just while its step runs; Answered marks that box
 * done, and does nothing at other times.
 */
#include "client/playback/Unit_VOD_WaitBox.h"

#include "client/widgets/Unit_Form_Wait.h"

#include <QString>

namespace Client {

void TVODWaitBox::Run(std::function<void()> step, const char* caption) {
    if (!Enabled || box_) {
        step();
        return;
    }
    TForm_Wait box;
    box.LingerMs = LingerMs;
    box_ = &box;
    box.Run(std::move(step), QString::fromUtf8(caption), 0);
    box_ = nullptr;
}

void TVODWaitBox::Answered() {
    if (box_) box_->Done = true;
}

}  // namespace Client
