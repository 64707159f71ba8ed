#pragma once

#include <string>

namespace tessbus {

// Text as it may go to a terminal or a window: control characters (C0, DEL
// and C1), and bytes that are not UTF-8, as \xHH; the rest unchanged. A
// name or word from a file or the environment can then neither move the
// cursor nor start an escape sequence.
std::string Printable(const std::string &Text);

} // namespace tessbus
