// Outside text shown in messages and stored in the summary: escaped where it must be, and
// recoverable from the summary.
#include "options/TextEscape.hh"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace hxqgs {

namespace {

// Reads Lossless() back: \\ and \xNN.
std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The doubled backslash has to be tested before the \x form. Stored text of two backslashes
    // followed by x41 must give one backslash and the plain characters x41, not the letter A.
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
      // The bound i + 3 < size guarantees two characters after the x, so \xff yields 255 and then
      // the single byte 0xff. std::stoi throws if the first of them is not a hex digit.
      out += static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

TEST(TextEscape, MessagesAndStoredStrings) {
  // The literal for a, 0xff, b is written in two pieces because a hex escape swallows every hex
  // digit that follows it, and b is one.
  const struct {
    std::string raw;
    bool valid;
    std::string printable;
    // The last two columns differ in what they escape. Printable turns control characters into
    // \xNN but leaves a backslash alone, while Lossless keeps control characters raw and doubles
    // the backslash, since otherwise a typed \x41 could not be told from an escaped byte.
    std::string lossless;
  } cases[] = {
      {"events.hepmc3", true, "events.hepmc3", "events.hepmc3"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", true,
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"\x1b[31mred\r\n\x7f", true, "\\x1b[31mred\\x0d\\x0a\\x7f", "\x1b[31mred\r\n\x7f"},
      {"a\xff"
       "b",
       false, "a\\xffb", "a\\xffb"},
      {"back\\slash", true, "back\\slash", "back\\\\slash"},
      // Overlong, surrogate, beyond U+10FFFF, truncated.
      {"\xc0\xaf", false, "\\xc0\\xaf", "\\xc0\\xaf"},
      {"\xed\xa0\x80", false, "\\xed\\xa0\\x80", "\\xed\\xa0\\x80"},
      {"\xf4\x90\x80\x80", false, "\\xf4\\x90\\x80\\x80", "\\xf4\\x90\\x80\\x80"},
      {"\xe2\x82", false, "\\xe2\\x82", "\\xe2\\x82"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextEscape::IsValidUtf8(c.raw), c.valid) << c.printable;
    EXPECT_EQ(TextEscape::Printable(c.raw), c.printable);
    const std::string stored = TextEscape::Lossless(c.raw);
    EXPECT_EQ(stored, c.lossless);
    EXPECT_TRUE(TextEscape::IsValidUtf8(stored)) << c.printable;
    // The local decoder checks the stored format independently, so a matching mistake in Lossless
    // and FromLossless cannot cancel out.
    EXPECT_EQ(Unescape(stored), c.raw) << c.printable;
    EXPECT_EQ(TextEscape::FromLossless(stored), c.raw) << c.printable;
    // With its default error handler nlohmann's dump() throws on invalid UTF-8, so a raw byte left
    // in the stored string would show up here.
    EXPECT_NO_THROW(nlohmann::json(stored).dump()) << c.printable;
  }
}

} // namespace

} // namespace hxqgs
