#pragma once
// The state pictures of the trees (TMyTree's image list), drawn in code:
// branch, recorder and channel online, preview group, scene, recorder and
// channel offline, channel playing, recording, and under pan-tilt control.
//
// GUI thread only (pixmaps need the application).

#include <QIcon>

#include <vector>

namespace Client {

// Ten pictures of 16 × 16 pixels, by TMyTree::Picture; made once.
const std::vector<QIcon>& TreeStatePictures();

}  // namespace Client
