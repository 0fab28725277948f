// An encoder: FFmpeg's codec id and, where one codec has several encoders,
// the encoder's name (XviD is the libxvid encoder of MPEG-4 part 2).
#pragma once

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace Convexa {

struct CodecChoice {
    AVCodecID id = AV_CODEC_ID_NONE;
    const char* encoder = nullptr;
};

}  // namespace Convexa
