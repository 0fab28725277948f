/*
 * Passes the lookup to the platform reader; an exception becomes a line on standard error and the
 * default, so the result alone does not reveal a failed read.
 */
#include "zorvik/base/IniUtils.h"
#include "zorvik/base/ErrorText.h"

#include "platform/IniFile.h"

namespace Zorvik {

std::string ReadIniString(const std::string& key, const std::string& def, const std::string& section,
                          const std::string& file) {
    try {
        return Platform::ReadIniString(key, def, section, file);
    } catch (...) {
        ReportFailure("ReadIniString " + file + " [" + section + "] " + key,
                      CurrentExceptionText() + "; the default is used");
        return def;
    }
}

}  // namespace Zorvik
