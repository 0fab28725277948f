#pragma once
// Text inside the programs is UTF-8; on the wire and at the plug-in interface
// it is GB2312. GB18030 is its superset, so converting with it loses nothing.

#include <string>
#include <string_view>

namespace Platform {

// UTF-8 to GB18030 bytes. A byte that is not valid UTF-8 becomes "?".
// Any thread.
std::string Utf8ToGb(std::string_view utf8);
// The same, appended to out: ASCII is copied as it is, every other
// character converted as it comes (no second buffer).
void AppendUtf8AsGb(std::string& out, std::string_view utf8);

// GB18030 (GB2312) bytes to UTF-8. A byte sequence that is not valid GB18030
// becomes "?".
std::string GbToUtf8(std::string_view gb);
// The same into `out`, whose buffer is reused; `gb` must not lie in `out`.
void AssignGbAsUtf8(std::string& out, std::string_view gb);

// Length in GB2312/GB18030 bytes of a UTF-8 text (limits given in bytes count these).
size_t GbLength(std::string_view utf8);

// How many bytes of GB18030 text hold its first maxCharacters whole
// characters: a cut there never splits a character, and a character whose
// bytes end early is left out.
size_t GbPrefix(std::string_view gb, size_t maxCharacters);

}  // namespace Platform
