#pragma once
// The message body every request and answer carries: a small XML-looking
// text read and written by line position, never parsed as XML.
//
//   line 0      <?xml version="1.0" encoding="GB2312"?>
//   line 1      <Frame>
//   line 2        <FunNo>request name</FunNo>
//   line 3        <ErrNo>answer code</ErrNo>
//   line 4        <ErrMsg>answer message</ErrMsg>
//   line 5        <Fields>name 0x01 name 0x01 </Fields>
//   line 6          <RecordSets>
//   line 6+N        <RecordSet>value 0x01 value 0x01 </RecordSet>   (record N)
//   line 7+R        </RecordSets>
//   line 8+R    </Frame>
//
// Every line ends in CR LF. The pack holds UTF-8 text; the frame writer and
// reader convert to and from the GB2312 bytes of the wire.
//
// A pack used again (Reset, LoadFromText) writes into the strings it already
// has, so a pack reused for bodies of the same shape allocates nothing.
//
// Not thread-safe: a pack belongs to one request or answer, used by one
// thread at a time.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Zorvik {

class CPack {
public:
    CPack();

    // Back to the empty 9-line body: no fields, no records, ErrNo "-1".
    void Reset();

    // Store the text and rewrite its line (2, 3 or 4) when the body has it.
    // A line break inside the text is written as one blank, so it cannot
    // shift the lines behind it.
    void SetFunNo(std::string_view text);
    void SetErrNo(std::string_view text);
    void SetErrMsg(std::string_view text);
    const std::string& GetFunNo() const { return funNo_; }
    const std::string& GetErrNo() const { return errNo_; }
    const std::string& GetErrMsg() const { return errMsg_; }

    // Adds one value to record `row` (from 1). Names count only for record
    // 1; later records take their values in the order of the calls, so write
    // every record in the field order of record 1, records 1, 2, 3... without
    // gaps. CR LF, CR, LF and 0x01 inside a value are written as one blank.
    void AddFieldValue(std::string_view name, int row, std::string_view value);
    void AddFieldValueInt(std::string_view name, int row, int32_t number);
    // Writes the record being built into the lines.
    void EndRecord();

    int GetRecordCount();
    // Every line followed by CR LF; false when the text is empty.
    bool GetText(std::string& text);
    // Calls fn(line) for every line in order, without its CR LF, once the
    // record being built is written; for writers that convert the text as
    // they copy it.
    template <class Fn>
    void ForEachLine(Fn&& fn) {
        EndRecord();
        for (const std::string& line : lines_) fn(std::string_view(line));
    }
    // Bytes of the text GetText gives.
    size_t TextSize();

    // Replaces the lines with `text` split at LF (each line keeps its CR)
    // and reads the header; false when it is not a body with field names
    // (FunNo, ErrNo and ErrMsg are still read when the body has their lines).
    bool LoadFromText(std::string_view text);
    bool Parse();

    // Value of field `name` in record `row` (from 1); "" when there is none.
    // The record last read stays split, so reading a record field by field
    // splits its line once.
    std::string GetFieldValue(std::string_view name, int row);
    // Name at `index` (from 0); "" when out of range.
    std::string GetFieldName(int index) const;
    int GetFieldCount() const { return static_cast<int>(names_.size()); }
    // Bytes of the longest value in any record; 0 without records.
    size_t LongestValue();
    // A value of some record holds one of the body's own tags.
    bool HasMarkupValue();
    // Bytes of heap the pack keeps (its strings' and lists' capacity), for
    // callers that keep packs for reuse.
    size_t Footprint() const;

private:
    // The field names, the record read or being built and the cache go.
    void ForgetRecords();
    void RewriteFieldsLine();
    void SetHeaderLine(size_t line, std::string_view tag, const std::string& value);
    std::string_view LineAt(int64_t index) const;
    // lines_ resized to `count`; lines dropped keep their buffers in spare_
    // and new lines take them from there.
    void ResizeLines(size_t count);
    void KeepSpare(std::string& line);
    std::string TakeSpare();

    std::string funNo_;
    std::string errNo_;
    std::string errMsg_;
    std::vector<std::string> lines_;
    std::vector<std::string> names_;
    std::vector<std::string> values_;  // the record last read
    std::string pending_;              // the line of the record being built
    std::vector<std::string> spare_;   // emptied lines kept for reuse
    int row_ = 1;
    bool closed_ = true;
    bool cached_ = false;
};

// Text between "<tag>" and "</tag>" in `line` (first opening, last closing);
// "" when the tag or the line is empty or a tag is missing.
std::string GetTagValue(std::string_view tag, std::string_view line);

// The line of a body that holds the request name (FunNo).
inline constexpr size_t PackFunNoLine = 2;

// The request name of a body text, found as LoadFromText and Parse find it,
// in bytes of any code page: the tags are ASCII, and no byte of a GB18030
// character is "<", ">", "/" or a line feed. "" when the text has no name.
std::string_view FunNoOfText(std::string_view text);

}  // namespace Zorvik
