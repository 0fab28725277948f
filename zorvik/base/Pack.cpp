#include "zorvik/base/Pack.h"

#include <algorithm>

#include "zorvik/base/ErrorCodes.h"

namespace Zorvik {
namespace {

// Bytes between the end of the first `open` and the start of the last
// `close`; "" when either is missing or nothing lies between them.
std::string GetTextBetween(std::string_view text, std::string_view open, std::string_view close) {
    if (text.empty() || open.empty() || close.empty()) return {};
    if (text.size() < open.size() || text.size() < close.size()) return {};
    size_t begin = text.find(open);
    size_t end = text.rfind(close);
    if (begin == std::string_view::npos || end == std::string_view::npos) return {};
    begin += open.size();
    if (end <= begin) return {};
    return std::string(text.substr(begin, end - begin));
}

// Cuts `text` at every `separator`; a final separator adds no empty piece,
// and a text without separator is one piece.
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    if (text.empty() || separator.empty()) return pieces;
    size_t from = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, from)) {
        pieces.emplace_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    if (pieces.empty())
        pieces.emplace_back(text);
    else if (from < text.size())
        pieces.emplace_back(text.substr(from));
    return pieces;
}

// A value or header text must stay on its line and inside its slot: every
// CR LF, CR, LF (and, for values, 0x01) becomes one blank. Appended to out.
void AppendFlattened(std::string& out, std::string_view text, bool separatorToo) {
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n' && !(separatorToo && c == PackSeparator)) continue;
        out.append(text.substr(from, i - from)).push_back(' ');
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        from = i + 1;
    }
    out.append(text.substr(from));
}

std::string Flatten(std::string_view text, bool separatorToo) {
    std::string out;
    out.reserve(text.size());
    AppendFlattened(out, text, separatorToo);
    return out;
}

std::string Tagged(std::string_view indent, std::string_view tag, std::string_view content) {
    std::string line(indent);
    line.append("<").append(tag).append(">").append(content);
    line.append("</").append(tag).append(">");
    return line;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text.append(item).push_back(PackSeparator);
    return text;
}

constexpr std::string_view kRecordOpen = "    <RecordSet>";
constexpr std::string_view kRecordClose = "</RecordSet>";
constexpr size_t FunNoLine = 2;
constexpr size_t ErrNoLine = 3;
constexpr size_t ErrMsgLine = 4;
constexpr size_t FieldsLine = 5;
constexpr int FixedLines = 9;

}  // namespace

std::string GetTagValue(std::string_view tag, std::string_view line) {
    if (tag.empty() || line.empty()) return {};
    std::string open = "<" + std::string(tag) + ">";
    std::string close = "</" + std::string(tag) + ">";
    return GetTextBetween(line, open, close);
}

CPack::CPack() { Reset(); }

void CPack::Reset() {
    Names_.clear();
    Values_.clear();
    Pending_.clear();
    Row_ = 1;
    Closed_ = true;
    Cached_ = false;
    FunNo_.clear();
    ErrMsg_.clear();
    ErrNo_ = "-1";
    // Built once; every body starts as a copy.
    static const std::vector<std::string> skeleton = {
        std::string(PackHead),
        "<" + std::string(TagFrame) + ">",
        Tagged("  ", TagFunNo, ""),
        Tagged("  ", TagErrNo, "-1"),
        Tagged("  ", TagErrMsg, ""),
        Tagged("  ", TagFields, ""),
        "    <" + std::string(TagRecordSets) + ">",
        "    </" + std::string(TagRecordSets) + ">",
        "</" + std::string(TagFrame) + ">",
    };
    Lines_ = skeleton;
}

void CPack::SetHeaderLine(size_t line, std::string_view tag, const std::string& value) {
    if (Lines_.size() > line) Lines_[line] = Tagged("  ", tag, value);
}

void CPack::SetFunNo(std::string_view text) {
    FunNo_ = Flatten(text, false);
    SetHeaderLine(FunNoLine, TagFunNo, FunNo_);
}

void CPack::SetErrNo(std::string_view text) {
    ErrNo_ = Flatten(text, false);
    SetHeaderLine(ErrNoLine, TagErrNo, ErrNo_);
}

void CPack::SetErrMsg(std::string_view text) {
    ErrMsg_ = Flatten(text, false);
    SetHeaderLine(ErrMsgLine, TagErrMsg, ErrMsg_);
}

void CPack::RewriteFieldsLine() {
    if (Lines_.size() > FieldsLine) Lines_[FieldsLine] = Tagged("  ", TagFields, Joined(Names_));
}

void CPack::AddFieldValue(std::string_view name, int row, std::string_view value) {
    if (row == 1 && std::find(Names_.begin(), Names_.end(), name) == Names_.end()) {
        Names_.emplace_back(name);
        RewriteFieldsLine();
    }
    if (row != Row_) {
        EndRecord();
        Row_ = row;
    }
    // The record's line is written as its values come.
    if (Closed_) {
        Values_.clear();
        Cached_ = false;
        Pending_.assign(kRecordOpen);
        Closed_ = false;
    }
    AppendFlattened(Pending_, value, true);
    Pending_.push_back(PackSeparator);
}

void CPack::AddFieldValueInt(std::string_view name, int row, int32_t number) {
    AddFieldValue(name, row, std::to_string(number));
}

void CPack::EndRecord() {
    if (Closed_) return;
    // Record N goes before line N + 6. A row below 1 would land among the
    // header lines and is not written; a row past the end is appended.
    if (Lines_.size() > 6 && Row_ >= 1) {
        size_t at = std::min(static_cast<size_t>(Row_) + 6, Lines_.size());
        Pending_.append(kRecordClose);
        Lines_.insert(Lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(Pending_));
    }
    Pending_.clear();
    Closed_ = true;
    Row_ = 1;
    Values_.clear();
}

int CPack::GetRecordCount() {
    EndRecord();
    int lines = static_cast<int>(Lines_.size());
    return lines > FixedLines ? lines - FixedLines : 0;
}

size_t CPack::TextSize() {
    EndRecord();
    size_t size = 0;
    for (const std::string& line : Lines_) size += line.size() + 2;
    return size;
}

bool CPack::GetText(std::string& text) {
    text.clear();
    text.reserve(TextSize());
    for (const std::string& line : Lines_) text.append(line).append("\r\n");
    return !text.empty();
}

bool CPack::LoadFromText(std::string_view text) {
    // A new text: nothing read from the previous one may answer for it.
    Names_.clear();
    Values_.clear();
    Row_ = 1;
    Closed_ = true;
    Cached_ = false;
    Lines_ = Split(text, "\n");
    return Parse();
}

bool CPack::Parse() {
    if (Lines_.size() <= FieldsLine) return false;
    FunNo_ = GetTagValue(TagFunNo, Lines_[FunNoLine]);
    ErrNo_ = GetTagValue(TagErrNo, Lines_[ErrNoLine]);
    ErrMsg_ = GetTagValue(TagErrMsg, Lines_[ErrMsgLine]);
    std::string names = GetTagValue(TagFields, Lines_[FieldsLine]);
    if (names.empty()) return false;
    Names_ = Split(names, std::string_view(&PackSeparator, 1));
    return true;
}

std::string CPack::LineAt(int64_t index) const {
    if (index < 0 || index >= static_cast<int64_t>(Lines_.size())) return {};
    return Lines_[static_cast<size_t>(index)];
}

size_t CPack::LongestValue() {
    const int records = GetRecordCount();
    size_t longest = 0;
    for (int row = 1; row <= records; ++row) {
        const std::string line = LineAt(int64_t{row} + 6);
        // No value is longer than its line.
        if (line.size() <= longest) continue;
        const std::string content = GetTagValue(TagRecordSet, line);
        for (size_t start = 0; start <= content.size();) {
            size_t end = content.find(PackSeparator, start);
            if (end == std::string::npos) end = content.size();
            longest = std::max(longest, end - start);
            start = end + 1;
        }
    }
    return longest;
}

std::string CPack::GetFieldValue(std::string_view name, int row) {
    EndRecord();
    const std::string_view separator(&PackSeparator, 1);
    if (row != Row_ || !Cached_) {
        Values_ = Split(GetTagValue(TagRecordSet, LineAt(int64_t{row} + 6)), separator);
        Names_ = Split(GetTagValue(TagFields, LineAt(FieldsLine)), separator);
        Cached_ = true;
        Row_ = row;
    }
    if (name.empty()) return {};
    auto found = std::find(Names_.begin(), Names_.end(), name);
    size_t position = static_cast<size_t>(found - Names_.begin());
    if (found == Names_.end() || position >= Values_.size()) return {};
    return Values_[position];
}

std::string CPack::GetFieldName(int index) const {
    if (index < 0 || index >= static_cast<int>(Names_.size())) return {};
    return Names_[static_cast<size_t>(index)];
}

}  // namespace Zorvik
