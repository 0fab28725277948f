/*
 * Splits a text into a declaration line and a body, then reads the body line by line into a flat
 * element list whose parent pointers form the tree. Both loads start with Reset and end in Parse,
 * which reads the body only after the declaration has passed. Each line is classed by its angle
 * brackets alone as opening a level, closing one or holding a value. Saving and GetText write out
 * the stored declaration and body, not the elements, so changing an element does not change the
 * output.
 */
#include "control/zorvik/XmlDocument.h"
#include "zorvik/base/ErrorText.h"

#include "control/zorvik/StringUtility.h"
#include "zorvik/base/StringUtils.h"

#include <fstream>
#include <sstream>

namespace Zorvik {
namespace {

// The text between the first quote after from and the next one; false when
// there is no such pair.
bool QuotedValue(const std::string& text, size_t from, char quote, std::string& value) {
    size_t open = text.find(quote, from);
    if (open == std::string::npos) return false;
    size_t close = text.find(quote, open + 1);
    if (close == std::string::npos) return false;
    value = text.substr(open + 1, close - open - 1);
    return true;
}

// Fails only when the name is absent. A name without a quoted value after it still succeeds and
// yields the fallback; double quotes are tried before single ones.
bool AttributeValue(const std::string& text, const std::string& name, const std::string& fallback, std::string& value) {
    size_t at = text.find(name);
    if (at == std::string::npos) return false;
    if (!QuotedValue(text, at, '"', value) && !QuotedValue(text, at, '\'', value)) value = fallback;
    return true;
}

}  // namespace

CXmlDocument::~CXmlDocument() { Reset(); }

// The constructor does not call this, so the default version and encoding hold only after the
// first Reset or load.
void CXmlDocument::Reset() {
    version_ = "1.0";
    encoding_ = "UTF-8";
    BuildDeclaration();
    body_.clear();
    elements_.Clear();
}

// Rebuilds the whole declaration from the two fields, so the wording of a loaded one is replaced.
void CXmlDocument::SetVersion(const std::string& version) {
    version_ = version;
    BuildDeclaration();
}

void CXmlDocument::SetEncoding(const std::string& encoding) {
    encoding_ = encoding;
    BuildDeclaration();
}

void CXmlDocument::BuildDeclaration() {
    declaration_ = "<?xml version=\"" + version_ + "\" encoding=\"" + encoding_ + "\" ?>\n";
}

bool CXmlDocument::LoadFromFile(const std::string& fileName) {
    Reset();
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Files are written with CR LF line ends; lines are read without the CR.
    ReplaceAll(text, "\r\n", "\n");
    size_t feed = text.find('\n');
    // Without a line feed the whole text becomes the declaration and the body is empty, so the
    // load fails for lack of elements.
    declaration_ = text.substr(0, feed);
    body_ = feed == std::string::npos ? std::string() : text.substr(feed + 1);
    return Parse();
}

bool CXmlDocument::LoadFromText(const std::string& text) {
    Reset();
    CStringUtility strings;
    // Unlike in LoadFromFile, a text without a line feed leaves the declaration empty here, and CR
    // characters are not removed.
    declaration_ = strings.LeftOfFirst(text, "\n");
    body_ = strings.RightOfFirst(text, "\n");
    return Parse();
}

// Turns any exception into a reported false. Elements added before it stay in the list until the
// next Reset.
bool CXmlDocument::Parse() {
    try {
        return ParseDeclaration() && ParseBody();
    } catch (...) {
        ReportFailure("CXmlDocument::Parse", CurrentExceptionText());
        return false;
    }
}

bool CXmlDocument::SaveToFile(const std::string& fileName) const {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    std::string text = declaration_ + "\n" + body_;
    // Line ends are a bare line feed in memory and CR LF on disk; LoadFromFile reverses this.
    ReplaceAll(text, "\n", "\r\n");
    out << text;
    return true;
}

bool CXmlDocument::GetText(std::string& text) const {
    try {
        text = declaration_ + "\n" + body_;
        return true;
    } catch (...) {
        ReportFailure("CXmlDocument::GetText", CurrentExceptionText());
        return false;
    }
}

CXmlElement* CXmlDocument::FindElement(const std::string& name) { return elements_.FindByName(name); }

std::string CXmlDocument::GetElementValue(const std::string& name) {
    CXmlElement* element = FindElement(name);
    // A missing element and a node both give "", as nodes are created with an empty value.
    return element ? element->ElementValue : std::string();
}

bool CXmlDocument::ParseDeclaration() {
    // When the version is missing, the encoding is not looked at and keeps the value from Reset.
    return AttributeValue(declaration_, "version", "1.0", version_) &&
           AttributeValue(declaration_, "encoding", "GB2312", encoding_);
}

bool CXmlDocument::ParseBody() {
    // parent is the open level, null at the top, and number the next position in it. For the lines
    // <a>, <b>1</b>, <c>2</c>, </a>: a gets 0, b and c get 0 and 1 under a, and the close tag
    // returns to the top with number 1.
    CXmlElement* parent = nullptr;
    int32_t number = 0;
    std::string rest = body_;
    while (!rest.empty()) {
        size_t feed = rest.find('\n');
        // A last line without a line feed is still a line.
        std::string line = feed == std::string::npos ? rest : rest.substr(0, feed);
        rest = feed == std::string::npos ? std::string() : rest.substr(feed + 1);
        if (IsOpenTagLine(line)) {
            auto element =
                std::make_unique<CXmlElement>(&elements_, parent, number++, GetTagName(line), "", CXmlElement::Node);
            // Taken before the move empties the unique_ptr. It stays valid as the list grows,
            // because the vector moves only the owning pointers, not the elements.
            CXmlElement* opened = element.get();
            elements_.Add(std::move(element));
            parent = opened;
            number = 0;
        } else if (IsCloseTagLine(line)) {
            // A close tag whose name matches no element changes nothing.
            if (CXmlElement* closed = FindElement(GetTagName(line))) {
                parent = closed->Parent;
                number = closed->Number + 1;
            }
        } else {
            std::string name = GetTagName(line);
            elements_.Add(std::make_unique<CXmlElement>(&elements_, parent, number++, name, GetLineValue(line, name),
                                                        CXmlElement::Value));
        }
    }
    return elements_.Count() > 0;
}

// The text between the first "<" and the last ">" must be free of "/", "<" and ">": "<a>" passes,
// while "<b>1</b>" leaves "b>1</b" and fails.
bool CXmlDocument::IsOpenTagLine(const std::string& line) {
    size_t open = line.find('<');
    size_t close = line.rfind('>');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    return line.substr(open + 1, close - open - 1).find_first_of("/<>") == std::string::npos;
}

// Accepts "<a>" as well as "</a>" and "<a/>", so a caller has to ask IsOpenTagLine first, as
// ParseBody does.
bool CXmlDocument::IsCloseTagLine(const std::string& line) {
    size_t open = line.find('<');
    size_t close = line.rfind('>');
    if (open == std::string::npos || close == std::string::npos || close < open + 1) return false;
    // From after "<" up to, not including, the character just before ">".
    size_t length = close - open >= 2 ? close - open - 2 : 0;
    return line.substr(open + 1, length).find_first_of("<>") == std::string::npos;
}

bool CXmlDocument::IsValueLine(const std::string& line) { return !IsOpenTagLine(line) && !IsCloseTagLine(line); }

std::string CXmlDocument::GetTagName(const std::string& line) {
    size_t open = line.find('<');
    // The first ">" is wanted here, not the last, so "<b>1</b>" gives "b"; the slash of "</a>" is
    // dropped below.
    size_t close = line.find('>');
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    std::string name = line.substr(open + 1, close - open - 1);
    if (!name.empty() && name[0] == '/') name.erase(0, 1);
    return name;
}

std::string CXmlDocument::GetLineValue(const std::string& line, const std::string& name) {
    // An empty name would otherwise search for the tags "<>" and "</>".
    if (name.empty() || line.empty()) return {};
    return GetTextBetween(line, MakeStartTag(name), MakeEndTag(name));
}

}  // namespace Zorvik
