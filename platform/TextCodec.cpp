#include "platform/TextCodec.h"

#include <iconv.h>

#include <cerrno>

namespace Platform {
namespace {

// iconv descriptors are not thread-safe; each call opens its own pair.
std::string Convert(std::string_view in, const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(in);
    std::string out;
    out.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    size_t used = 0;
    while (srcLeft > 0) {
        char* dst = out.data() + used;
        size_t dstLeft = out.size() - used;
        size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        used = out.size() - dstLeft;
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else {
            // EILSEQ or EINVAL: replace one bad byte and go on.
            if (out.size() - used < 1)
                out.resize(out.size() * 2);
            out[used++] = '?';
            ++src;
            --srcLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    out.resize(used);
    iconv_close(cd);
    return out;
}

bool IsAscii(std::string_view text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

}  // namespace

std::string Utf8ToGb(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    return Convert(utf8, "GB18030", "UTF-8");
}

std::string GbToUtf8(std::string_view gb)
{
    if (IsAscii(gb))
        return std::string(gb);
    return Convert(gb, "UTF-8", "GB18030");
}

size_t GbLength(std::string_view utf8)
{
    if (IsAscii(utf8))
        return utf8.size();
    return Utf8ToGb(utf8).size();
}

}  // namespace Platform
