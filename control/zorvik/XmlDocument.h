#pragma once
// Reader and writer of XML-like documents in which every element stands on
// a line of its own: a declaration line, then one start tag per line for an
// element that holds others, or start tag, value and end tag on one line.
// Not a general XML parser: no attributes, comments, entities or escapes.
// One thread at a time.

#include "control/zorvik/XmlElementList.h"

#include <string>

namespace Zorvik {

class CXmlDocument {
public:
    CXmlDocument() = default;
    ~CXmlDocument();

    // Version "1.0", encoding "UTF-8", no body, no elements.
    void Reset();
    void SetVersion(const std::string& version);
    void SetEncoding(const std::string& encoding);
    // True when the declaration names version and encoding and at least one
    // element was read.
    bool LoadFromFile(const std::string& fileName);
    bool LoadFromText(const std::string& text);
    // Declaration, a line feed, the body; false when the file cannot be made.
    bool SaveToFile(const std::string& fileName) const;
    bool GetText(std::string& text) const;
    CXmlElement* FindElement(const std::string& name);
    std::string GetElementValue(const std::string& name);

    const std::string& Declaration() const { return declaration_; }
    const std::string& Body() const { return body_; }
    const std::string& Version() const { return version_; }
    const std::string& Encoding() const { return encoding_; }
    CXmlElementList& Elements() { return elements_; }

    // Line tests and pieces used by the parser.
    static bool IsOpenTagLine(const std::string& line);
    static bool IsCloseTagLine(const std::string& line);
    static bool IsValueLine(const std::string& line);
    static std::string GetTagName(const std::string& line);
    static std::string GetLineValue(const std::string& line, const std::string& name);
    static std::string MakeStartTag(const std::string& name) { return "<" + name + ">"; }
    static std::string MakeEndTag(const std::string& name) { return "</" + name + ">"; }

private:
    void BuildDeclaration();
    bool ParseDeclaration();
    bool ParseBody();
    bool Parse();

    std::string declaration_;
    std::string body_;
    CXmlElementList elements_;
    std::string version_;
    std::string encoding_;
};

}  // namespace Zorvik
