#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "colony/locator.h"
#include "error_text.h"
#include "temp_dir.h"

namespace colony {

void PrintTo(const StaleLine& s, std::ostream* os) {
  *os << (s.cause == StaleLine::Cause::kNoColony ? "no colony " : "changed ") << s.file;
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
  const fs::file_time_type glued = fs::last_write_time(a);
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
    auto r = LocateGluedLine(colony, {a, b}, c.line);
    ASSERT_TRUE(r) << testing_support::RenderBytes(r.error());
    // Stale or not, the answer is the same.
    EXPECT_EQ(r->location, Find({a, b}, c.line));
    EXPECT_TRUE(r->location.has_value());
    EXPECT_EQ(r->stale, c.stale);
  }
}

}  // namespace
}  // namespace colony
