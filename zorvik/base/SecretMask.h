#pragma once
// Message bodies go to trace lines and logs only with their passwords hidden:
// the values of the fields Pwd, UOldPwd, UNewPwd, LoginPwd, UserPwd and Device_Pwd
// become "******". Works on the body text in UTF-8 or as GB2312 bytes (the
// separators are ASCII and never part of a GB2312 character).

#include <string>
#include <string_view>

namespace Zorvik {

// True for a field name whose values are secret.
bool IsSecretField(std::string_view name);

// The text with the values of every secret field replaced; a text that is
// not a message body comes back unchanged. Any thread.
std::string MaskSecretFields(std::string_view text);

}  // namespace Zorvik
