/*
 * Compresses an RGB picture to a JPEG file with libjpeg. Errors inside the library leave through
 * OnJpegError, which jumps back into WriteJpeg, where the half-written file is removed.
 */
#include "plugins/sim/SimJpeg.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace Plugins::Sim {
namespace {

struct ErrorTrap {
    // Must stay the first member: OnJpegError casts the library's pointer to manager back to the
    // whole trap.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg expects error_exit not to return, hence the jump. The message is formatted first, while
// info still describes the error.
void OnJpegError(j_common_ptr info) {
    auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
    trap->manager.format_message(info, trap->message);
    std::longjmp(trap->jump, 1);
}

}  // namespace

bool WriteJpeg(const std::string& path, const RgbImage& image, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "fopen(" + path + "): " + std::strerror(errno);
        return false;
    }
    jpeg_compress_struct info{};
    ErrorTrap trap{};
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = OnJpegError;
    // Set before jpeg_create_compress, which can fail too; info is zeroed, so destroying it that
    // early does nothing.
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(file);
        std::remove(path.c_str());
        error = std::string("libjpeg: ") + trap.message;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows are packed at width * 3 bytes, so pixels must hold width * height * 3.
        JSAMPROW row = const_cast<uint8_t*>(image.pixels.data()) + size_t{info.next_scanline} * image.width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffered bytes may reach the disk only here, so a full disk can show up as late as this.
    if (std::fclose(file) != 0) {
        error = "fclose(" + path + "): " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace Plugins::Sim
