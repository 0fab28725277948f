/*
 * Holds an ini file as a list of lines, each with its raw text beside the parsed section, key and
 * value, so one setting can change while the other lines are written back as read. Load passes the
 * file's bytes to Parse, and lookups find a header first and then scan the lines below it.
 * WriteString edits the list in memory only; nothing reaches the disk until Save writes out Text.
 */
#include "platform/IniFile.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Platform {
namespace {

std::string Trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    std::string::size_type b = s.find_first_not_of(blanks);
    // An all-blank string has no first character to keep, and substr would throw on npos.
    if (b == std::string::npos) return "";
    std::string::size_type e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

std::string Unquote(const std::string& s) {
    // The length check keeps a lone quote character from counting as both ends. Quotes must match,
    // and only one pair goes: ""a"" becomes "a", with its inner quotes kept.
    if (s.size() >= 2 && ((s.front() == '"' && s.back() == '"') || (s.front() == '\'' && s.back() == '\'')))
        return s.substr(1, s.size() - 2);
    return s;
}

// Works on A to Z alone and ignores the locale, so other bytes, such as those of UTF-8 letters,
// must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool IniFile::Load(const std::string& path) {
    lines_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    Parse(text.str());
    return true;
}

void IniFile::Parse(const std::string& text) {
    lines_.clear();
    std::string body = text;
    // A UTF-8 byte order mark would sit in front of the first "[" and keep that line from being
    // recognised as a header.
    if (body.compare(0, 3, "\xEF\xBB\xBF") == 0) body.erase(0, 3);
    std::string current;
    std::istringstream in(body);
    std::string raw;
    while (std::getline(in, raw)) {
        // getline stops at LF and leaves the CR of a CR LF ending. It has to go from raw, because
        // Text adds its own.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        Line line;
        line.raw = raw;
        std::string t = Trim(raw);
        if (!t.empty() && t.front() == '[') {
            std::string::size_type close = t.find(']');
            // The name runs to the first "]", or to the end of the line when there is none: "[
            // Main ] x" and "[Main" both give Main.
            current = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            line.isHeader = true;
        } else if (!t.empty() && t.front() != ';') {
            // The first "=" divides the line, so "a=b=c" has key a and value b=c. A line without
            // one is neither header nor pair and survives only as raw text.
            std::string::size_type eq = t.find('=');
            if (eq != std::string::npos) {
                line.isPair = true;
                line.key = Trim(t.substr(0, eq));
                line.value = Unquote(Trim(t.substr(eq + 1)));
            }
        }
        // Header lines carry their own name here as well, which is what FindHeader compares.
        line.section = current;
        lines_.push_back(std::move(line));
    }
}

// Looks at header lines only, so pairs standing before the first header can't be reached through a
// section name.
int IniFile::FindHeader(const std::string& section) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].isHeader && EqualsNoCase(lines_[i].section, section)) return static_cast<int>(i);
    return -1;
}

// The scan stops at the next header, so keys under a later section of the same name stay invisible
// to reads and writes alike.
int IniFile::FindPair(const std::string& section, const std::string& key) const {
    int header = FindHeader(section);
    if (header < 0) return -1;
    // Only the first section of that name counts.
    for (size_t i = static_cast<size_t>(header) + 1; i < lines_.size() && !lines_[i].isHeader; ++i)
        if (lines_[i].isPair && EqualsNoCase(lines_[i].key, key)) return static_cast<int>(i);
    return -1;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    int i = FindPair(section, key);
    return i < 0 ? def : lines_[static_cast<size_t>(i)].value;
}

int IniFile::ReadInt(const std::string& section, const std::string& key, int def) const {
    int i = FindPair(section, key);
    if (i < 0) return def;
    const std::string& v = lines_[static_cast<size_t>(i)].value;
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    // strtol stops at the first character that is not a digit: "12abc" gives 12, while an empty
    // value or "abc" consumes nothing and gives def.
    return end == v.c_str() ? def : static_cast<int>(n);
}

std::vector<std::string> IniFile::Sections() const {
    std::vector<std::string> out;
    for (const Line& l : lines_) {
        if (!l.isHeader) continue;
        bool seen = false;
        for (const std::string& s : out) seen = seen || EqualsNoCase(s, l.section);
        if (!seen) out.push_back(l.section);
    }
    return out;
}

// Keys are listed as they stand, so a key that occurs twice appears twice, although ReadString
// returns the first one's value.
std::vector<std::string> IniFile::Keys(const std::string& section) const {
    std::vector<std::string> out;
    int header = FindHeader(section);
    if (header < 0) return out;
    for (size_t i = static_cast<size_t>(header) + 1; i < lines_.size() && !lines_[i].isHeader; ++i)
        if (lines_[i].isPair) out.push_back(lines_[i].key);
    return out;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    Line pair;
    pair.raw = key + "=" + value;
    pair.section = section;
    pair.key = key;
    // The value in memory is what parsing the written line would give, so quotes stay in raw but
    // are missing from what ReadString returns.
    pair.value = Unquote(Trim(value));
    pair.isPair = true;
    int i = FindPair(section, key);
    if (i >= 0) {
        // Keeps the section spelling of the file. The line itself is replaced whole, so the key
        // takes the caller's spelling and old spacing around "=" is lost.
        pair.section = lines_[static_cast<size_t>(i)].section;
        lines_[static_cast<size_t>(i)] = pair;
        return;
    }
    int header = FindHeader(section);
    if (header < 0) {
        Line h;
        h.raw = "[" + section + "]";
        h.section = section;
        h.isHeader = true;
        lines_.push_back(h);
        lines_.push_back(pair);
        return;
    }
    size_t end = static_cast<size_t>(header) + 1;
    while (end < lines_.size() && !lines_[end].isHeader) ++end;
    // Keep blank lines that separate sections after the new pair.
    while (end > static_cast<size_t>(header) + 1 && Trim(lines_[end - 1].raw).empty()) --end;
    pair.section = lines_[static_cast<size_t>(header)].section;
    // With the header at 0, pairs at 1 and 2, a blank at 3 and the next header at 4, end goes to
    // 4, steps back to 3, and the pair lands before the blank.
    lines_.insert(lines_.begin() + static_cast<long>(end), pair);
}

// Every line ends in CR LF whatever the source used, and the last one gains an ending even if it
// had none.
std::string IniFile::Text() const {
    std::string out;
    for (const Line& l : lines_) {
        out += l.raw;
        out += "\r\n";
    }
    return out;
}

bool IniFile::Save(const std::string& path) const {
    // The temporary file sits beside the target, so the rename stays on one file system and
    // replaces the old file in one step.
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << Text();
        // Flushing here brings write errors to light before the rename, while the old file is
        // still untouched. The enclosing block closes the stream before the file is renamed.
        if (!out.flush()) return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

// The argument order is key, default, section, unlike ReadString's section, key, default. The file
// is loaded afresh on each call.
std::string ReadIniString(const std::string& key, const std::string& def, const std::string& section,
                          const std::string& file) {
    IniFile ini;
    if (!ini.Load(file)) return def;
    return ini.ReadString(section, key, def);
}

}  // namespace Platform
