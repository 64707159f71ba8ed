#pragma once
// The little JSON the write marker needs: strings written as Qt's writer
// writes them, so that a marker is the same file whichever program wrote
// it, and the strings and numbers at the top of an object read back.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace cardaccess {

// Text (UTF-8) as a JSON string with its quotes: '"' and '\' escaped,
// control characters as \b \f \n \r \t or \u00xx, the rest as it is.
std::string JsonString(const std::string &Text);

struct TJsonField {
    std::optional<std::string> Text; // a string, decoded to UTF-8
    std::optional<int64_t> Integer;  // a number without a fractional part
};

// The members of the object Text holds, by name, a later one of the same
// name replacing an earlier one; members that are neither a string nor a
// number are left empty. None when Text is not one well-formed JSON object.
std::optional<std::map<std::string, TJsonField>> ParseJsonObject(const std::string &Text);

} // namespace cardaccess
