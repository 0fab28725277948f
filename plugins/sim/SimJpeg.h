#pragma once
// Snapshot and quick-picture files of the simulated device.

#include "plugins/sim/CSimPicture.h"

#include <string>

namespace Plugins::Sim {

// Writes image as a JPEG file at path; false with the failing call and its
// reason in error.
bool WriteJpeg(const std::string& path, const RgbImage& image, std::string& error);

}  // namespace Plugins::Sim
