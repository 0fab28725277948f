/*
 * Builds and reads a message body held as lines in fixed places: six header lines, the opening
 * line of the records, one line per record, and two closing lines. Values gather in curRecord_
 * until Post inserts them as a line; a change of record number and the methods that read the lines
 * or records call Post first. Reading a field splits its record's line into the same curRecord_.
 * clean_ is false while values wait to be written, and loaded_ is true while curRecord_ holds a
 * record that was read.
 */
#include "client/lib/ZorvikPack.h"

#include "client/lib/ZorvikWithStringUtility.h"
#include "zorvik/base/ErrorCodes.h"
#include "zorvik/base/ErrorText.h"
#include "zorvik/base/PackMarkup.h"

#include <algorithm>
#include <climits>

namespace Client::Lib {
namespace {

using Zorvik::PackHead;
using Zorvik::PackSeparator;

constexpr size_t kFunNoLine = 2, kErrNoLine = 3, kErrMsgLine = 4, kFieldsLine = 5;
// The lines Clear creates; whatever exceeds them is records.
constexpr int kTemplateLines = 9;

// Content goes in without escaping, so callers clean values beforehand and HasMarkupValue finds
// those that hold tags.
std::string TagLine(std::string_view indent, std::string_view tag, std::string_view content) {
    std::string line(indent);
    line.append("<").append(tag).append(">").append(content).append("</").append(tag).append(">");
    return line;
}

// Each entry followed by 0x01, the last one included.
std::string JoinEntries(const std::vector<std::string>& entries) {
    std::string out;
    for (const auto& e : entries) out.append(e).push_back(PackSeparator);
    return out;
}

// Split at 0x01; a final 0x01 adds no empty entry.
std::vector<std::string> SplitEntries(std::string_view content) {
    std::vector<std::string> out;
    while (!content.empty()) {
        size_t at = content.find(PackSeparator);
        // Without a separator, at is npos and substr takes all that is left. Empty entries keep
        // their place: a, an empty value and b come back as three entries.
        out.emplace_back(content.substr(0, at));
        content.remove_prefix(at == std::string_view::npos ? content.size() : at + 1);
    }
    return out;
}

// A value may not break its line nor its record into more values.
std::string CleanValue(std::string_view value) {
    // The pair goes first so that CR LF becomes one blank; the loop would make two of it.
    std::string out = ReplaceAll(value, "\r\n", " ", true);
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == PackSeparator) c = ' ';
    return out;
}

// Changes A to Z only. UTF-8 bytes of other characters stay as they are and the length is
// unchanged, so a position found in the result is valid in the original text.
std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

}  // namespace

TZorvikPack::TZorvikPack() { Clear(); }

void TZorvikPack::Clear() {
    fieldDefs_.clear();
    curRecord_.clear();
    curRecNo_ = 1;
    clean_ = true;
    loaded_ = false;
    funNo_.clear();
    errMsg_.clear();
    errNo_ = -1;
    lines_ = {std::string(PackHead),
              "<" + std::string(Zorvik::TagFrame) + ">",
              TagLine("  ", Zorvik::TagFunNo, ""),
              TagLine("  ", Zorvik::TagErrNo, "-1"),
              TagLine("  ", Zorvik::TagErrMsg, ""),
              TagLine("  ", Zorvik::TagFields, ""),
              "  <" + std::string(Zorvik::TagRecordSets) + ">",
              "  </" + std::string(Zorvik::TagRecordSets) + ">",
              "</" + std::string(Zorvik::TagFrame) + ">"};
}

void TZorvikPack::SetFunNo(std::string_view name) {
    funNo_ = CleanValue(name);
    // Loaded text may have fewer lines than the template, hence the check.
    if (lines_.size() > kFunNoLine) lines_[kFunNoLine] = TagLine("  ", Zorvik::TagFunNo, funNo_);
}

void TZorvikPack::RewriteFieldsLine() {
    if (lines_.size() > kFieldsLine) lines_[kFieldsLine] = TagLine("  ", Zorvik::TagFields, JoinEntries(fieldDefs_));
}

int TZorvikPack::IndexOfField(std::string_view name) const {
    std::string wanted = LowerAscii(name);
    for (size_t i = 0; i < fieldDefs_.size(); ++i)
        if (LowerAscii(fieldDefs_[i]) == wanted) return int(i);
    return -1;
}

void TZorvikPack::SetFieldValue(int recNo, std::string_view name, std::string_view value) {
    // The name only defines a column; it does not place the value, which goes to the end of the
    // record. Set each field once per record and in column order, or the later values shift.
    if (recNo == 1 && IndexOfField(name) < 0) {
        fieldDefs_.push_back(CleanValue(name));
        RewriteFieldsLine();
    }
    if (recNo != curRecNo_) {
        Post();
        // Must follow Post, which resets the number to 1.
        curRecNo_ = recNo;
    }
    curRecord_.push_back(CleanValue(value));
    clean_ = false;
}

void TZorvikPack::SetFieldAsInteger(int recNo, std::string_view name, long long number) {
    SetFieldValue(recNo, name, std::to_string(number));
}

void TZorvikPack::SetFieldAsBoolean(int recNo, std::string_view name, bool flag) {
    SetFieldValue(recNo, name, BoolToText(flag));
}

void TZorvikPack::SetFieldAsDateTime(int recNo, std::string_view name, std::chrono::local_seconds time) {
    SetFieldValue(recNo, name, DateTimeToText(time));
}

// Writes the waiting values as one line and empties the buffer. With nothing waiting it returns at
// once, so the reading methods can call it freely.
void TZorvikPack::Post() {
    if (clean_) return;
    // Record k sits at line 6 + k; a record written out of order goes to the
    // end of the records rather than past them.
    size_t closing = lines_.size() >= 2 ? lines_.size() - 2 : lines_.size();
    // With two records there are 11 lines and closing is 9: record 3 goes to min(9, 9) = 9, and
    // record 7 to min(13, 9) = 9 as well. A number below 1 counts as 1.
    size_t at = std::min(size_t(std::max(curRecNo_, 1)) + 6, closing);
    lines_.insert(lines_.begin() + long(at), TagLine("    ", Zorvik::TagRecordSet, JoinEntries(curRecord_)));
    clean_ = true;
    curRecNo_ = 1;
    curRecord_.clear();
    loaded_ = false;  // the values held were the record just written, not a read one
}

const std::vector<std::string>& TZorvikPack::GetLines() {
    Post();
    return lines_;
}

std::string TZorvikPack::GetText() {
    std::string text;
    for (const auto& line : GetLines()) text.append(line).append("\r\n");
    return text;
}

int TZorvikPack::RecordCount() {
    Post();
    // 11 lines give 11 - 9 = 2 records; text shorter than the template gives 0, not a negative
    // count.
    return std::max(int(lines_.size()) - kTemplateLines, 0);
}

bool TZorvikPack::HasMarkupValue() {
    Post();
    const std::string open = "<" + LowerAscii(Zorvik::TagRecordSet) + ">";
    const std::string close = "</" + LowerAscii(Zorvik::TagRecordSet) + ">";
    for (int rec = 1; rec <= RecordCount(); ++rec) {
        const std::string line = LowerAscii(lines_[size_t(rec) + 6]);
        // The last closing tag, unlike TagValue, which stops at the first: a closing tag inside a
        // value then falls within the part examined.
        size_t from = line.find(open), to = line.rfind(close);
        if (from == std::string::npos || to == std::string::npos || to < from + open.size()) continue;
        if (Zorvik::HoldsPackMarkup(std::string_view(line).substr(from + open.size(), to - from - open.size())))
            return true;
    }
    return false;
}

bool TZorvikPack::LoadFromText(std::string_view text) {
    try {
        text = text.substr(0, text.find('\0'));
        lines_.clear();
        size_t start = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\r' && text[i] != '\n') continue;
            lines_.emplace_back(text.substr(start, i - start));
            // CR LF ends one line, not two. Blank lines are kept, because the header and records
            // are found by their position.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
        if (start < text.size()) lines_.emplace_back(text.substr(start));
        ParseHeader();
        return true;
    } catch (...) {
        Zorvik::ReportFailure("TZorvikPack::LoadFromText", Zorvik::CurrentExceptionText());
        return false;
    }
}

// Reads each header line by its place. When the text ends early, the members not reached keep
// their values.
void TZorvikPack::ParseHeader() {
    if (lines_.size() <= kFunNoLine) return;
    funNo_ = TagValue(lines_[kFunNoLine], Zorvik::TagFunNo);
    if (lines_.size() <= kErrMsgLine) return;
    errMsg_ = TagValue(lines_[kErrMsgLine], Zorvik::TagErrMsg);
    auto number = ParseInteger(TagValue(lines_[kErrNoLine], Zorvik::TagErrNo));
    // A number that is missing, unreadable or outside int's range becomes 0, which does not count
    // as success.
    errNo_ = (number && *number >= INT_MIN && *number <= INT_MAX) ? int(*number) : 0;
    if (lines_.size() <= kFieldsLine) return;
    fieldDefs_ = SplitEntries(TagValue(lines_[kFieldsLine], Zorvik::TagFields));
}

TZorvikPackField& TZorvikPack::FieldByName(int recNo, std::string_view name) {
    // Values still waiting are written out before curRecord_ is reused for reading.
    Post();
    // A record is split once; further fields of the same record come from curRecord_.
    if (recNo != curRecNo_ || !loaded_) {
        long line = long(recNo) + 6;
        if (recNo >= 1 && line < long(lines_.size())) {
            curRecord_ = SplitEntries(TagValue(lines_[size_t(line)], Zorvik::TagRecordSet));
            loaded_ = true;
            curRecNo_ = recNo;
        }
    }
    int index = IndexOfField(name);
    // Checks the record as well as the column: a record number out of range, or a record with
    // fewer values than columns, gives an empty value.
    bool found = index >= 0 && size_t(index) < curRecord_.size() && curRecNo_ == recNo && loaded_;
    // Overwrites what an earlier call returned, so copy a value before asking for the next.
    field_.Value = found ? curRecord_[size_t(index)] : std::string();
    return field_;
}

std::string TZorvikPack::TagValue(std::string_view line, std::string_view tag) {
    std::string lower = LowerAscii(line);
    std::string open = "<" + LowerAscii(tag) + ">";
    std::string close = "</" + LowerAscii(tag) + ">";
    size_t from = lower.find(open);
    size_t to = lower.find(close);
    // A closing tag ahead of the opening one also gives empty; without this test the length below
    // would wrap around.
    if (from == std::string::npos || to == std::string::npos || to < from + open.size()) return "";
    return std::string(line.substr(from + open.size(), to - from - open.size()));
}

}  // namespace Client::Lib
