#pragma once
// A text value that holds one of the message body's own tags ("<RecordSet>",
// "</RecordSets>", ...) cannot travel in a body: its readers go by tag
// search, so such a value would be read back cut or would shift the records
// after it. The body's format stays as it is; such values are refused where
// they enter (the client's dialogs, the service's request check).
//
// Any thread.

#include <string_view>

namespace Zorvik {

// True when text holds an opening or closing tag of the body ("<Fields>",
// "</RecordSet>", ...) in any letter case: the client's reader ignores it.
bool HoldsPackMarkup(std::string_view text);

}  // namespace Zorvik
