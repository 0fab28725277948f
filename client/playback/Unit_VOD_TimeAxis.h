#pragma once
// The arithmetic of the time axis: where the scale lines stand, which x a
// time of day falls on, which time an x points at, what a double click plays.

#include "client/playback/Unit_VOD_PlayFile.h"

#include <memory>
#include <string>

namespace Client {

class TVODTimeAxis {
public:
    static constexpr int kLines = 13;
    // x of scale line i (hour 2i) for a time panel of the given width.
    static int LineX(int panelWidth, int line);
    // (h*3600 + m*60 + s) * width / 86400 of a "yyyy-mm-dd hh:nn:ss" text; -1 when it does not parse.
    static int TimeOfDayToX(int width, const std::string& time);
    // Start and end x of a recording within a bar; false when it spans two days or does not parse.
    static bool Segment(int barWidth, const std::string& start, const std::string& end, int& x1, int& x2);
    // "H:M:S" without leading zeros for x strictly between l0 and l24; empty elsewhere.
    static std::string HintText(int x, int l0, int l24);
    // The record a double click plays from hint on a row whose first record is
    // first; null when the row cannot be played there.
    static std::unique_ptr<TVODPlayFile> PlayFromTime(TVODPlayFileList& row, const std::string& hint,
                                                      const std::string& userFolder);
};

}  // namespace Client
