#include "platform/TextCodec.h"

#include <iconv.h>

#include <cerrno>

namespace Platform {
namespace {

// iconv descriptors are not thread-safe and costly to open: each thread keeps
// its own pair for as long as it lives.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (Usable()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    std::string Run(std::string_view in) {
        if (!Usable()) return std::string(in);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.resize(in.size() * 2 + 16);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        size_t used = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + used;
            size_t dstLeft = out.size() - used;
            size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            used = out.size() - dstLeft;
            if (rc != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
            } else {
                // EILSEQ or EINVAL: replace one bad byte and go on.
                if (out.size() - used < 1) out.resize(out.size() * 2);
                out[used++] = '?';
                ++src;
                --srcLeft;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t cd_;
};

bool IsAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

std::string Utf8ToGb(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    thread_local Converter toGb("GB18030", "UTF-8");
    return toGb.Run(utf8);
}

std::string GbToUtf8(std::string_view gb) {
    if (IsAscii(gb)) return std::string(gb);
    thread_local Converter toUtf8("UTF-8", "GB18030");
    return toUtf8.Run(gb);
}

size_t GbLength(std::string_view utf8) {
    if (IsAscii(utf8)) return utf8.size();
    return Utf8ToGb(utf8).size();
}

}  // namespace Platform
