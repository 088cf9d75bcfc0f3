#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "colony/line_alignment.h"

namespace colony {
namespace {

// One letter a line: "abc" is the lines a, b, c.
std::vector<std::string_view> Lines(const std::string& letters) {
  std::vector<std::string_view> lines;
  for (const char& c : letters) lines.emplace_back(&c, 1);
  return lines;
}

// Each old line's new index as a letter of new, '-' where it has none.
std::string Aligned(const std::string& before, const std::string& after) {
  const std::vector<std::int64_t> match = AlignLines(Lines(before), Lines(after));
  std::string out;
  for (std::int64_t j : match) out += j == kUnmatched ? '-' : static_cast<char>('0' + j);
  return out;
}

TEST(AlignLines, EachOldLineGoesToTheNewLineItIs) {
  const struct {
    const char* what;
    std::string before, after;
    std::string aligned;  // per old line: the new index, '-' for none
  } cases[] = {
      {"the same", "abcde", "abcde", "01234"},
      {"lines added at the top", "abc", "xyabc", "234"},
      {"lines added inside", "abcd", "abxycd", "0145"},
      {"a line deleted", "abcde", "abde", "01-23"},
      {"a line edited", "abcde", "abXde", "01-34"},
      {"the first line deleted", "abcde", "bcde", "-0123"},
      {"everything new", "abc", "xyz", "---"},
      {"everything deleted", "abc", "", "---"},
      {"two blocks swapped", "abcdefgh", "efghabcd", "45670123"},
      {"a block moved to the end", "abcdefgh", "cdefghab",
       "670123"
       "45"},
      {"one line moved", "abcdefg", "abdefcg",
       "01523"
       "46"},
      {"three blocks reversed", "abcdefghi", "ghidefabc", "678345012"},
      // A line that is everywhere (a blank line, "end") is aligned in order
      // with its neighbours, never claimed across a move by its look-alike.
      {"repeated lines in order", "axbxcx", "axbxXcx", "012356"},
      {"a repeated line moved alone is not claimed", "abxcxd", "axbcd", "02-3-4"},
      {"a line moved with its neighbour", "abxcd", "acdbx", "03412"},
      {"a repeated line moved with its unique neighbour", "abxcxd", "acxdbx", "045123"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Aligned(c.before, c.after), c.aligned);
  }
}

// A stretch with no line that occurs once on each side falls to the
// shortest edit script; a new line is never given to two old ones.
TEST(AlignLines, StretchesOfRepeatedLinesTakeTheShortestEditScript) {
  EXPECT_EQ(Aligned("aabab", "abab"), "0-123");
  EXPECT_EQ(Aligned("abab", "aabab"), "0234");
  EXPECT_EQ(Aligned("aaaa", "aa"), "01--");
  const std::vector<std::int64_t> match = AlignLines(Lines("aaaaaaaa"), Lines("aaa"));
  std::vector<bool> taken(3, false);
  for (std::int64_t j : match) {
    if (j == kUnmatched) continue;
    EXPECT_FALSE(taken[static_cast<std::size_t>(j)]) << j;
    taken[static_cast<std::size_t>(j)] = true;
  }
}

// Whole lines, byte for byte: a line is no prefix of another.
TEST(AlignLines, LinesAreComparedWhole) {
  const std::vector<std::string_view> before = {"if x\r", "\n  go\r", "end\r"};
  const std::vector<std::string_view> after = {"if x\r", "\n  go on\r", "end\r"};
  EXPECT_EQ(AlignLines(before, after), (std::vector<std::int64_t>{0, kUnmatched, 2}));
}

// Large texts: a few edits in many lines, and a reorder of large blocks,
// are aligned without the shortest edit script's cost growing with them.
TEST(AlignLines, LargeTextsAlignByTheirUniqueLines) {
  std::vector<std::string> lines;
  for (int i = 0; i < 200000; ++i) lines.push_back("line " + std::to_string(i) + "\r");
  std::vector<std::string_view> before(lines.begin(), lines.end());
  // Blocks of 50,000 in the order 3, 1, 0, 2, with a line edited in block 1.
  std::vector<std::string_view> after;
  for (int block : {3, 1, 0, 2})
    after.insert(after.end(), before.begin() + block * 50000, before.begin() + (block + 1) * 50000);
  const std::string edited = "edited\r";
  after[50000 + 7] = edited;
  const std::vector<std::int64_t> match = AlignLines(before, after);
  EXPECT_EQ(match[0], 100000);
  EXPECT_EQ(match[50000 + 6], 50006);
  EXPECT_EQ(match[50000 + 7], kUnmatched);
  EXPECT_EQ(match[100000], 150000);
  EXPECT_EQ(match[150000], 0);
  EXPECT_EQ(match[199999], 49999);
}

}  // namespace
}  // namespace colony
