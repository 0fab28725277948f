#pragma once
// The client's message body: the same line layout as the service's CPack, with
// the client's own rules: "  <RecordSets>" with two blanks, tags found without
// regard to letter case (first opening to first closing tag), field names
// looked up without regard to case, ErrNo held as an integer, received text
// split at CR LF, CR or LF and cut at a NUL byte.
//
// Text inside is UTF-8; the frame code converts to and from GB2312 on the wire.
// Not thread-safe: one thread uses a pack at a time.
//
// Building: Clear (or a new pack), SetFunNo, the values of record 1 in field
// order, then record 2 in the same order, ...; GetText ends the building.
// Reading: LoadFromText, test ErrNo, then RecordCount and FieldByName.

#include "client/lib/ZorvikPackField.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace Client::Lib {

class TZorvikPack {
public:
    TZorvikPack();

    void Clear();
    void SetFunNo(std::string_view name);

    // Adds one value to record recNo (from 1). The name defines the column in
    // record 1 only; later records take their values in the order of the calls.
    // A line break or 0x01 inside the value is stored as one blank.
    void SetFieldValue(int recNo, std::string_view name, std::string_view value);
    void SetFieldAsInteger(int recNo, std::string_view name, long long number);
    void SetFieldAsBoolean(int recNo, std::string_view name, bool flag);
    void SetFieldAsDateTime(int recNo, std::string_view name, std::chrono::local_seconds time);
    // Writes the record being built into the lines.
    void Post();

    const std::vector<std::string>& GetLines();
    // Every line followed by CR LF (UTF-8).
    std::string GetText();
    int RecordCount();
    // A value of some record holds one of the body's own tags: it could not
    // be read back whole, so such a body is not sent.
    bool HasMarkupValue();

    // Replaces the lines with text (UTF-8) and reads the header. False only
    // when the text could not be taken at all.
    bool LoadFromText(std::string_view text);
    void ParseHeader();

    // The value of field name (any letter case) in record recNo; empty when
    // there is none. Returns the same object on every call.
    TZorvikPackField& FieldByName(int recNo, std::string_view name);

    // Text between the first "<tag>" and the first "</tag>" of line, tags
    // matched without regard to letter case; empty when either is missing.
    static std::string TagValue(std::string_view line, std::string_view tag);

    const std::string& FunNo() const { return funNo_; }
    const std::string& ErrMsg() const { return errMsg_; }
    int ErrNo() const { return errNo_; }
    // The answer number of a request the service carried out.
    static constexpr int kSucceeded = 1;
    bool Succeeded() const { return errNo_ == kSucceeded; }
    const std::vector<std::string>& FieldDefs() const { return fieldDefs_; }

private:
    void RewriteFieldsLine();
    int IndexOfField(std::string_view name) const;

    std::string funNo_;
    std::string errMsg_;
    int errNo_ = -1;
    std::vector<std::string> lines_;
    std::vector<std::string> fieldDefs_;
    std::vector<std::string> curRecord_;
    TZorvikPackField field_;
    int curRecNo_ = 1;
    bool clean_ = true;
    bool loaded_ = false;
};

}  // namespace Client::Lib
