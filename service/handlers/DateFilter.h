#pragma once
// Date-time bounds that requests give for ranges and filters. The database
// stores date-times as local-time text "yyyy-mm-dd hh:nn:ss" and compares
// them as text, so a bound must have exactly that form to order correctly.

#include <string>

namespace Service {

class DateFilter {
public:
    // Any thread. Accepts "-" or "/" between the date fields, one- or
    // two-digit month, day, hour, minute and second, a missing time
    // (midnight) or missing seconds; surrounding blanks are ignored.
    // "2010/1/5 8:07" becomes "2010-01-05 08:07:00". False, out untouched,
    // for anything that is not a real calendar date and clock time.
    static bool Normalise(const std::string& text, std::string& out);

    // Any thread. Normalised when possible, else the text unchanged (values
    // a peer stores and reads back itself).
    static std::string NormaliseOrKeep(const std::string& text);
};

}  // namespace Service
