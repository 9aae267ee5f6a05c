// Text from outside (paths, option values, configuration files) made safe to show or to store:
// terminal escapes and invalid UTF-8 cannot reach a terminal, and a JSON document gets a string
// it can encode from which the original bytes can be recovered.
#ifndef hxqgs_TextEscape_hh
#define hxqgs_TextEscape_hh

#include <string>
#include <string_view>

namespace hxqgs {

namespace TextEscape {

// Valid UTF-8 (no overlong forms, surrogates or code points above U+10FFFF).
bool IsValidUtf8(std::string_view text);

// For messages: control characters (below 0x20 and 0x7f) and bytes that are not valid UTF-8
// become \xNN; everything else, including valid non-ASCII characters, is kept.
std::string Printable(std::string_view text);

// For stored strings: bytes that are not valid UTF-8 become \xNN and a backslash becomes \\,
// so the result is valid UTF-8 and the bytes are recovered by reading those two escapes back.
std::string Lossless(std::string_view text);
// The bytes Lossless() was given, from what it made of them.
std::string FromLossless(std::string_view stored);

} // namespace TextEscape

} // namespace hxqgs

#endif
