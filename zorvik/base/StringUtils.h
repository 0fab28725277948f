#pragma once
// Number and text conversions of the library. Texts are byte strings; lengths
// and positions count bytes. Nothing here throws: a failing text function
// gives "", a number function 0, a test false. Any thread.

#include <cstdint>
#include <string>

namespace Zorvik {

std::string IntToStr(int n);
// Decimal text of an unsigned 32-bit number (handles, socket numbers).
std::string UIntToStr(uint32_t n);
// The leading decimal integer of text as the C library reads it: leading
// white space skipped, one optional sign, digits up to the first non-digit;
// 0 when there is no digit. A value beyond the int range gives the nearest
// end of the range.
int StrToInt(const std::string& text);
// As StrToInt (0 for the empty text).
int StrToIntDef(const std::string& text);

// The first n bytes (the whole text when shorter; "" for n below 1).
std::string LeftStr(const std::string& text, int n);
// The last n bytes (the whole text when n is not below its length).
std::string RightStr(const std::string& text, int n);
// count bytes from start (from 0, fewer when the text ends first); the whole
// text when count is not below the text's length, whatever start is.
std::string MidStr(const std::string& text, int start, int count);
bool ContainsText(const std::string& text, const std::string& part);
// n characters "0".
std::string ZeroString(int n);
// text preceded by "0"s up to 8 characters; a longer text keeps its first 8.
std::string PadLeft8(const std::string& text);
// Only digits and ".", with exactly three "." (no range test).
bool IsIPAddressText(const std::string& text);
// Position of the last occurrence of part; -1 when none; the length of text
// when part is empty.
int FindLast(const std::string& text, const std::string& part);
// The text before the last occurrence of part; "" when part does not occur.
std::string LeftOfText(const std::string& text, const std::string& part);
// The bytes between the end of the first opening and the start of the last
// closing; "" when any of the three is empty, either is missing or nothing
// lies between them. Exact bytes, case counts.
std::string GetTextBetween(const std::string& text, const std::string& opening, const std::string& closing);
// Replaces, left to right, every occurrence of from by to; the search goes on
// after each inserted to. An empty from changes nothing.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);

}  // namespace Zorvik
