/*
 * Checks CSplitText. It splits a text at one separator character into at most 100 parts. Empty
 * pieces are kept, so n separators give n + 1 parts. A part index out of range gives an empty
 * text, and each Split drops the parts of the previous one.
 */
#include "text/split_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Parts(const std::string& s, char sep) {
  CSplitText split(s, sep);
  std::vector<std::string> r;
  for (int i = 0; i < split.GetCount(); ++i) r.push_back(split.GetPart(i));
  return r;
}

using V = std::vector<std::string>;

TEST(SplitText, Cases) {
  EXPECT_EQ(Parts("name=Max", '='), (V{"name", "Max"}));
  EXPECT_EQ(Parts("a=", '='), (V{"a", ""}));
  EXPECT_EQ(Parts("abc", '='), (V{"abc"}));
  EXPECT_EQ(Parts("", '='), (V{""}));
  EXPECT_EQ(Parts("a==b", '='), (V{"a", "", "b"}));
  EXPECT_EQ(Parts("=a", '='), (V{"", "a"}));
  EXPECT_EQ(Parts("a\n", '\n'), (V{"a", ""}));
}

TEST(SplitText, StopsAtHundredPartsAndResetsOnReuse) {
  CSplitText split;
  // 150 separators would give 151 parts; the count stops at 100.
  EXPECT_EQ(split.Split(std::string(150, ';'), ';'), 100);
  EXPECT_EQ(split.GetPart(99), "");
  EXPECT_EQ(split.Split("x;y" + std::string(120, ';'), ';'), 100);
  EXPECT_EQ(split.GetPart(0), "x");
  EXPECT_EQ(split.Split("only", ';'), 1);
  EXPECT_EQ(split.GetPart(0), "only");
  // After the reuse, index 1 is empty again, not a part left from the earlier split.
  EXPECT_EQ(split.GetPart(1), "");
  EXPECT_EQ(split.GetPart(100), "");
  EXPECT_EQ(split.GetPart(-1), "");
}

}  // namespace
