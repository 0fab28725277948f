#include "platform/TextCodec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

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
        std::string out;
        RunInto(out, in);
        return out;
    }

    // `out` := the converted text, in out's own buffer.
    void RunInto(std::string& out, std::string_view in) {
        if (!Usable()) {
            out.assign(in);
            return;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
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
    }

private:
    iconv_t cd_;
};

bool IsAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// One UTF-8 character at p (left bytes there): its code point and length;
// false for a byte that does not start a valid, shortest-form character.
bool DecodeUtf8(const unsigned char* p, size_t left, uint32_t& cp, size_t& length) {
    unsigned char c = p[0];
    uint32_t min;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2, cp = c & 0x1Fu, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3, cp = c & 0x0Fu, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4, cp = c & 0x07u, min = 0x10000;
    } else {
        return false;
    }
    if (left < length) return false;
    for (size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (p[i] & 0x3Fu);
    }
    return cp >= min && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

// The GB18030 bytes of every character of the Basic Multilingual Plane,
// made once with iconv: converting a character is then one look-up. An
// entry holds up to four bytes, the first in the lowest byte; its length is
// kept beside it (0: no bytes).
class CGbTable {
public:
    CGbTable() : bytes_(0x10000, 0), lengths_(0x10000, 0) {
        Converter toGb("GB18030", "UTF-8");
        if (!toGb.Usable()) return;
        for (uint32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            char utf8[3];
            size_t n = cp < 0x800 ? 2 : 3;
            if (n == 2) {
                utf8[0] = static_cast<char>(0xC0 | (cp >> 6));
                utf8[1] = static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                utf8[0] = static_cast<char>(0xE0 | (cp >> 12));
                utf8[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                utf8[2] = static_cast<char>(0x80 | (cp & 0x3F));
            }
            std::string gb = toGb.Run(std::string_view(utf8, n));
            if (gb.empty() || gb.size() > 4 || gb.find('?') != std::string::npos) continue;
            uint32_t packed = 0;
            for (size_t i = 0; i < gb.size(); ++i)
                packed |= static_cast<uint32_t>(static_cast<unsigned char>(gb[i])) << (8 * i);
            bytes_[cp] = packed;
            lengths_[cp] = static_cast<uint8_t>(gb.size());
        }
    }
    // Appends the bytes of cp; false when it has none.
    bool Append(uint32_t cp, std::string& out) const {
        uint8_t n = lengths_[cp];
        if (n == 0) return false;
        uint32_t packed = bytes_[cp];
        for (uint8_t i = 0; i < n; ++i) out.push_back(static_cast<char>((packed >> (8 * i)) & 0xFF));
        return true;
    }
    size_t Length(uint32_t cp) const { return lengths_[cp]; }

private:
    std::vector<uint32_t> bytes_;
    std::vector<uint8_t> lengths_;
};

const CGbTable& GbTable() {
    static const CGbTable table;
    return table;
}

// Calls ascii(run) for each run of ASCII bytes and other(code point, bytes)
// for each other character (code point 0 for a byte that is not valid
// UTF-8), in order.
template <class Ascii, class Other>
void WalkUtf8(std::string_view utf8, Ascii ascii, Other other) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            size_t j = i + 1;
            while (j < n && p[j] < 0x80) ++j;
            ascii(utf8.substr(i, j - i));
            i = j;
            continue;
        }
        uint32_t cp = 0;
        size_t length = 1;
        if (!DecodeUtf8(p + i, n - i, cp, length)) {
            cp = 0;
            length = 1;
        }
        other(cp, utf8.substr(i, length));
        i += length;
    }
}

}  // namespace

void AppendUtf8AsGb(std::string& out, std::string_view utf8) {
    const CGbTable* table = nullptr;
    WalkUtf8(
        utf8, [&](std::string_view run) { out.append(run); },
        [&](uint32_t cp, std::string_view bytes) {
            if (cp == 0) {
                out.push_back('?');
                return;
            }
            if (cp <= 0xFFFF) {
                if (table == nullptr) table = &GbTable();
                if (!table->Append(cp, out)) out.push_back('?');
                return;
            }
            thread_local Converter toGb("GB18030", "UTF-8");
            out.append(toGb.Run(bytes));
        });
}

std::string Utf8ToGb(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    AppendUtf8AsGb(out, utf8);
    return out;
}

void AssignGbAsUtf8(std::string& out, std::string_view gb) {
    if (IsAscii(gb)) {
        out.assign(gb);
        return;
    }
    thread_local Converter toUtf8("UTF-8", "GB18030");
    toUtf8.RunInto(out, gb);
}

std::string GbToUtf8(std::string_view gb) {
    std::string out;
    AssignGbAsUtf8(out, gb);
    return out;
}

size_t GbLength(std::string_view utf8) {
    size_t length = 0;
    WalkUtf8(
        utf8, [&](std::string_view run) { length += run.size(); },
        [&](uint32_t cp, std::string_view) {
            if (cp == 0 || cp > 0xFFFF)
                length += cp == 0 ? 1 : 4;  // supplementary characters take four bytes
            else
                length += std::max<size_t>(GbTable().Length(cp), 1);
        });
    return length;
}

size_t GbPrefix(std::string_view gb, size_t maxCharacters) {
    size_t at = 0;
    for (size_t count = 0; count < maxCharacters && at < gb.size(); ++count) {
        auto byte = [&](size_t i) { return static_cast<unsigned char>(gb[i]); };
        size_t size = 1;
        if (byte(at) >= 0x81 && byte(at) <= 0xFE)
            size = at + 1 < gb.size() && byte(at + 1) >= 0x30 && byte(at + 1) <= 0x39 ? 4 : 2;
        if (at + size > gb.size()) break;
        at += size;
    }
    return at;
}

}  // namespace Platform
