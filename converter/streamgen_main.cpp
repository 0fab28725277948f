// streamgen OUT SECONDS [--video-only|--audio-only] [--size WxH] [--fps N]
// Makes a recorded stream file of the test pattern and the test tone.
#include "converter/CStreamGenerator.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Returns the exit status 2 so that main can print the usage and leave in one statement; a failed
// write exits with 1.
int Usage() {
    std::fprintf(stderr, "usage: streamgen OUT SECONDS [--video-only|--audio-only] [--size WxH] [--fps N]\n");
    return 2;
}

// Accepts the text only if the whole of it is a decimal number from low to high: "25x" stops at
// the x and "" converts nothing, so both are refused. On refusal out keeps its value.
bool ParseInt(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

// Splits at the first x: "352x288" gives 352 and 288, while "353x288" is refused because the width
// is odd.
bool ParseSize(const char* text, int& width, int& height) {
    const char* x = std::strchr(text, 'x');
    if (x == nullptr) return false;
    std::string w(text, x);
    return ParseInt(w.c_str(), 16, 4096, width) && ParseInt(x + 1, 16, 4096, height) && width % 2 == 0 &&
           height % 2 == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    Convexa::StreamGenSettings settings;
    if (!ParseInt(argv[2], 1, 36000, settings.seconds)) return Usage();
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--video-only") == 0)
            settings.audio = false;
        else if (std::strcmp(argv[i], "--audio-only") == 0)
            settings.video = false;
        else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            // The i + 1 test keeps ++i inside argv; an option without its value falls through to
            // Usage.
            if (!ParseSize(argv[++i], settings.width, settings.height)) return Usage();
        } else if (std::strcmp(argv[i], "--fps") == 0 && i + 1 < argc) {
            if (!ParseInt(argv[++i], 1, 240, settings.fps)) return Usage();
        } else
            return Usage();
    }
    // Giving both only-options would leave no stream to write.
    if (!settings.audio && !settings.video) return Usage();
    av_log_set_level(AV_LOG_ERROR);
    Convexa::CStreamGenerator generator(settings);
    return generator.Write(argv[1]) ? 0 : 1;
}
