// Paths are the file system's bytes from where they enter the program (command line, drop,
// settings, dialogs) to every use; only what is shown on screen is turned into text.
#pragma once
#include <string>
#include <string_view>

namespace plat {

// True when s is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsUtf8(std::string_view s);

// The path as text to show (always well-formed UTF-8). Each part between "/" that is UTF-8 is
// shown as it is; any other part is shown as the code page reads it (names unpacked from archives
// made on Windows are mostly CP932), with U+FFFD for each byte that the code page cannot read
// either. Never turn the shown text back into a path: it may name another file.
std::string PathShown(std::string_view path);

}  // namespace plat
