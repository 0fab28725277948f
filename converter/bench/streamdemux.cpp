// streamdemux IN OUT_BASE
// Splits a recorded stream file into its elementary streams, OUT_BASE.h264
// (Annex B) and OUT_BASE.ul (G.711 mu-law) or OUT_BASE.s16 (PCM), so that the
// ffmpeg program can be given exactly the bytes the converter decodes.
#include "converter/StreamFileFormat.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace Convexa;
    if (argc != 3) {
        std::fprintf(stderr, "usage: streamdemux IN OUT_BASE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto header = ReadMediaHeader(bytes.data(), bytes.size());
    if (!header) {
        std::fprintf(stderr, "streamdemux: %s is not a stream file\n", argv[1]);
        return 1;
    }
    std::string base = argv[2];
    std::ofstream video(base + ".h264", std::ios::binary);
    std::ofstream audio(base + (header->audioCodec == kAudioPcm16 ? ".s16" : ".ul"), std::ios::binary);
    size_t at = kMediaHeaderSize;
    while (at + kPacketHeaderSize <= bytes.size()) {
        auto packet = ReadPacketHeader(bytes.data() + at);
        if (!packet || at + kPacketHeaderSize + packet->length > bytes.size()) {
            std::fprintf(stderr, "streamdemux: damaged packet at %zu\n", at);
            return 1;
        }
        const char* payload = reinterpret_cast<const char*>(bytes.data() + at + kPacketHeaderSize);
        (packet->kind == kPacketVideo ? video : audio).write(payload, packet->length);
        at += kPacketHeaderSize + packet->length;
    }
    return 0;
}
