#pragma once
// MD5 digests (RFC 1321): the form in which passwords travel and are stored.

#include <string>

namespace Zorvik {

// The digest of the bytes of text as 32 lower-case hexadecimal digits. Any thread.
std::string MD5LowerHex(const std::string& text);

}  // namespace Zorvik
