#pragma once
// What the scene and tour dialogs need to know of the live panes, taken by
// the caller from its pane list: each pane of the current layout, in pane
// order, with its place in the pane area and what it shows.

#include <QRect>
#include <QSize>

#include <string>
#include <vector>

namespace Client {

struct TPaneView {
    QRect Bounds;
    bool Playing = false;
    std::string ChannelID;
    // A pane that cycles a preview group.
    bool InTour = false;
    std::string TourGroupID;
};

struct TPaneLayoutView {
    // The size of the area the panes lie in.
    QSize Area;
    std::vector<TPaneView> Panes;
};

}  // namespace Client
