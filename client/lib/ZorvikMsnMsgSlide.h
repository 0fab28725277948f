#pragma once
// How a pop-up message moves: it rises from just below the work area until
// its bottom edge lies on the work area's bottom, accelerating, and later
// sinks back out of sight, decelerating. Window-free so it can be tested alone.
// Coordinates are screen pixels; workBottom is the first row below the work area.

namespace Client::Lib {

class TZorvikMsnMsgSlide {
public:
    // Top of a pop-up of this height when it starts rising.
    static int StartTop(int workBottom) { return workBottom - 1; }

    // One tick of the rise: the new top; done is set once the pop-up rests.
    int StepIn(int top, int height, int workBottom, bool& done);
    // One tick of the fall: the new top; done is set once it is out of sight.
    int StepOut(int top, int workBottom, bool& done);

private:
    int StepSize() const { return stepCount_ * 3 / 11 + 1; }

    int stepCount_ = 0;
};

}  // namespace Client::Lib
