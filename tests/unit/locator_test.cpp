#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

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

TEST_F(LocateTest, LineIsStaleWhenAModuleWalkedToItChangedAfterGluingOrTheColonyIsGone) {
  namespace fs = std::filesystem;
  using std::chrono::hours;
  using Cause = StaleLine::Cause;
  const std::string a = Module("A", 3), b = Module("B", 5);
  const std::string colony = dir_.Path("army.txc");
  // Glued after the files were made: their changes of name and attributes
  // (which no one can date back) lie before it, their content changes
  // where each case puts them.
  const fs::file_time_type glued = fs::last_write_time(a) + hours(3);
  struct Case {
    bool colonyThere;
    hours aAfterGluing, bAfterGluing;  // negative: changed before
    std::int32_t line;
    std::optional<StaleLine> stale;
  };
  const Case cases[] = {
      {true, hours(-2), hours(-1), 8, std::nullopt},
      {true, hours(0), hours(0), 8, std::nullopt},  // the same moment is no change
      {true, hours(1), hours(-1), 2, StaleLine{Cause::kModuleChanged, a}},
      {true, hours(-1), hours(1), 3, std::nullopt},  // B lies after the match
      {true, hours(-1), hours(1), 4, StaleLine{Cause::kModuleChanged, b}},
      {true, hours(1), hours(2), 8, StaleLine{Cause::kModuleChanged, a}},  // the first one
      {false, hours(-2), hours(-1), 4, StaleLine{Cause::kNoColony, colony}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << ", A " << c.aAfterGluing.count()
                                      << " h, B " << c.bAfterGluing.count() << " h");
    if (c.colonyThere) {
      dir_.Write("army.txc", "glued");
      fs::last_write_time(colony, glued);
    } else {
      fs::remove(colony);
    }
    fs::last_write_time(a, glued + c.aAfterGluing);
    fs::last_write_time(b, glued + c.bAfterGluing);
    auto r = LocateGluedLine({colony, "", std::nullopt}, {a, b}, c.line);
    ASSERT_TRUE(r) << testing_support::RenderBytes(r.error());
    // Stale or not, the answer is the same.
    EXPECT_EQ(r->location, Find({a, b}, c.line));
    EXPECT_TRUE(r->location.has_value());
    EXPECT_EQ(r->stale, c.stale);
  }
}

// The files' own change times, which a test cannot set: the colony is
// written right after the files are made, as if glued then, and a change
// made after it is repeated until the clock has moved past the colony's.
class StaleRowsTest : public LocateTest {
 protected:
  void SetUp() override {
    a_ = Module("A", 3);
    b_ = Module("B", 5);
    project_ = dir_.Write("army.txp", "the project as saved");
    older_ = dir_.Write("B copy.txm", "an older B\r\n");
    colony_ = dir_.Write("army.txc", "glued");
    for (const std::string& file : {a_, b_, project_, older_})
      ASSERT_LE(platform::ChangedTimeOf(file), platform::ModifiedTimeOf(colony_)) << file;
  }

  // Runs change until file's change time is later than the colony's.
  void AfterGluing(const std::string& file, const std::function<void()>& change) {
    const platform::FileTime gluedAt = *platform::ModifiedTimeOf(colony_);
    for (int attempt = 0; attempt < 200; ++attempt) {
      change();
      if (platform::ChangedTimeOf(file) > gluedAt) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FAIL() << "the clock did not move past the colony's time";
  }

  std::string a_, b_, project_, older_, colony_;
};

TEST_F(StaleRowsTest, AListOtherThanTheGluedOneOrAProjectOrModuleChangedAfterGluingIsStale) {
  using Cause = StaleLine::Cause;
  using List = std::vector<std::string>;
  struct Row {
    const char* what;
    std::function<void()> change;      // made after gluing
    std::optional<List> gluedModules;  // what the window remembers; nullopt: colony
    List modules;                      // the list located in
    std::optional<StaleLine> stale;
  };
  auto none = [] {};
  auto saveProject = [&] {
    AfterGluing(project_, [&] { dir_.Write("army.txp", "the project saved again"); });
  };
  auto moveOlderCopyOverB = [&] {
    AfterGluing(b_, [&] {
      std::filesystem::copy_file(older_, dir_.Path("B old.txm"),
                                 std::filesystem::copy_options::overwrite_existing);
      std::filesystem::last_write_time(dir_.Path("B old.txm"),
                                       std::filesystem::last_write_time(older_));
      std::filesystem::rename(dir_.Path("B old.txm"), b_);
    });
  };
  const Row rows[] = {
      {"nothing changed", none, std::nullopt, {a_, b_}, std::nullopt},
      {"nothing changed, the list remembered", none, List{a_, b_}, {a_, b_}, std::nullopt},
      {"reordered", none, List{a_, b_}, {b_, a_}, StaleLine{Cause::kListChanged, colony_}},
      {"added", none, List{a_}, {a_, b_}, StaleLine{Cause::kListChanged, colony_}},
      {"removed", none, List{a_, b_}, {a_}, StaleLine{Cause::kListChanged, colony_}},
      {"the project saved after gluing",
       saveProject,
       std::nullopt,
       {a_, b_},
       StaleLine{Cause::kProjectChanged, project_}},
      {"the project saved, but the list is the glued one",
       saveProject,
       List{a_, b_},
       {a_, b_},
       std::nullopt},
      {"a module replaced by an older copy",
       moveOlderCopyOverB,
       std::nullopt,
       {a_, b_},
       StaleLine{Cause::kModuleChanged, b_}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SetUp();
    row.change();
    auto r = LocateGluedLine({colony_, project_, row.gluedModules}, row.modules, 4);
    ASSERT_TRUE(r) << testing_support::RenderBytes(r.error());
    EXPECT_EQ(r->location, Find(row.modules, 4));
    EXPECT_EQ(r->stale, row.stale);
  }
}

TEST(StaleWords, EachCauseNamesItsFile) {
  using Cause = StaleLine::Cause;
  auto same = [](const std::string& text) { return text; };
  const struct {
    StaleLine stale;
    const char* words;
  } cases[] = {
      {{Cause::kNoColony, "a.txc"}, "склеенной колонии a.txc нет"},
      {{Cause::kListChanged, "a.txc"}, "список модулей изменён после склейки колонии a.txc"},
      {{Cause::kProjectChanged, "a.txp"}, "проект a.txp сохранён после склейки колонии"},
      {{Cause::kModuleChanged, "b.txm"}, "модуль b.txm изменён после склейки колонии"},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribeStale<std::string>(c.stale, same, same), c.words);
}

}  // namespace
}  // namespace colony
