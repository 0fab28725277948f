#pragma once
// One-call reading of a profile (ini) file.

#include <string>

namespace Zorvik {

// The value of key in section of file (a full path), or def when the file,
// the section or the key is missing. Blanks around the value and one pair of
// enclosing quotation marks are removed; the value is read whole. Any thread.
std::string ReadIniString(const std::string& key, const std::string& def, const std::string& section,
                          const std::string& file);

}  // namespace Zorvik
