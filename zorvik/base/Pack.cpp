#include "zorvik/base/Pack.h"

#include <algorithm>
#include <functional>

#include "zorvik/base/ErrorCodes.h"
#include "zorvik/base/PackMarkup.h"

namespace Zorvik {
namespace {

// Bytes between the end of the first `open` and the start of the last
// `close`; "" when either is missing or nothing lies between them.
std::string_view TextBetween(std::string_view text, std::string_view open, std::string_view close) {
    if (text.empty() || open.empty() || close.empty()) return {};
    if (text.size() < open.size() || text.size() < close.size()) return {};
    size_t begin = text.find(open);
    size_t end = text.rfind(close);
    if (begin == std::string_view::npos || end == std::string_view::npos) return {};
    begin += open.size();
    if (end <= begin) return {};
    return text.substr(begin, end - begin);
}

// Tags up to this length are built on the stack: reading a line allocates
// nothing.
constexpr size_t kShortTag = 32;

// The text of `tag` in `line` (a view into it); see GetTagValue.
std::string_view TagView(std::string_view tag, std::string_view line) {
    if (tag.empty() || line.empty()) return {};
    if (tag.size() > kShortTag) {
        const std::string open = "<" + std::string(tag) + ">";
        const std::string close = "</" + std::string(tag) + ">";
        return TextBetween(line, open, close);
    }
    char open[kShortTag + 2];
    char close[kShortTag + 3];
    open[0] = '<';
    tag.copy(open + 1, tag.size());
    open[tag.size() + 1] = '>';
    close[0] = '<';
    close[1] = '/';
    tag.copy(close + 2, tag.size());
    close[tag.size() + 2] = '>';
    return TextBetween(line, std::string_view(open, tag.size() + 2), std::string_view(close, tag.size() + 3));
}

// Calls piece(index, text) for every piece of `text` cut at `separator`; a
// final separator adds no empty piece, and a text without separator is one
// piece. The number of pieces.
template <class Piece>
size_t ForEachPiece(std::string_view text, char separator, Piece piece) {
    size_t count = 0;
    size_t from = 0;
    while (from < text.size()) {
        size_t at = text.find(separator, from);
        if (at == std::string_view::npos) at = text.size();
        piece(count++, text.substr(from, at - from));
        from = at + 1;
    }
    return count;
}

// Writes the pieces of `text` into the strings `pieces` has, calling grow()
// for each string it lacks (grow appends one); the number of pieces. What
// lies past them is the caller's to drop.
template <class Grow>
size_t AssignPieces(std::vector<std::string>& pieces, std::string_view text, char separator, Grow grow) {
    return ForEachPiece(text, separator, [&pieces, &grow](size_t index, std::string_view piece) {
        if (index == pieces.size()) grow();
        pieces[index].assign(piece);
    });
}

// `pieces` becomes the pieces of `text`, written into the strings it has.
void SplitInto(std::vector<std::string>& pieces, std::string_view text, char separator) {
    pieces.resize(AssignPieces(pieces, text, separator, [&pieces] { pieces.emplace_back(); }));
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

// `out` := the header text flattened, in its own buffer. The text may be
// `out` itself (a name set from what it was read as).
void AssignFlattened(std::string& out, std::string_view text) {
    const std::less<const char*> before;
    if (!text.empty() && !before(text.data(), out.data()) && before(text.data(), out.data() + out.size())) {
        const std::string copy(text);
        out.clear();
        AppendFlattened(out, copy, false);
        return;
    }
    out.clear();
    AppendFlattened(out, text, false);
}

// `line` := indent + "<tag>" + content + "</tag>", in the line's own buffer.
std::string& Tagged(std::string& line, std::string_view indent, std::string_view tag, std::string_view content) {
    line.assign(indent).append("<").append(tag).append(">").append(content);
    return line.append("</").append(tag).append(">");
}

std::string Tagged(std::string_view indent, std::string_view tag, std::string_view content) {
    std::string line;
    return Tagged(line, indent, tag, content);
}

constexpr std::string_view kRecordOpen = "    <RecordSet>";
constexpr std::string_view kRecordClose = "</RecordSet>";
constexpr size_t FunNoLine = PackFunNoLine;
constexpr size_t ErrNoLine = 3;
constexpr size_t ErrMsgLine = 4;
constexpr size_t FieldsLine = 5;
constexpr size_t FirstRecordLine = 7;
constexpr int FixedLines = 9;
// Emptied lines kept for the next body: enough for a request or a small
// answer; a big answer's lines are freed.
constexpr size_t kMaxSpareLines = 16;
constexpr size_t kMaxSpareLineBytes = 4096;

}  // namespace

std::string GetTagValue(std::string_view tag, std::string_view line) { return std::string(TagView(tag, line)); }

std::string_view FunNoOfText(std::string_view text) {
    // Parse reads the name only from a body of six lines or more; a final
    // empty piece is no line.
    size_t start[FieldsLine + 1];
    size_t at = 0;
    for (size_t line = 0; line <= FieldsLine; ++line) {
        if (at >= text.size()) return {};
        start[line] = at;
        if (line == FieldsLine) break;
        const size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return {};
        at = end + 1;
    }
    return TagView(TagFunNo, text.substr(start[FunNoLine], start[FunNoLine + 1] - 1 - start[FunNoLine]));
}

CPack::CPack() { Reset(); }

void CPack::ForgetRecords() {
    names_.clear();
    values_.clear();
    pending_.clear();
    row_ = 1;
    closed_ = true;
    cached_ = false;
}

void CPack::Reset() {
    ForgetRecords();
    funNo_.clear();
    errMsg_.clear();
    errNo_.assign("-1");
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
    // The record lines go first, so the fixed lines keep their slots (and
    // buffers of the right size).
    if (lines_.size() > skeleton.size()) {
        const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(FirstRecordLine);
        const auto last = lines_.end() - 2;
        for (auto line = first; line != last; ++line) KeepSpare(*line);
        lines_.erase(first, last);
    }
    ResizeLines(skeleton.size());
    for (size_t i = 0; i < skeleton.size(); ++i) lines_[i].assign(skeleton[i]);
}

void CPack::KeepSpare(std::string& line) {
    if (spare_.size() >= kMaxSpareLines || line.capacity() > kMaxSpareLineBytes) return;
    line.clear();
    spare_.push_back(std::move(line));
}

std::string CPack::TakeSpare() {
    if (spare_.empty()) return {};
    std::string line = std::move(spare_.back());
    spare_.pop_back();
    return line;
}

void CPack::ResizeLines(size_t count) {
    while (lines_.size() > count) {
        KeepSpare(lines_.back());
        lines_.pop_back();
    }
    while (lines_.size() < count) lines_.push_back(TakeSpare());
}

void CPack::SetHeaderLine(size_t line, std::string_view tag, const std::string& value) {
    if (lines_.size() > line) Tagged(lines_[line], "  ", tag, value);
}

void CPack::SetFunNo(std::string_view text) {
    AssignFlattened(funNo_, text);
    SetHeaderLine(FunNoLine, TagFunNo, funNo_);
}

void CPack::SetErrNo(std::string_view text) {
    AssignFlattened(errNo_, text);
    SetHeaderLine(ErrNoLine, TagErrNo, errNo_);
}

void CPack::SetErrMsg(std::string_view text) {
    AssignFlattened(errMsg_, text);
    SetHeaderLine(ErrMsgLine, TagErrMsg, errMsg_);
}

void CPack::RewriteFieldsLine() {
    if (lines_.size() <= FieldsLine) return;
    std::string& line = lines_[FieldsLine];
    line.assign("  <").append(TagFields).append(">");
    for (const std::string& name : names_) line.append(name).push_back(PackSeparator);
    line.append("</").append(TagFields).append(">");
}

void CPack::AddFieldValue(std::string_view name, int row, std::string_view value) {
    if (row == 1 && std::find(names_.begin(), names_.end(), name) == names_.end()) {
        names_.emplace_back(name);
        RewriteFieldsLine();
    }
    if (row != row_) {
        EndRecord();
        row_ = row;
    }
    // The record's line is written as its values come.
    if (closed_) {
        values_.clear();
        cached_ = false;
        pending_.assign(kRecordOpen);
        closed_ = false;
    }
    AppendFlattened(pending_, value, true);
    pending_.push_back(PackSeparator);
}

void CPack::AddFieldValueInt(std::string_view name, int row, int32_t number) {
    AddFieldValue(name, row, std::to_string(number));
}

void CPack::EndRecord() {
    if (closed_) return;
    // Record N goes before line N + 6. A row below 1 would land among the
    // header lines and is not written; a row past the end is appended.
    if (lines_.size() > 6 && row_ >= 1) {
        size_t at = std::min(static_cast<size_t>(row_) + 6, lines_.size());
        pending_.append(kRecordClose);
        // Copied, not moved: the next record is built in the same buffer.
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), TakeSpare())->assign(pending_);
    }
    pending_.clear();
    closed_ = true;
    row_ = 1;
    values_.clear();
}

int CPack::GetRecordCount() {
    EndRecord();
    int lines = static_cast<int>(lines_.size());
    return lines > FixedLines ? lines - FixedLines : 0;
}

size_t CPack::TextSize() {
    EndRecord();
    size_t size = 0;
    for (const std::string& line : lines_) size += line.size() + 2;
    return size;
}

bool CPack::GetText(std::string& text) {
    text.clear();
    text.reserve(TextSize());
    for (const std::string& line : lines_) text.append(line).append("\r\n");
    return !text.empty();
}

bool CPack::LoadFromText(std::string_view text) {
    // A new text: nothing read from the previous one may answer for it.
    ForgetRecords();
    ResizeLines(AssignPieces(lines_, text, '\n', [this] { lines_.push_back(TakeSpare()); }));
    return Parse();
}

bool CPack::Parse() {
    if (lines_.size() <= FieldsLine) return false;
    funNo_.assign(TagView(TagFunNo, lines_[FunNoLine]));
    errNo_.assign(TagView(TagErrNo, lines_[ErrNoLine]));
    errMsg_.assign(TagView(TagErrMsg, lines_[ErrMsgLine]));
    const std::string_view names = TagView(TagFields, lines_[FieldsLine]);
    if (names.empty()) return false;
    SplitInto(names_, names, PackSeparator);
    return true;
}

std::string_view CPack::LineAt(int64_t index) const {
    if (index < 0 || index >= static_cast<int64_t>(lines_.size())) return {};
    return lines_[static_cast<size_t>(index)];
}

size_t CPack::LongestValue() {
    const int records = GetRecordCount();
    size_t longest = 0;
    for (int row = 1; row <= records; ++row) {
        const std::string_view line = LineAt(int64_t{row} + 6);
        // No value is longer than its line.
        if (line.size() <= longest) continue;
        const std::string_view content = TagView(TagRecordSet, line);
        for (size_t start = 0; start <= content.size();) {
            size_t end = content.find(PackSeparator, start);
            if (end == std::string_view::npos) end = content.size();
            longest = std::max(longest, end - start);
            start = end + 1;
        }
    }
    return longest;
}

bool CPack::HasMarkupValue() {
    const int records = GetRecordCount();
    for (int row = 1; row <= records; ++row)
        if (HoldsPackMarkup(TagView(TagRecordSet, LineAt(int64_t{row} + 6)))) return true;
    return false;
}

size_t CPack::Footprint() const {
    size_t bytes =
        (lines_.capacity() + names_.capacity() + values_.capacity() + spare_.capacity()) * sizeof(std::string);
    for (const auto* list : {&lines_, &names_, &values_, &spare_})
        for (const std::string& text : *list) bytes += text.capacity();
    return bytes + pending_.capacity() + funNo_.capacity() + errNo_.capacity() + errMsg_.capacity();
}

std::string CPack::GetFieldValue(std::string_view name, int row) {
    EndRecord();
    if (row != row_ || !cached_) {
        SplitInto(values_, TagView(TagRecordSet, LineAt(int64_t{row} + 6)), PackSeparator);
        SplitInto(names_, TagView(TagFields, LineAt(FieldsLine)), PackSeparator);
        cached_ = true;
        row_ = row;
    }
    if (name.empty()) return {};
    auto found = std::find(names_.begin(), names_.end(), name);
    size_t position = static_cast<size_t>(found - names_.begin());
    if (found == names_.end() || position >= values_.size()) return {};
    return values_[position];
}

std::string CPack::GetFieldName(int index) const {
    if (index < 0 || index >= static_cast<int>(names_.size())) return {};
    return names_[static_cast<size_t>(index)];
}

}  // namespace Zorvik
