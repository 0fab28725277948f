/*
 * Plans the way from one speed level to another as a list of single commands, sends it to a pane,
 * and converts between levels and marker positions. Apply takes the whole list from Steps before
 * it sends the first command, so a level that changes on the way does not alter the plan.
 */
#include "client/playback/Unit_VOD_Speed.h"

#include "client/playback/Unit_VOD_Play.h"

namespace Client {

std::vector<TVODSpeed::Command> TVODSpeed::Steps(int chosen, int current) {
    if (chosen == current) return {};
    switch (chosen) {
        case 2:
            // From level 1 one Fast is enough; from elsewhere, say -2, Normal goes first so that
            // two Fast count from 0.
            return current == 1 ? std::vector<Command>{Fast} : std::vector<Command>{Normal, Fast, Fast};
        case 1:
            return current == 2 ? std::vector<Command>{Slow} : std::vector<Command>{Normal, Fast};
        case 0:
            return {Normal};
        case -1:
            return current == -2 ? std::vector<Command>{Fast} : std::vector<Command>{Normal, Slow};
        case -2:
            return current == -1 ? std::vector<Command>{Slow} : std::vector<Command>{Normal, Slow, Slow};
        case -3:
            // Single-frame mode needs no Normal first, whatever the current level.
            return {OneByOne};
        default:
            return {};
    }
}

bool TVODSpeed::Apply(TVODPlay& play, int chosen) {
    if (!play.Playing) return false;
    auto steps = Steps(chosen, play.SpeedLevel);
    for (Command step : steps) {
        switch (step) {
            case Fast:
                play.Fast();
                break;
            case Normal:
                play.Normal();
                break;
            case Slow:
                play.Slow();
                break;
            case OneByOne:
                play.OneByOne();
                break;
        }
    }
    return !steps.empty();
}

int TVODSpeed::TopOfLevel(int level) {
    switch (level) {
        case 2:
            return 13;
        case 1:
            return 43;
        case -1:
            return 97;
        case -2:
            return 123;
        case -3:
            return 149;
        default:
            return 69;
    }
}

int TVODSpeed::LevelOfTop(int top) {
    static const int levels[6] = {2, 1, 0, -1, -2, -3};
    for (int i = 0; i < 6; ++i)
        if (kStops[i] == top) return levels[i];
    return 0;
}

int TVODSpeed::DragStop(int y, int current) {
    // Each limit lies midway between two stops: (13 + 43) / 2 = 28. From 136 down the marker stays
    // at current, which is a top and not a level.
    if (y < 28) return 13;
    if (y < 56) return 43;
    if (y < 83) return 69;
    if (y < 110) return 97;
    if (y < 136) return 123;
    return current;
}

}  // namespace Client
