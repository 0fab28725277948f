/*
 * Moves a pop-up by steps whose length follows stepCount_, which counts up while rising and back
 * down while falling.
 */
#include "client/lib/ZorvikMsnMsgSlide.h"

#include <algorithm>

namespace Client::Lib {

int TZorvikMsnMsgSlide::StepIn(int top, int height, int workBottom, bool& done) {
    ++stepCount_;
    done = top + height <= workBottom;
    if (done) return top;
    // Never above the resting place, however long the step.
    return std::max(top - StepSize(), workBottom - height);
}

int TZorvikMsnMsgSlide::StepOut(int top, int workBottom, bool& done) {
    if (stepCount_ > 0) --stepCount_;
    top += StepSize();
    done = top >= workBottom - 2;
    return top;
}

}  // namespace Client::Lib
