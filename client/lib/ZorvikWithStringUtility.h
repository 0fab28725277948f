#pragma once
// Text helpers of the client. Texts are byte strings (UTF-8 inside the
// program); comparisons are byte-wise and ignoring case folds only A-Z.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Client::Lib {

// The 32 upper-case hexadecimal digits of the MD5 digest of Text's bytes.
std::string MD5String(std::string_view text);

// Len - length copies of Ch before Text; a longer Text keeps its last Len bytes.
std::string PadLeft(std::string_view text, size_t len, char ch);

// Parts before/after the first or last occurrence of Sep; empty when Sep is absent.
std::string SubStrBefore(std::string_view text, std::string_view sep);
std::string SubStrAfter(std::string_view text, std::string_view sep);
std::string SubStrBeforeLast(std::string_view text, std::string_view sep);
std::string SubStrAfterLast(std::string_view text, std::string_view sep);

// Every occurrence of Old replaced by New, left to right, without overlap.
std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText, bool caseSensitive);

// Sub occurs in Text, ignoring case; false for an empty Sub.
bool ContainsText(std::string_view text, std::string_view sub);

// Dotted IPv4 text, blanks allowed around it.
bool IsIPAddress(std::string_view text);

std::string BoolToText(bool flag);
bool TextToBool(std::string_view text);

// "yyyy-mm-dd hh:nn:ss" or with "/" in the date, one-digit fields allowed.
// Empty text gives the zero date-time; a text that is not such a date-time
// gives nothing.
std::optional<std::chrono::local_seconds> StrToDateTimeEx(std::string_view text);

// "yyyy-mm-dd hh:nn:ss" of a local date-time.
std::string DateTimeToText(std::chrono::local_seconds time);

// Appends the parts of Text between the occurrences of Sep to List and returns
// their number (occurrences + 1).
int SplitString(std::string_view text, std::string_view sep, std::vector<std::string>& list);

// Decimal integer of the whole text (blanks around it allowed), or nothing.
std::optional<long long> ParseInteger(std::string_view text);

}  // namespace Client::Lib
