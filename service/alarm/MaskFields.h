#pragma once
// Message-body texts written to the log with the recorders' login passwords
// blanked: the values of LoginPwd and Device_Pwd (and of every field the
// library counts as secret) become "******".

#include <string>
#include <string_view>

namespace Service::Alarm {

// Any thread. A text that is not a message body comes back unchanged.
std::string MaskPasswords(std::string_view text);

}  // namespace Service::Alarm
