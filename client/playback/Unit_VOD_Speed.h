#pragma once
// Speed choices of the playback controls: the speed pop-up's marker stops and
// the commands that take a pane from its speed level to the chosen one.

#include <string>
#include <vector>

namespace Client {

class TVODPlay;

class TVODSpeed {
public:
    enum Command { Fast, Normal, Slow, OneByOne };
    static constexpr int kStops[6] = {13, 43, 69, 97, 123, 149};

    // Commands for chosen level c (-3..2) from the pane's level s; none when c == s.
    static std::vector<Command> Steps(int chosen, int current);
    // Sends Steps to a playing pane; false when nothing was to be done.
    static bool Apply(TVODPlay& play, int chosen);
    // Marker top for a speed level, and the level of a marker top.
    static int TopOfLevel(int level);
    static int LevelOfTop(int top);
    // The stop a drag to top y lands on; current when the drag goes below the last reachable stop.
    static int DragStop(int y, int current);
};

}  // namespace Client
