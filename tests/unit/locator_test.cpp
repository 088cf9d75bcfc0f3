#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "colony/gluer.h"
#include "colony/locator.h"
#include "platform/file.h"
#include "error_text.h"
#include "temp_dir.h"

namespace colony {

void PrintTo(const StaleLine& s, std::ostream* os) {
  auto same = [](const std::string& text) { return text; };
  *os << DescribeStale<std::string>(s, same, same);
}

namespace {

using testing_support::TempDir;

class LocateTest : public ::testing::Test {
 protected:
  std::string Module(const char* name, int lines, const char* end = "\r\n") {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += std::string(name) + " line " + std::to_string(i) + end;
    return dir_.Write(std::string(name) + ".txm", text);
  }
  std::optional<Location> Find(const std::vector<std::string>& modules, std::int32_t line) {
    auto r = Locate(modules, line);
    EXPECT_TRUE(r) << testing_support::RenderBytes(r.error());
    return r ? *r : std::nullopt;
  }
  TempDir dir_;
};

TEST_F(LocateTest, CountsCarriageReturnsThroughTheModulesInOrder) {
  const std::string a = Module("A", 3), b = Module("B", 5);
  const std::pair<std::int32_t, std::optional<Location>> cases[] = {
      {1, Location{a, 1}}, {3, Location{a, 3}}, {4, Location{b, 1}}, {8, Location{b, 5}},
      {9, std::nullopt},   {0, std::nullopt},   {-1, std::nullopt},  {INT32_MIN, std::nullopt},
  };
  for (const auto& [line, where] : cases) EXPECT_EQ(Find({a, b}, line), where) << line;
}

TEST_F(LocateTest, ModuleListedTwiceIsCountedAtEachPlace) {
  const std::string a = Module("A", 3), b = Module("B", 2);
  EXPECT_EQ(Find({a, b, a}, 6), (Location{a, 1}));
  EXPECT_EQ(Find({a, b, a}, 8), (Location{a, 3}));
}

TEST_F(LocateTest, UnterminatedLastLineBelongsToTheNextModule) {
  const std::string a = dir_.Write("a.txm", "one\r\ntwo\r\nhalf");
  const std::string b = dir_.Write("b.txm", " rest\r\nnext\r\n");
  EXPECT_EQ(Find({a, b}, 3), (Location{b, 1}));
  EXPECT_EQ(Find({a, b}, 4), (Location{b, 2}));
}

TEST_F(LocateTest, LineFeedsAloneCountNothing) {
  const std::string lf = Module("L", 4, "\n");
  const std::string crlf = Module("C", 2);
  EXPECT_EQ(Find({lf}, 1), std::nullopt);
  EXPECT_EQ(Find({lf, crlf}, 1), (Location{crlf, 1}));
  const std::string cr = dir_.Write("cr.txm", "a\rb\rc");  // old Mac line ends
  EXPECT_EQ(Find({cr}, 2), (Location{cr, 2}));
}

TEST_F(LocateTest, LargeModulesAreCountedWhole) {
  // More than one read buffer: the CRs past 262,144 bytes count too, so a
  // line of the (whole) glued colony after this module maps back exactly.
  std::string text;
  int lines = 0;
  while (text.size() < 700000) text += "some colony code line " + std::to_string(++lines) + "\r\n";
  const std::string big = dir_.Write("big.txm", text);
  const std::string after = Module("After", 2);
  EXPECT_EQ(Find({big, after}, lines), (Location{big, lines}));
  EXPECT_EQ(Find({big, after}, lines + 2), (Location{after, 2}));
}

TEST_F(LocateTest, UnreadableModuleBeforeTheMatchIsAnError) {
  const std::string a = Module("A", 2);
  const std::string gone = dir_.Path("gone.txm");
  auto r = Locate({a, gone, a}, 3);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().file, gone);
  EXPECT_EQ(r.error().what, "Не удалось прочитать модуль");
  // Modules after the match are never opened.
  EXPECT_EQ(Find({a, gone}, 2), (Location{a, 2}));
}

// The glued colony is the modules' bytes; a line number counted in it is
// trusted exactly when the colony's bytes up to the line are the listed
// modules' bytes up to it now. Module A holds lines 1-3, B lines 4-8.
TEST_F(LocateTest, ALineIsStaleExactlyWhenTheColonysBytesUpToItAreNotTheModules) {
  namespace fs = std::filesystem;
  using Cause = StaleLine::Cause;
  using List = std::vector<std::string>;
  const std::string a = Module("A", 3), b = Module("B", 5);
  const std::string project = dir_.Path("army.txp");
  const std::string colony = dir_.Path("army.txc");
  const std::string older = dir_.Write("older.txm", "an older A\r\n");
  fs::last_write_time(older, fs::last_write_time(a) - std::chrono::hours(24 * 365));
  const std::string linked = dir_.Path("linked.txm");
  auto rewrite = [&](const std::string& path, const std::string& bytes) {
    const auto when = fs::last_write_time(path);
    dir_.Write(fs::path(path).filename().string(), bytes);
    fs::last_write_time(path, when);  // the times do not tell: the bytes do
  };
  auto bytesOf = [](const std::string& path) { return testing_support::ReadFile(path); };
  const std::string aBytes = bytesOf(a), bBytes = bytesOf(b);
  struct Case {
    const char* what;
    List glued;                    // the list the colony was glued from
    std::function<void()> change;  // made after gluing
    List modules;                  // the list located in
    std::int32_t line;
    std::optional<StaleLine> stale;
    std::int32_t colonyLines = 0;
  };
  auto none = [] {};
  const Case cases[] = {
      {"fresh", {a, b}, none, {a, b}, 8, std::nullopt},
      {"a module dated in the future, its bytes the same",
       {a, b},
       [&] {
         fs::last_write_time(a, fs::file_time_type::clock::now() + std::chrono::hours(24 * 3650));
       },
       {a, b},
       4,
       std::nullopt},
      {"a module's bytes changed before the line, its time not",
       {a, b},
       [&] { rewrite(a, "A line 1\r\nA lime 2\r\nA line 3\r\n"); },
       {a, b},
       4,
       StaleLine{Cause::kModuleChanged, a, ""}},
      {"the line itself changed",
       {a, b},
       [&] { rewrite(b, "B line one\r\n" + bBytes.substr(10)); },
       {a, b},
       4,
       StaleLine{Cause::kModuleChanged, b, ""}},
      {"changed after the matched line, in its module",
       {a, b},
       [&] { rewrite(b, bBytes.substr(0, 10) + "B changed\r\n"); },
       {a, b},
       4,
       std::nullopt},
      {"changed in a later module", {a, b}, [&] { rewrite(b, "B\r\n"); }, {a, b}, 3, std::nullopt},
      {"the list reordered: the first module that differs",
       {a, b},
       none,
       {b, a},
       1,
       StaleLine{Cause::kModuleChanged, b, ""}},
      {"reordered, found in the second",
       {a, b},
       none,
       {b, a},
       7,
       StaleLine{Cause::kModuleChanged, b, ""}},
      {"a module added after the line", {a, b}, none, {a, b, a}, 8, std::nullopt},
      {"a module added before the line: the colony ends first",
       {a, b},
       none,
       {a, b, a},
       9,
       StaleLine{Cause::kModuleChanged, a, ""}},
      {"the colony shorter than the line's bytes",
       {a, b},
       [&] { dir_.Write("army.txc", aBytes + bBytes.substr(0, 5)); },
       {a, b},
       4,
       StaleLine{Cause::kModuleChanged, b, ""}},
      {"the colony shorter, ending in the first module",
       {a, b},
       [&] { dir_.Write("army.txc", aBytes.substr(0, 3)); },
       {a, b},
       2,
       StaleLine{Cause::kModuleChanged, a, ""}},
      {"the colony ends right after the line",
       {a, b},
       [&] { dir_.Write("army.txc", aBytes + bBytes.substr(0, 10)); },
       {a, b},
       4,
       std::nullopt},
      {"no colony",
       {a, b},
       [&] { fs::remove(colony); },
       {a, b},
       4,
       StaleLine{Cause::kNoColony, colony, ""}},
      {"a folder where the colony is",
       {a, b},
       [&] {
         fs::remove(colony);
         fs::create_directory(colony);
       },
       {a, b},
       4,
       StaleLine{Cause::kColonyUnreadable, colony, "это папка, а не файл"}},
      // Nothing found: the whole colony is held against the whole list.
      {"past the end of a fresh colony", {a, b}, none, {a, b}, 9, std::nullopt, 8},
      {"past the end, a module at the end shortened",
       {a, b},
       [&] { rewrite(b, "B\r\n"); },
       {a, b},
       5,
       StaleLine{Cause::kModuleChanged, b, ""}},
      {"past the end, a module at the end removed",
       {a, b},
       none,
       {a},
       5,
       StaleLine{Cause::kModuleChanged, a, ""}},
      {"past the end, the list emptied",
       {a, b},
       none,
       {},
       1,
       StaleLine{Cause::kOtherModules, colony, ""}},
      {"past the end of an empty colony", {}, none, {}, 1, std::nullopt, 0},
      {"past the end, no colony",
       {a, b},
       [&] { fs::remove(colony); },
       {a, b},
       9,
       StaleLine{Cause::kNoColony, colony, ""}},
      {"line 0, no colony", {a, b}, [&] { fs::remove(colony); }, {a, b}, 0, std::nullopt},
#ifndef _WIN32
      {"a symbolic link re-pointed to an older file with other bytes",
       {linked, b},
       [&] {
         fs::remove(linked);
         fs::create_symlink(older, linked);
       },
       {linked, b},
       4,
       StaleLine{Cause::kModuleChanged, linked, ""}},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.what << ", line " << c.line);
    dir_.Write("A.txm", aBytes);
    dir_.Write("B.txm", bBytes);
    fs::remove_all(colony);
#ifndef _WIN32
    fs::remove(linked);
    fs::create_symlink(a, linked);
#endif
    auto glued = Glue(project, c.glued);
    ASSERT_TRUE(glued) << testing_support::RenderBytes(glued.error());
    ASSERT_EQ(*glued, colony);
    c.change();
    auto r = LocateGluedLine(colony, c.modules, c.line);
    ASSERT_TRUE(r) << testing_support::RenderBytes(r.error());
    // Stale or not, the answer is Locate's.
    EXPECT_EQ(r->location, Find(c.modules, c.line));
    EXPECT_EQ(r->stale, c.stale);
    EXPECT_EQ(r->colonyLines, c.colonyLines);
  }
}

// The player's loop, three times over: glue, locate, mend, locate again
// (warned), glue, and the warning is gone.
TEST_F(LocateTest, TheWarningComesAfterEachMendAndGoesWithEachGlue) {
  const std::string a = Module("A", 3), b = Module("B", 5);
  const std::string project = dir_.Path("army.txp");
  const std::string colony = GluedColonyPath(project);
  for (int pass = 1; pass <= 3; ++pass) {
    SCOPED_TRACE(::testing::Message() << "pass " << pass);
    ASSERT_TRUE(Glue(project, {a, b}));
    auto fresh = LocateGluedLine(colony, {a, b}, 4);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->stale, std::nullopt);
    dir_.Write("A.txm", "mended " + std::to_string(pass) + "\r\n" + testing_support::ReadFile(a));
    auto mended = LocateGluedLine(colony, {a, b}, 4);
    ASSERT_TRUE(mended);
    EXPECT_EQ(mended->stale, (StaleLine{StaleLine::Cause::kModuleChanged, a, ""}));
    EXPECT_EQ(mended->location, (Location{a, 4}));
  }
}

TEST(LinesInWords, TheNounAgreesWithTheNumber) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0 строк"},        {1, "1 строка"},
      {2, "2 строки"},       {4, "4 строки"},
      {5, "5 строк"},        {11, "11 строк"},
      {12, "12 строк"},      {14, "14 строк"},
      {21, "21 строка"},     {22, "22 строки"},
      {25, "25 строк"},      {101, "101 строка"},
      {111, "111 строк"},    {112, "112 строк"},
      {1004, "1004 строки"}, {2147483647, "2147483647 строк"},
  };
  for (const auto& [count, words] : cases) EXPECT_EQ(LinesInWords(count), words) << count;
}

TEST(StaleWords, EachCauseNamesItsFile) {
  using Cause = StaleLine::Cause;
  auto same = [](const std::string& text) { return text; };
  const struct {
    StaleLine stale;
    const char* words;
  } cases[] = {
      {{Cause::kNoColony, "a.txc", ""}, "колонии a.txc нет"},
      {{Cause::kColonyUnreadable, "a.txc", "файл занят другой программой"},
       "не удалось прочитать колонию a.txc (файл занят другой программой)"},
      {{Cause::kModuleChanged, "b.txm", ""}, "модуль b.txm изменён после склейки"},
      {{Cause::kOtherModules, "a.txc", ""}, "колония a.txc склеена из других модулей"},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribeStale<std::string>(c.stale, same, same), c.words);
}

TEST(NotFoundWords, TheCauseTakesThePlaceOfTheCount) {
  auto same = [](const std::string& text) { return text; };
  const struct {
    std::int32_t line;
    LocatedLine located;
    const char* words;
  } cases[] = {
      {9, {std::nullopt, std::nullopt, 8}, "Строка 9 не найдена: в колонии 8 строк"},
      {2, {std::nullopt, std::nullopt, 1}, "Строка 2 не найдена: в колонии 1 строка"},
      {23, {std::nullopt, std::nullopt, 22}, "Строка 23 не найдена: в колонии 22 строки"},
      {5,
       {std::nullopt, StaleLine{StaleLine::Cause::kModuleChanged, "B.txm", ""}, 0},
       "Строка 5 не найдена: модуль B.txm изменён после склейки"},
      {5,
       {std::nullopt, StaleLine{StaleLine::Cause::kNoColony, "army.txc", ""}, 0},
       "Строка 5 не найдена: колонии army.txc нет"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DescribeNotFound<std::string>(c.line, c.located, same, same), c.words);
}

}  // namespace
}  // namespace colony
