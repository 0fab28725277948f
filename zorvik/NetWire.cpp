#include "zorvik/NetWire.h"

#include "platform/TextCodec.h"
#include "zorvik/Pack.h"

#include <cctype>

namespace Zorvik::NetWire {

namespace {

constexpr std::string_view kMagic = "KORVEXIAN1";
constexpr size_t kMagicChecked = 9;

std::string NumberField(int64_t value) {
    std::string digits = std::to_string(value);
    if (digits.size() > 8) return digits.substr(0, 8);
    return std::string(8 - digits.size(), '0') + digits;
}

// Leading blanks and one sign are skipped, then digits up to the first
// other character; no digit gives 0.
int64_t ReadNumberField(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    int64_t value = 0;
    for (; i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])); ++i)
        value = value * 10 + (field[i] - '0');
    return negative ? -value : value;
}

}  // namespace

std::string BuildHeader(int32_t number, size_t length1, size_t length2, size_t length3) {
    std::string header;
    header.reserve(kHeaderSize);
    header += kMagic;
    header += NumberField(number);
    header += std::string(22, '0');
    header += NumberField(static_cast<int64_t>(length1));
    header += NumberField(static_cast<int64_t>(length2));
    header += NumberField(static_cast<int64_t>(length3));
    return header;
}

bool ParseHeader(std::string_view bytes, Header& header) {
    if (bytes.size() != kHeaderSize || bytes.substr(0, kMagicChecked) != kMagic.substr(0, kMagicChecked))
        return false;
    header.number = static_cast<int32_t>(ReadNumberField(bytes.substr(10, 8)));
    header.length1 = ReadNumberField(bytes.substr(40, 8));
    header.length2 = ReadNumberField(bytes.substr(48, 8));
    header.length3 = ReadNumberField(bytes.substr(56, 8));
    return true;
}

int32_t WrittenNumber(int32_t number) {
    return static_cast<int32_t>(ReadNumberField(NumberField(number)));
}

std::string BuildFrame(int32_t number, CPack& body, std::string_view part2, std::string_view part3) {
    std::string text;
    body.GetText(text);
    std::string wire = Platform::Utf8ToGb(text);
    std::string frame = BuildHeader(number, wire.size(), part2.size(), part3.size());
    frame.reserve(frame.size() + wire.size() + part2.size() + part3.size());
    frame += wire;
    frame += part2;
    frame += part3;
    return frame;
}

void LoadBody(CPack& body, std::string_view wireText) {
    body.LoadFromText(Platform::GbToUtf8(wireText));
}

}  // namespace Zorvik::NetWire
