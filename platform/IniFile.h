#pragma once
// Reads and writes ini files by the private-profile rules our settings files
// and the database upgrade script were written for: the first matching section
// and key win, names compare without regard to ASCII case, blanks around names
// and values are trimmed, one pair of enclosing quotes is removed, lines that
// start with ";" are comments, and a missing file, section or key gives the
// caller's default. Values are read whole, however long.

#include <string>
#include <vector>

namespace Platform {

class IniFile {
public:
    IniFile() = default;

    // Reads path; a missing or unreadable file leaves the object empty and
    // returns false.
    bool Load(const std::string& path);
    // Parses text held in memory (lines end in LF or CR LF).
    void Parse(const std::string& text);

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    int ReadInt(const std::string& section, const std::string& key, int def) const;

    // Section names in file order (each name once, first spelling kept).
    std::vector<std::string> Sections() const;
    // Key names of the first section of that name, in file order.
    std::vector<std::string> Keys(const std::string& section) const;

    // Sets the first matching key, or appends it to the section (created at the
    // end when missing). Layout and comments of other lines are kept.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    // Writes the whole file through a temporary file and a rename.
    bool Save(const std::string& path) const;
    std::string Text() const;

private:
    struct Line {
        std::string raw;      // the line as read (without its line end)
        std::string section;  // section this line belongs to ("" before the first)
        std::string key;      // key name when the line is key=value
        std::string value;    // value after trimming and unquoting
        bool isHeader = false;
        bool isPair = false;
    };
    int FindPair(const std::string& section, const std::string& key) const;
    int FindHeader(const std::string& section) const;
    std::vector<Line> lines_;
};

// One-call form: value of key in section of file, or def.
std::string ReadIniString(const std::string& key, const std::string& def, const std::string& section,
                          const std::string& file);

bool EqualsNoCase(const std::string& a, const std::string& b);

}  // namespace Platform
