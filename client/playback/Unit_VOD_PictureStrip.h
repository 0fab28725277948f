#pragma once
// The picture browser's strip: seven panels that show consecutive pictures
// of the found-picture list and scroll without end through it. Six panels
// fill the strip; the seventh waits outside for the next picture. This class
// keeps the panels' places and which picture each shows; the page moves its
// widgets after it.
//
// GUI thread.

#include <array>

namespace Client {

class TVODPictureStrip {
public:
    static constexpr int kPanels = 7;
    static constexpr int kStep = 3;

    // What one step asks of the page: a picture to load into a panel, and
    // the panel that now stands at the centre (-1: none).
    struct Change {
        int Panel = -1;
        int Picture = -1;
        int Centre = -1;
    };

    explicit TVODPictureStrip(int panelWidth = 110) : panelWidth_(panelWidth) {}

    // Places the panels from the first one on, for a strip this wide.
    void Layout(int stripWidth);
    // Starts again over a list of count pictures: the panels from the first
    // show pictures 0 to min(count, 7) - 1, returned as (panel, picture).
    std::array<int, kPanels> Refill(int stripWidth, int count);
    // One step forward (the strip moves left) or back (it moves right).
    Change ScrollLeft();
    Change ScrollRight();

    int X(int panel) const { return x_[panel]; }
    int First() const { return first_; }
    int Last() const { return last_; }
    int Gap() const { return gap_; }
    int FirstPicture() const { return firstPicture_; }
    int LastPicture() const { return lastPicture_; }
    int Count() const { return count_; }

private:
    bool FirstGoneLeft() const { return x_[first_] <= -panelWidth_; }
    int CentreCheck() const;

    int panelWidth_;
    int stripWidth_ = 0;
    int gap_ = 0;
    int first_ = 0;
    int last_ = kPanels - 1;
    int firstPicture_ = 0;
    int lastPicture_ = -1;
    int count_ = 0;
    std::array<int, kPanels> x_{};
};

}  // namespace Client
