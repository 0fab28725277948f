/*
 * Writes a loaded pack's text to the service log under its title, with the secret fields masked
 * first.
 */
#include "service/alarm/ReloadedList.h"

#include "zorvik/base/SecretMask.h"

namespace Service::Alarm {

void LogLoadedRows(const char* logName, const char* title, Zorvik::CPack& pack) {
    std::string text;
    pack.GetText(text);
    WriteLog(logName, std::string(title) + "\r\n" + Zorvik::MaskSecretFields(text));
}

}  // namespace Service::Alarm
