// Escaping of outside text for messages and for the summary.
#include "options/TextEscape.hh"

#include <cctype>
#include <cstdio>
#include <string>

namespace hxqgs {

namespace {

// Length of the valid UTF-8 sequence starting at text[i], 0 when there is none (RFC 3629).
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  // Plain char may be signed; without the cast, bytes from 0x80 up would compare as negative
  // numbers.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    return 1;
  }
  std::size_t n = 0;
  // The range allowed for the second byte; some lead bytes narrow it below.
  unsigned char low = 0x80;
  unsigned char high = 0xbf;
  // 0x80 to 0xbf only continue a sequence, and 0xc0 and 0xc1 could only start overlong forms, so
  // these all end in the 0 branch.
  if (b0 >= 0xc2 && b0 <= 0xdf) {
    n = 2;
  } else if (b0 >= 0xe0 && b0 <= 0xef) {
    n = 3;
    low = b0 == 0xe0 ? 0xa0 : 0x80;  // no overlong forms
    high = b0 == 0xed ? 0x9f : 0xbf; // no surrogates
  } else if (b0 >= 0xf0 && b0 <= 0xf4) {
    n = 4;
    low = b0 == 0xf0 ? 0x90 : 0x80;
    high = b0 == 0xf4 ? 0x8f : 0xbf; // nothing above U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; this also keeps the reads below within
  // bounds.
  if (i + n > text.size()) {
    return 0;
  }
  if (byte(i + 1) < low || byte(i + 1) > high) {
    return 0;
  }
  for (std::size_t k = 2; k < n; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xbf) {
      return 0;
    }
  }
  return n;
}

void AppendHex(std::string& out, unsigned char b) {
  char buffer[8];
  std::snprintf(buffer, sizeof(buffer), "\\x%02x", b);
  out += buffer;
}

} // namespace

bool TextEscape::IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = SequenceLength(text, i);
    if (n == 0) {
      return false;
    }
    i += n;
  }
  return true;
}

std::string TextEscape::Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = SequenceLength(text, i);
    const auto b = static_cast<unsigned char>(text[i]);
    // Only the one offending byte is escaped and scanning resumes at the next, so the bytes e2 41
    // become \xe2A. Backslashes stay single, so this result cannot be reliably decoded.
    if (n == 0 || b < 0x20 || b == 0x7f) {
      AppendHex(out, b);
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

// Control characters pass unchanged here, unlike in Printable. The bytes 61 5c ff become a, two
// backslashes and \xff.
std::string TextEscape::Lossless(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = SequenceLength(text, i);
    if (n == 0) {
      AppendHex(out, static_cast<unsigned char>(text[i]));
      ++i;
    } else if (text[i] == '\\') {
      out += "\\\\";
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string TextEscape::FromLossless(std::string_view stored) {
  std::string out;
  out.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] == '\\' && i + 1 < stored.size() && stored[i + 1] == '\\') {
      out += '\\';
      // Skips the second backslash of the pair, so that it cannot start a \xNN escape with the
      // text after it.
      ++i;
    } else if (stored[i] == '\\' && i + 3 < stored.size() && stored[i + 1] == 'x' &&
               std::isxdigit(static_cast<unsigned char>(stored[i + 2])) != 0 &&
               std::isxdigit(static_cast<unsigned char>(stored[i + 3])) != 0) {
      // Both digits were checked above, so stoi cannot throw and the value fits one byte.
      out += static_cast<char>(std::stoi(std::string(stored.substr(i + 2, 2)), nullptr, 16));
      i += 3;
    } else {
      // A backslash that starts neither escape is copied as it stands.
      out += stored[i];
    }
  }
  return out;
}

} // namespace hxqgs
