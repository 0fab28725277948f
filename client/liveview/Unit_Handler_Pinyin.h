#pragma once
// Pinyin initials of GB2312 text, for the tree search box: each Chinese
// character becomes the capital first letter of its pinyin. Level-1
// characters (0xB0A1-0xD7FE) go by code ranges; level-2 characters by a
// table of 32 rows x 94 columns. Any thread (pure functions).

#include <string>
#include <string_view>

namespace Client {

// One double-byte GB2312 character; 0 when there is none.
char PinyinInitialOf(unsigned char lead, unsigned char trail);
// GB2312 bytes in, each double-byte character replaced by its initial.
std::string GetPinyinInitials(std::string_view gbText);
// UTF-8 text in (as the trees hold it): the initials of its GB2312 form.
std::string PinyinInitialsUtf8(std::string_view utf8);
// Whether the upper-cased initials of text contain the upper-cased search.
bool PinyinMatches(std::string_view utf8Text, std::string_view search);

}  // namespace Client
