/*
 * Computes where a ring of panels stands and which picture comes in at either end. first_ and
 * last_ name the leftmost and rightmost panels; one that has left the strip is carried to the
 * other end by changing its x and these two indices. Refill sets the picture count, and until it
 * is above zero the scroll methods do nothing.
 */
#include "client/playback/Unit_VOD_PictureStrip.h"

#include <algorithm>

namespace Client {

void TVODPictureStrip::Layout(int stripWidth) {
    stripWidth_ = stripWidth;
    // A strip 720 wide with panels of 110 gives a gap of 10: the panels start at 5, 125, 245 and
    // so on, the seventh at 725, just outside.
    gap_ = (stripWidth - 6 * panelWidth_) / 6;
    for (int i = 0; i < kPanels; ++i) x_[(first_ + i) % kPanels] = gap_ / 2 + i * gap_ + i * panelWidth_;
}

std::array<int, TVODPictureStrip::kPanels> TVODPictureStrip::Refill(int stripWidth, int count) {
    if (FirstGoneLeft()) {
        x_[first_] = x_[last_] + panelWidth_ + gap_;
        last_ = first_;
        first_ = (first_ + 1) % kPanels;
    }
    Layout(stripWidth);
    count_ = std::max(0, count);
    const int shown = std::min(count_, kPanels);
    firstPicture_ = 0;
    lastPicture_ = shown - 1;
    std::array<int, kPanels> pictures;
    pictures.fill(-1);
    for (int k = 0; k < shown; ++k) pictures[(first_ + k) % kPanels] = k;
    return pictures;
}

int TVODPictureStrip::CentreCheck() const {
    const int centre = (first_ + 3) % kPanels;
    // In that example the fourth panel starts at 365, so it is reported after two steps left, at
    // 359.
    return x_[centre] < stripWidth_ / 2 ? centre : -1;
}

TVODPictureStrip::Change TVODPictureStrip::ScrollLeft() {
    Change change;
    if (count_ == 0) return change;
    if (FirstGoneLeft()) {
        x_[first_] = x_[last_] + panelWidth_ + gap_;
        // Up to seven pictures keep their panels; beyond that the indices wrap, so with 10
        // pictures 9 is followed by 0.
        if (count_ > kPanels) {
            firstPicture_ = (firstPicture_ + 1) % count_;
            lastPicture_ = (lastPicture_ + 1) % count_;
            change.Panel = first_;
            change.Picture = lastPicture_;
        }
        last_ = first_;
        first_ = (first_ + 1) % kPanels;
    }
    for (int& x : x_) x -= kStep;
    change.Centre = CentreCheck();
    return change;
}

TVODPictureStrip::Change TVODPictureStrip::ScrollRight() {
    Change change;
    if (count_ == 0) return change;
    if (x_[last_] > stripWidth_) {
        x_[last_] = x_[first_] - panelWidth_ - gap_;
        if (count_ > kPanels) {
            firstPicture_ = firstPicture_ == 0 ? count_ - 1 : firstPicture_ - 1;
            lastPicture_ = lastPicture_ == 0 ? count_ - 1 : lastPicture_ - 1;
            change.Panel = last_;
            change.Picture = firstPicture_;
        }
        first_ = last_;
        last_ = last_ == 0 ? kPanels - 1 : last_ - 1;
    }
    for (int& x : x_) x += kStep;
    change.Centre = CentreCheck();
    return change;
}

}  // namespace Client
