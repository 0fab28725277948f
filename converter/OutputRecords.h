// The two records the output stage hands to the muxer.
#pragma once

#include <cstdint>

namespace Convexa {

// What the source delivers, learned from the first decoded frames.
struct SourceFormat {
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameRate = 0;
    int32_t sampleRate = 0;
    int32_t audioValue = 0;  // the audio block's third value x 1000 (kept, not used)
};

// What the host asked for, copied from ConvertParam.
struct OutputSettings {
    int32_t preset = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t audioBitRate = 0;
    int32_t frameRate = 0;
    int32_t streamKind = 0;
    int32_t videoBitRate = 0;
    int32_t reserved = 0;
};

enum StreamKind : int32_t { kKindBoth = 1, kKindAudioOnly = 2, kKindVideoOnly = 3 };

}  // namespace Convexa
