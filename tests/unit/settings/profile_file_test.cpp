/*
 * Checks FindProfileValue and SetProfileValue, which read and write one key of one section in
 * INI-style text, on tables of contents and expected results, and on large or random bytes. Both
 * are called with section GLOBAL and key Name throughout.
 */
#include "settings/profile_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using settings::FindProfileValue;
using settings::SetProfileValue;

TEST(ProfileFile, Lookup) {
  // Each case pairs a content with what Name in GLOBAL reads as; nullopt means no such key was
  // found, which differs from the empty value of a key written as "Name=".
  const struct {
    std::string content;
    std::optional<std::string> value;
  } cases[] = {
      {"", std::nullopt},
      {"[GLOBAL]", std::nullopt},
      {"[GLOBAL]\nName=A", "A"},
      {"  [ Global ]  \r\n\tNAME\t=\t A B \t\r\n", "A B"},
      {"[GLOBAL]\nName=\n", ""},
      {"[GLOBAL]\nName=first\nName=second\n", "first"},
      {"[OTHER]\nName=x\n[GLOBAL]\nStadt=y\n", std::nullopt},
      {"[GLOBAL]\n;Name=c\n#Name=d\nName\n", std::nullopt},
      {"[GLOBAL]\nName=a=b\n", "a=b"},
      {"[GLOBAL\nName=x\n", "x"},  // a header without its bracket still names the section
      {std::string("[GLOBAL]\nName=a\0b\n", 18), "a"},
      {"Name=outside\n[GLOBAL]\n", std::nullopt},
  };
  // Streaming the content into the message shows which entry of the table failed.
  for (const auto& c : cases) EXPECT_EQ(FindProfileValue(c.content, "GLOBAL", "Name"), c.value) << c.content;
}

TEST(ProfileFile, HostileContentNeverBreaksReading) {
  std::string junk;
  // 7919 is odd, so i * 7919 % 256 runs through all 256 byte values in every 256 steps, and the
  // junk holds NUL bytes, brackets, equals signs and line ends in no order.
  for (int i = 0; i < 100000; ++i) junk += static_cast<char>((i * 7919) % 256);
  EXPECT_NO_FATAL_FAILURE(FindProfileValue(junk, "GLOBAL", "Name"));
  // A value of 100000 bytes with no line end after it must come back whole, so the value runs to
  // the end of the content.
  const std::string noLineEnd = "[GLOBAL]\nName=" + std::string(100000, 'v');
  EXPECT_EQ(FindProfileValue(noLineEnd, "GLOBAL", "Name")->size(), 100000u);
  // Setting a value in the junk must still give content from which the new value reads back.
  const std::string updated = SetProfileValue(junk, "GLOBAL", "Name", "x");
  EXPECT_EQ(FindProfileValue(updated, "GLOBAL", "Name"), "x");
}

TEST(ProfileFile, Writes) {
  const struct {
    // Each case gives a content and the whole text expected after setting Name to v: a new file
    // gets "\r\n" line ends, otherwise the content's own line end is used; a key is added after
    // the last line of its section and before blank lines; only the first matching section is
    // changed; the key keeps its spelling, and blanks around it go.
    std::string content, expected;
  } cases[] = {
      {"", "[GLOBAL]\r\nName=v\r\n"},
      {"[OTHER]\nx=1", "[OTHER]\nx=1\n[GLOBAL]\nName=v\n"},
      {"[GLOBAL]\nStadt=s", "[GLOBAL]\nStadt=s\nName=v\n"},
      {"[GLOBAL]\nStadt=s\n\n[OTHER]\n", "[GLOBAL]\nStadt=s\nName=v\n\n[OTHER]\n"},
      {"[global]\r\n  NAME = old  \r\n", "[global]\r\nNAME=v\r\n"},
      {"[GLOBAL]\nName=a\n[GLOBAL]\nName=b\n", "[GLOBAL]\nName=v\n[GLOBAL]\nName=b\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(SetProfileValue(c.content, "GLOBAL", "Name", "v"), c.expected) << c.content;
  // A value with a NUL byte is written only up to that byte: "a\0b" becomes "a".
  EXPECT_EQ(SetProfileValue("", "GLOBAL", "Name", std::string("a\0b", 3)), "[GLOBAL]\r\nName=a\r\n");
}

}  // namespace
