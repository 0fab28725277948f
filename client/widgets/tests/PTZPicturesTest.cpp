// The direction pad both PTZ pages show: which turn code a press hits.

#include "client/widgets/Unit_Handler_PTZPictures.h"

#include <gtest/gtest.h>

using Client::TPTZPictures;

namespace {

TEST(PTZPad, SectorOfAPress) {
    struct Case {
        int x, y, sector;
    } cases[] = {// Each of the eight sectors, near the ring's middle and near its rim.
                 {60, 20, 0},
                 {60, 100, 1},
                 {20, 60, 2},
                 {100, 60, 3},
                 {110, 60, 3},
                 {30, 30, 4},
                 {25, 25, 4},
                 {30, 90, 5},
                 {25, 95, 5},
                 {90, 30, 6},
                 {95, 25, 6},
                 {90, 90, 7},
                 {95, 95, 7},
                 // Inside the ring and off it.
                 {60, 60, TPTZPictures::kPadCentre},
                 {60, 70, TPTZPictures::kPadCentre},
                 {115, 115, TPTZPictures::kPadNone},
                 {115, 60, TPTZPictures::kPadNone},
                 {0, 0, TPTZPictures::kPadNone}};
    for (const Case& c : cases) EXPECT_EQ(TPTZPictures::Sector(c.x, c.y), c.sector) << c.x << "," << c.y;
}

}  // namespace
