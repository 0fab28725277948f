/*
 * Reads a value's text as an int; a number beyond int's range, such as 3000000000, gives 0.
 */
#include "client/lib/ZorvikPackField.h"

#include "client/lib/ZorvikWithStringUtility.h"

#include <climits>

namespace Client::Lib {

int TZorvikPackField::AsInteger() const {
    auto n = ParseInteger(Value);
    return (n && *n >= INT_MIN && *n <= INT_MAX) ? int(*n) : 0;
}

}  // namespace Client::Lib
