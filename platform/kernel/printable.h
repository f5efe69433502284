// printable.h - text from outside (file names, lines of input files, what a
// module writes) made safe to show on a terminal.
#pragma once

#include <string>
#include <string_view>

// Shared with the launcher and the hosts, outside libwin16.
#pragma GCC visibility push(default)

namespace w16 {

// The bytes with every one that is not printable shown as \xNN: control
// characters (line breaks, escape, NUL) and DEL, the C1 controls, and bytes
// that are not part of well-formed UTF-8. The result is one line that a
// terminal shows as it reads.
std::string Printable(std::string_view bytes);

}  // namespace w16

#pragma GCC visibility pop
