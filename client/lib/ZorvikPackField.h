#pragma once
// One value read from a message body, with its typed readers.

#include <string>

namespace Client::Lib {

class TZorvikPackField {
public:
    std::string Value;

    const std::string& AsString() const { return Value; }
    // 0 when the value is not a decimal integer.
    int AsInteger() const;
    // True when the value starts with "1".
    bool AsBoolean() const { return !Value.empty() && Value[0] == '1'; }
};

}  // namespace Client::Lib
