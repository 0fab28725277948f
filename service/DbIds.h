#pragma once
// Identifiers and password digests the database set-up writes. Kept behind
// these two calls so that they follow the library's own helpers.

#include <string>

namespace Service {

// A new GUID text in braces, 38 characters.
std::string NewIdText();

// Lower-case hexadecimal MD5 digest of a password.
std::string PasswordDigest(const std::string& password);

}  // namespace Service
