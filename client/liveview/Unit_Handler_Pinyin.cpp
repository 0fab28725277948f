/*
 * Reduces GB2312 text to capital initials, one byte pair at a time, and matches a search text
 * against them. PinyinMatches has the UTF-8 text converted to GB bytes, GetPinyinInitials walks
 * them, and PinyinInitialOf chooses the source by lead byte: the fixed ranges for 0xB0 to 0xD7,
 * the ICU-built table for 0xD8 to 0xF7. The table is the only state kept between calls, and it is
 * constant once built.
 */
#include "client/liveview/Unit_Handler_Pinyin.h"

#include "platform/TextCodec.h"

#include <unicode/translit.h>
#include <unicode/ucnv.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <cctype>

namespace Client {

namespace {

struct Range {
    // Both ends belong to the range; a code is the lead byte times 256 plus the trail byte.
    unsigned first, last;
    char letter;
};

// Level-1 characters are ordered by pinyin, so ranges give the initials.
constexpr Range kLevel1[] = {
    {0xB0A1, 0xB0C4, 'A'}, {0xB0C5, 0xB2C0, 'B'}, {0xB2C1, 0xB2CD, 'C'}, {0xB2CE, 0xB2CE, 'S'}, {0xB2CF, 0xB4ED, 'C'},
    {0xB4EE, 0xB6E9, 'D'}, {0xB6EA, 0xB7A1, 'E'}, {0xB7A2, 0xB8C0, 'F'}, {0xB8C1, 0xB9FD, 'G'}, {0xB9FE, 0xBBF6, 'H'},
    {0xBBF7, 0xBFA5, 'J'}, {0xBFA6, 0xC0AB, 'K'}, {0xC0AC, 0xC2E7, 'L'}, {0xC2E8, 0xC4C2, 'M'}, {0xC4C3, 0xC5B5, 'N'},
    {0xC5B6, 0xC5BD, 'O'}, {0xC5BE, 0xC6D9, 'P'}, {0xC6DA, 0xC8BA, 'Q'}, {0xC8BB, 0xC8F5, 'R'}, {0xC8F6, 0xCBF9, 'S'},
    {0xCBFA, 0xCDD9, 'T'}, {0xCDDA, 0xCEF3, 'W'}, {0xCEF4, 0xD1B8, 'X'}, {0xD1B9, 0xD4D0, 'Y'}, {0xD4D1, 0xD7FE, 'Z'},
};

// Lead bytes whose whole row of level-1 characters has one initial.
char WholeRowLetter(unsigned char lead) {
    // Asked only when the trail byte is outside 0xA1..0xFE, so the lead byte alone must decide.
    // Row 0xB1 lies wholly inside the B range 0xB0C5..0xB2C0 and gives 'B'; row 0xB0 is shared by
    // A and B and gives 0.
    switch (lead) {
        case 0xB1:
            return 'B';
        case 0xB3:
            return 'C';
        case 0xB5:
            return 'D';
        case 0xBA:
            return 'H';
        case 0xBC:
        case 0xBD:
        case 0xBE:
            return 'J';
        case 0xC1:
            return 'L';
        case 0xC3:
            return 'M';
        case 0xC7:
            return 'Q';
        case 0xC9:
        case 0xCA:
            return 'S';
        case 0xCC:
            return 'T';
        case 0xCF:
        case 0xD0:
            return 'X';
        case 0xD2:
        case 0xD3:
            return 'Y';
        case 0xD5:
        case 0xD6:
        case 0xD7:
            return 'Z';
        default:
            return 0;
    }
}

// The level-2 initials, row by lead byte 0xD8..0xF7, column by trail byte
// 0xA1..0xFE; a blank where GB2312 has no character. Level-2 characters are
// ordered by radical, not by reading, so the table comes from ICU's Han to
// Latin transliteration, built once on first use.
class TLevel2Table {
public:
    static constexpr int kRows = 32, kColumns = 94;

    TLevel2Table() {
        // The blanks go in first, so the table is still defined when ICU cannot supply the
        // converter or the transliterator and the constructor returns early.
        std::memset(cells_, ' ', sizeof cells_);
        UErrorCode status = U_ZERO_ERROR;
        UConverter* gb = ucnv_open("GB18030", &status);
        // The first step yields pinyin with tone marks and the second strips the marks; Initial
        // accepts only plain letters, so it depends on both.
        std::unique_ptr<icu::Transliterator> latin(
            icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !gb || !latin) {
            if (gb) ucnv_close(gb);
            return;
        }
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                cells_[row][column] = Initial(gb, *latin, char(0xD8 + row), char(0xA1 + column));
        ucnv_close(gb);
    }

    // There is no bounds check: the caller must keep lead in 0xD8..0xF7 and trail in 0xA1..0xFE.
    // The pair 0xE0, 0xA1 reads row 8, column 0.
    char At(unsigned char lead, unsigned char trail) const { return cells_[lead - 0xD8][trail - 0xA1]; }

private:
    static char Initial(UConverter* gb, icu::Transliterator& latin, char lead, char trail) {
        const char bytes[2] = {lead, trail};
        UChar wide[4];
        UErrorCode status = U_ZERO_ERROR;
        int32_t n = ucnv_toUChars(gb, wide, 4, bytes, 2, &status);
        // Positions without a character decode to the substitution character
        // or to a private-use code point.
        if (U_FAILURE(status) || n != 1 || !u_hasBinaryProperty(wide[0], UCHAR_IDEOGRAPHIC)) return ' ';
        icu::UnicodeString text(wide, n);
        latin.transliterate(text);
        if (text.isEmpty()) return ' ';
        // Only the first letter counts: a reading that begins with "chu" is stored as 'C'.
        UChar first = text.charAt(0);
        if (first >= u'a' && first <= u'z') return char(first - u'a' + 'A');
        if (first >= u'A' && first <= u'Z') return char(first);
        return ' ';
    }

    char cells_[kRows][kColumns];
};

char Level2(unsigned char lead, unsigned char trail) {
    // A local static is built by the first call that needs it, and the language makes other
    // threads wait until it is complete.
    static const TLevel2Table table;
    return table.At(lead, trail);
}

}  // namespace

char PinyinInitialOf(unsigned char lead, unsigned char trail) {
    bool trailInRange = trail >= 0xA1 && trail <= 0xFE;
    if (lead >= 0xD8 && lead <= 0xF7) return trailInRange ? Level2(lead, trail) : 0;
    if (lead < 0xB0 || lead > 0xD7) return 0;
    // The ranges compare full codes, so a trail byte outside the character area has to be handled
    // before them.
    if (!trailInRange) return WholeRowLetter(lead);
    unsigned code = unsigned(lead) << 8 | trail;
    for (const Range& range : kLevel1)
        if (code >= range.first && code <= range.last) return range.letter;
    return 0;
}

std::string GetPinyinInitials(std::string_view gbText) {
    std::string out;
    size_t i = 0;
    // Stops one byte short of the end so that the trail byte at i + 1 exists. For 'A', 0xB0, 0xA1,
    // '1' the loop copies 'A', turns the pair into 'A', and leaves '1' to the line after it:
    // "AA1".
    while (i + 1 < gbText.size()) {
        unsigned char byte = gbText[i];
        if (byte >= 0xA0) {
            // A 0 adds nothing to the output, while the blank of an empty table cell is not 0 and
            // is added.
            if (char letter = PinyinInitialOf(byte, gbText[i + 1])) out += letter;
            i += 2;
        } else {
            out += char(byte);
            ++i;
        }
    }
    if (i < gbText.size()) out += gbText[i];
    return out;
}

std::string PinyinInitialsUtf8(std::string_view utf8) { return GetPinyinInitials(Platform::Utf8ToGb(utf8)); }

bool PinyinMatches(std::string_view utf8Text, std::string_view search) {
    auto upper = [](std::string text) {
        // Going through unsigned char matters because toupper is undefined for negative values,
        // which bytes above 0x7F become where char is signed.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        return text;
    };
    // An empty string is found in every text, so without this test an empty search would match
    // everything.
    if (search.empty()) return false;
    return upper(PinyinInitialsUtf8(utf8Text)).find(upper(std::string(search))) != std::string::npos;
}

}  // namespace Client
