#pragma once
// Date-times as the database stores and compares them: local-time text
// "yyyy-mm-dd hh:nn:ss". Peers write them with "/" separators or one-digit
// fields now and then; those are brought to the stored form so that text
// comparisons order them correctly.

#include <string>

namespace Service {

class DateText {
public:
    // Any thread. "2010-1-5 8:00:00", "2010/01/05 08:00" and "2010-01-05"
    // (midnight) become "2010-01-05 08:00:00"; blanks around are ignored.
    // False, out untouched, for anything that is not a real calendar date
    // and clock time.
    static bool Normalise(const std::string& text, std::string& out);

    // Normalised when it can be, else the text as it came (values a peer
    // stores and only reads back).
    static std::string NormaliseOrKeep(const std::string& text);
};

}  // namespace Service
