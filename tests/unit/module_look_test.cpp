/*
 * Checks how a module's bytes are summed up as a ModuleLook, whether they come whole, in chunks,
 * from a file or while modules are glued. One table of bytes and expected looks serves both LookAt
 * and ModuleLooker, so the two must agree wherever the input is cut. Hand-made looks then go
 * through Clean and ModuleWords, which turn them into a verdict and Russian warnings. The glue
 * tests join these steps by comparing what GlueList reports with the looks and words expected for
 * each module in order.
 */
#include <gtest/gtest.h>

#include "colony/module_look.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "colony/gluer.h"
#include "error_text.h"
#include "platform/file.h"
#include "temp_dir.h"

namespace colony {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ModuleLook; inside the unnamed namespace below it would be missed, and failures would fall back
// to a generic dump of the value.
void PrintTo(const ModuleLook& look, std::ostream* out) {
  *out << "{mark " << static_cast<int>(look.mark) << ", LF " << look.lineFeeds << ", Unix "
       << look.unixLineEnds << ", NUL " << look.nulBytes << ", ended " << look.endsWithLineEnd
       << "}";
}

namespace {

using namespace std::string_literals;
using Mark = ModuleLook::Mark;
using testing_support::TempDir;

// The three counts share one type, so swapping them still compiles. lineFeeds counts every LF, and
// unixLineEnds those among them with no CR right before.
ModuleLook Look(Mark mark, std::uint64_t lineFeeds, std::uint64_t unixLineEnds,
                std::uint64_t nulBytes, bool endsWithLineEnd) {
  return ModuleLook{mark, lineFeeds, unixLineEnds, nulBytes, endsWithLineEnd};
}

struct Case {
  // A std::string rather than a C string, since some rows hold NUL bytes that must count towards
  // the length.
  std::string bytes;
  ModuleLook look;
};

// The bytes editors save, and what the game will make of them.
const std::vector<Case>& Cases() {
  // A module counts as ended when it is empty or its last byte is a CR, or an LF right after a CR.
  // So "\n\r\n" has 2 LFs, 1 of them Unix, and is ended. In UTF-16 a NUL sits between CR and LF,
  // which makes that LF a Unix one and leaves the module unended. Literals are split after a mark
  // because a hex escape would swallow a following "e" as one more digit, and the s suffix keeps
  // the bytes after an embedded NUL.
  static const std::vector<Case> cases = {
      {"", Look(Mark::kNone, 0, 0, 0, true)},
      {"end\r\nbegin\r\n", Look(Mark::kNone, 2, 0, 0, true)},
      {"end\rbegin\r", Look(Mark::kNone, 0, 0, 0, true)},
      {"end\nbegin\n", Look(Mark::kNone, 2, 2, 0, false)},
      {"\n", Look(Mark::kNone, 1, 1, 0, false)},
      {"\n\r\n", Look(Mark::kNone, 2, 1, 0, true)},
      {"end\r\nbegin\nx\r\n", Look(Mark::kNone, 3, 1, 0, true)},
      {"end\r\nbegin\n", Look(Mark::kNone, 2, 1, 0, false)},
      {"end\r\nbegin", Look(Mark::kNone, 1, 0, 0, false)},
      {"end\r\n\r", Look(Mark::kNone, 1, 0, 0, true)},
      {"\r\n", Look(Mark::kNone, 1, 0, 0, true)},
      {"\xEF\xBB\xBF"
       "end\r\n",
       Look(Mark::kUtf8, 1, 0, 0, true)},
      {"\xEF\xBB\xBF", Look(Mark::kUtf8, 0, 0, 0, false)},
      {"\xEF\xBB", Look(Mark::kNone, 0, 0, 0, false)},
      {"x\xEF\xBB\xBF\r\n", Look(Mark::kNone, 1, 0, 0, true)},
      {"\xFF\xFE"
       "e\0n\0d\0\r\0\n\0"s,
       Look(Mark::kUtf16Le, 1, 1, 5, false)},
      {"\xFE\xFF\0e\0n\0d\0\r\0\n"s, Look(Mark::kUtf16Be, 1, 1, 5, false)},
      {"e\0n\0d\0\r\0\n\0"s, Look(Mark::kNone, 1, 1, 5, false)},
      {"end\0\r\n"s, Look(Mark::kNone, 1, 0, 1, true)},
  };
  return cases;
}

TEST(ModuleLook, SeesWhatTheGameWillReadOtherwise) {
  for (const Case& c : Cases())
    EXPECT_EQ(LookAt(c.bytes), c.look) << testing::PrintToString(c.bytes);
}

// Bytes come as the reads hand them: a CR ending one chunk and the LF
// starting the next are one line end, a mark may be cut, the last bytes
// may come alone.
TEST(ModuleLook, SeesTheSameWhereverTheChunksAreCut) {
  for (const Case& c : Cases()) {
    const std::string_view bytes = c.bytes;
    // Both ends are included: cut 0 makes the first piece empty and cut size() the last, so empty
    // input at either side is covered too.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      ModuleLooker looker;
      looker.Feed(bytes.substr(0, cut));
      // An empty chunk must not disturb what the looker remembers, such as a CR waiting for its LF
      // or a half-read mark.
      looker.Feed("");
      looker.Feed(bytes.substr(cut));
      EXPECT_EQ(looker.Look(), c.look) << testing::PrintToString(c.bytes) << " cut at " << cut;
    }
    ModuleLooker bytewise;
    // Spreads the three-byte UTF-8 mark over three feeds, which a single cut can't do.
    for (const char byte : bytes) bytewise.Feed(std::string_view(&byte, 1));
    EXPECT_EQ(bytewise.Look(), c.look) << testing::PrintToString(c.bytes) << " byte by byte";
  }
}

TEST(ModuleLook, CleanIsCrLfWithoutMarkOrNulAndEndedUnlessLast) {
  // The argument tells whether the module is the last one. Being last excuses only a missing line
  // end: one Unix line end, one NUL or a mark still fails with true.
  EXPECT_TRUE(Look(Mark::kNone, 3, 0, 0, true).Clean(false));
  EXPECT_TRUE(Look(Mark::kNone, 3, 0, 0, false).Clean(true));
  EXPECT_FALSE(Look(Mark::kNone, 3, 0, 0, false).Clean(false));
  EXPECT_FALSE(Look(Mark::kNone, 3, 1, 0, true).Clean(true));
  EXPECT_FALSE(Look(Mark::kNone, 3, 0, 1, true).Clean(true));
  EXPECT_FALSE(Look(Mark::kUtf8, 3, 0, 0, true).Clean(true));
}

TEST(ModuleLook, WordsNameTheModuleAndWhatTheGameWillSee) {
  struct Worded {
    ModuleLook look;
    bool last;
    std::vector<std::string> words;
  };
  const std::string unixEnds =
      "Модуль b.txm: концы строк Unix (LF) — игра не увидит в нём строк, его текст сольётся со "
      "следующим модулем. Сохраните его с концами строк Windows (CR LF).";
  const std::string unixEndsLast =
      "Модуль b.txm: концы строк Unix (LF) — игра не увидит в нём строк, весь его текст станет "
      "одной строкой. Сохраните его с концами строк Windows (CR LF).";
  const std::string someUnixEnds =
      "Модуль b.txm: концов строк Unix (LF) в нём: 2 — игра не увидит этих концов, каждая такая "
      "строка сольётся со следующей. Сохраните его с концами строк Windows (CR LF).";
  const std::string mark =
      "Модуль b.txm: в начале метка UTF-8 (BOM, байты EF BB BF) — игра прочтёт эти три байта, "
      "невидимые в редакторе, как начало его первой строки. Сохраните его без BOM, в кодировке "
      "Windows-1251 (ANSI).";
  const std::string unended =
      "Модуль b.txm: последняя строка без конца строки — игра сольёт её с первой строкой "
      "следующего модуля. Поставьте в конце модуля перевод строки (Enter) и сохраните его с "
      "концами строк Windows (CR LF).";
  const std::string utf16le =
      "Модуль b.txm: сохранён в UTF-16 LE («Юникод») — игра прочтёт нулевой байт после каждой "
      "буквы и не поймёт его текста. Сохраните его в кодировке Windows-1251 (ANSI).";
  const std::string utf16be =
      "Модуль b.txm: сохранён в UTF-16 BE («Юникод») — игра прочтёт нулевой байт перед каждой "
      "буквой и не поймёт его текста. Сохраните его в кодировке Windows-1251 (ANSI).";
  const std::string nul =
      "Модуль b.txm: нулевых байтов (NUL) в нём: 5 — игра прочтёт их как текст; так бывает с "
      "модулем, сохранённым в UTF-16 («Юникод») без метки. Сохраните его в кодировке "
      "Windows-1251 (ANSI).";
  // Shows which findings hide others. When all LFs are Unix (4 of 4) one message covers the module
  // and the missing end isn't mentioned; with 2 of 4 the count is given and the missing end
  // follows as a second message. A UTF-16 mark, or NULs without a mark, silences the line end
  // messages, while a UTF-8 mark is reported ahead of them.
  const Worded cases[] = {
      {Look(Mark::kNone, 4, 0, 0, true), false, {}},
      {Look(Mark::kNone, 4, 0, 0, false), true, {}},
      {Look(Mark::kNone, 0, 0, 0, true), false, {}},
      {Look(Mark::kNone, 4, 4, 0, false), false, {unixEnds}},
      {Look(Mark::kNone, 4, 4, 0, false), true, {unixEndsLast}},
      {Look(Mark::kNone, 4, 2, 0, true), false, {someUnixEnds}},
      {Look(Mark::kNone, 4, 2, 0, false), false, {someUnixEnds, unended}},
      {Look(Mark::kNone, 4, 0, 0, false), false, {unended}},
      {Look(Mark::kUtf8, 4, 0, 0, true), true, {mark}},
      {Look(Mark::kUtf8, 4, 4, 0, true), false, {mark, unixEnds}},
      {Look(Mark::kUtf16Le, 4, 4, 40, false), false, {utf16le}},
      {Look(Mark::kUtf16Be, 4, 0, 40, false), false, {utf16be}},
      {Look(Mark::kNone, 4, 4, 5, false), false, {nul}},
  };
  for (const Worded& c : cases)
    EXPECT_EQ(ModuleWords("b.txm", c.look, c.last), c.words) << testing::PrintToString(c.look);
}

// The glue looks at each module in the buffer it copies through: a module
// larger than that buffer is looked at across its cuts.
TEST(Glue, LooksAtEachModuleAsItCopiesIt) {
  TempDir dir;
  constexpr std::size_t kCut = platform::ChunkReader::kBufferBytes;
  // A CR LF cut between two reads, and a bare LF opening the second read.
  std::string crLfAcross(2 * kCut + 10, 'x');
  // If the CR were forgotten between the reads, the LF at kCut would count as a Unix one and the
  // look would be 2, 1 instead of 2, 0.
  crLfAcross[kCut - 1] = '\r';
  crLfAcross[kCut] = '\n';
  // Replaces the last two bytes in place, so the length stays the same and the module gets its
  // second LF and a proper end.
  crLfAcross.replace(crLfAcross.size() - 2, 2, "\r\n");
  std::string lfAcross(2 * kCut + 10, 'x');
  // The byte before is an "x" from the first read, so this LF is a Unix one: 2 LFs in all, 1 of
  // them Unix.
  lfAcross[kCut] = '\n';
  lfAcross.replace(lfAcross.size() - 2, 2, "\r\n");
  // The order matters: looks come back in this order, and only the final entry is treated as last.
  // In u16.txm the three NULs keep CR and LF apart, hence 1, 1, 3.
  const std::vector<std::string> modules = {dir.Write("across.txm", crLfAcross),
                                            dir.Write("lf.txm", lfAcross),
                                            dir.Write("bom.txm",
                                                      "\xEF\xBB\xBF"
                                                      "end\r\n"),
                                            dir.Write("open.txm", "end"),
                                            dir.Write("u16.txm",
                                                      "\xFF\xFE"
                                                      "e\0\r\0\n\0"s),
                                            dir.Write("last.txm", "a\nb")};
  auto glued = GlueList(dir.Path("army.txp"), modules);
  ASSERT_TRUE(glued) << testing_support::RenderBytes(glued.error());
  const std::vector<ModuleLook> looks = {
      Look(Mark::kNone, 2, 0, 0, true),     Look(Mark::kNone, 2, 1, 0, true),
      Look(Mark::kUtf8, 1, 0, 0, true),     Look(Mark::kNone, 0, 0, 0, false),
      Look(Mark::kUtf16Le, 1, 1, 3, false), Look(Mark::kNone, 1, 1, 0, false)};
  EXPECT_EQ(glued->looks, looks);
  EXPECT_TRUE(glued->Found());
  std::vector<std::string> words;
  for (std::size_t i = 0; i < modules.size(); ++i)
    for (const std::string& said : ModuleWords(modules[i], looks[i], i + 1 == modules.size()))
      words.push_back(said);
  // One message each for lf, bom, open, u16 and last, none for across. The fixed count keeps the
  // comparison below from passing on two empty lists.
  EXPECT_EQ(words.size(), 5u);
  EXPECT_EQ(glued->FoundWords(), words);
}

TEST(Glue, CleanModulesFindNothing) {
  TempDir dir;
  // The last module may end without its line end: nothing follows it.
  const std::vector<std::string> modules = {dir.Write("a.txm", "end\r\n"), dir.Write("e.txm", ""),
                                            dir.Write("b.txm", "begin\r\nend")};
  auto glued = GlueList(dir.Path("army.txp"), modules);
  ASSERT_TRUE(glued) << testing_support::RenderBytes(glued.error());
  // The empty e.txm still gets a look of its own, and since it counts as ended it raises nothing
  // even between two other modules.
  EXPECT_EQ(glued->looks.size(), 3u);
  EXPECT_FALSE(glued->Found());
  EXPECT_TRUE(glued->FoundWords().empty());
}

TEST(ModuleLook, LooksAtAModuleFile) {
  TempDir dir;
  auto look = LookAtModule(dir.Write("b.txm", "a\nb\n"));
  ASSERT_TRUE(look) << testing_support::RenderBytes(look.error());
  EXPECT_EQ(*look, Look(Mark::kNone, 2, 2, 0, false));
  // This name was never written to the directory, so the read has to fail.
  auto missing = LookAtModule(dir.Path("gone.txm"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().what, "Не удалось прочитать модуль");
  // The path is reported apart from the message, exactly as it was passed in.
  EXPECT_EQ(missing.error().file, dir.Path("gone.txm"));
}

}  // namespace
}  // namespace colony
