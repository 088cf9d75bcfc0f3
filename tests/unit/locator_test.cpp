#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "colony/follow_difference.h"
#include "colony/follow_fate.h"
#include "colony/follow_reader.h"
#include "colony/glue_record.h"
#include "colony/gluer.h"
#include "colony/line_words.h"
#include "colony/locator.h"
#include "platform/file.h"
#include "error_text.h"
#include "temp_dir.h"

namespace colony {

void PrintTo(const Location& l, std::ostream* os) { *os << l.module << ":" << l.line; }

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

// Modules A, B and C of five lines each (a1..a5, b1..b5, c1..c5) glued into
// the colony, then changed as players change them, and a line of the
// colony followed to where it is now: without the glue's record, through
// the whole colony, and with it, inside the line's own module.
class FollowTest : public ::testing::Test {
 protected:
  using Fate = FollowedLine::Fate;

  FollowTest() {
    for (const char* name : {"a", "b", "c"}) Module(name, Numbered(name, 1, 5));
  }

  static std::vector<std::string> Numbered(const std::string& name, int first, int last) {
    std::vector<std::string> lines;
    for (int i = first; i <= last; ++i) lines.push_back(name + std::to_string(i));
    return lines;
  }
  // Writes NAME.txm (upper case) with lines, each ended by CR LF.
  std::string Module(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    std::string file = name;
    file[0] = static_cast<char>(file[0] - 'a' + 'A');
    return dir_.Write(file + ".txm", text);
  }
  GluedList Glue(const std::vector<std::string>& list) {
    auto glued = GlueList(project_, list);
    EXPECT_TRUE(glued) << testing_support::RenderBytes(glued.error());
    return glued ? *glued : GluedList{};
  }
  FollowedLine Follow(const std::vector<std::string>& list, std::int32_t line, bool recorded = true,
                      std::uint64_t keptPast = 0) {
    FollowOptions options;
    options.useRecord = recorded;
    if (keptPast) options.keptPast = keptPast;
    auto followed = FollowLine(colony_, list, line, options);
    EXPECT_TRUE(followed) << testing_support::RenderBytes(followed.error());
    return followed ? *followed : FollowedLine{};
  }
  // What a front end says of it: where a line found went, the doubt before
  // opening one, or why there is none.
  static std::string Said(const FollowedLine& f) {
    const Words words;
    if (f.Moved()) return words.Moved(f);
    switch (f.fate) {
      case Fate::kEdited:
      case Fate::kDeleted: return words.Doubt(f, false);
      case Fate::kNoColony:
      case Fate::kColonyUnreadable: return f.now ? words.Doubt(f, false) : words.NotFound(f);
      case Fate::kGone:
      case Fate::kPastTheEnd: return words.NotFound(f);
      default: return "";
    }
  }

  TempDir dir_;
  const std::string a_ = dir_.Path("A.txm"), b_ = dir_.Path("B.txm"), c_ = dir_.Path("C.txm"),
                    d_ = dir_.Path("D.txm");
  const std::string project_ = dir_.Path("army.txp");
  const std::string colony_ = GluedColonyPath(project_);
};

TEST_F(FollowTest, EachLineIsFollowedToWhereItIsNowOrToWhatBecameOfIt) {
  struct Expect {
    Fate fate;
    std::optional<Location> now;
    std::int64_t nowLine;
    std::string said;
  };
  const std::string a = a_, b = b_, cm = c_, d = d_;
  auto moved = [](std::int32_t line, const std::string& then, std::int64_t to,
                  const std::string& now, const std::string& cause) {
    return "строка " + std::to_string(line) + " колонии" +
           (then.empty() ? "" : " (при склейке " + then + ")") + " сдвинулась на строку " +
           std::to_string(to) + " (" + now + "): " + cause;
  };
  const std::string changed = " изменён после склейки";
  const struct {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> list;  // the list now
    std::int32_t line;
    Expect fresh;  // without the glue's record
    Expect known;  // with it
  } cases[] = {
      {"two lines added at the top of B",
       [&] {
         std::vector<std::string> lines = {"new 1", "new 2"};
         for (const auto& line : Numbered("b", 1, 5)) lines.push_back(line);
         Module("b", lines);
       },
       {a, b, cm},
       8,
       {Fate::kSame, Location{b, 5}, 10, moved(8, "", 10, b + ":5", "модуль " + b + changed)},
       {Fate::kSame, Location{b, 5}, 10,
        moved(8, b + ":3", 10, b + ":5", "модуль " + b + changed)}},
      {"the first line of A deleted",
       [&] { Module("a", Numbered("a", 2, 5)); },
       {a, b, cm},
       12,
       {Fate::kSame, Location{cm, 2}, 11,
        moved(12, "", 11, cm + ":2", "модули изменены после склейки")},
       {Fate::kSame, Location{cm, 2}, 11,
        moved(12, cm + ":2", 11, cm + ":2", "модуль " + a + changed)}},
      {"the list reordered to B, A, C",
       [] {},
       {b, a, cm},
       2,
       {Fate::kSame, Location{a, 2}, 7, moved(2, "", 7, a + ":2", "модули изменены после склейки")},
       {Fate::kSame, Location{a, 2}, 7,
        moved(2, a + ":2", 7, a + ":2", "порядок модулей изменён после склейки")}},
      {"module D added in front",
       [&] { Module("d", Numbered("d", 1, 5)); },
       {d, a, b, cm},
       3,
       {Fate::kSame, Location{a, 3}, 8, moved(3, "", 8, a + ":3", "модуль " + d + changed)},
       {Fate::kSame, Location{a, 3}, 8,
        moved(3, a + ":3", 8, a + ":3", "модуль " + d + " добавлен в проект после склейки")}},
      {"C removed from the list",
       [] {},
       {a, b},
       12,
       {Fate::kGone, std::nullopt, 0,
        "Строка 12 не найдена: после склейки её нет ни в одном модуле проекта, перед ней была "
        "строка 5 модуля " +
            b},
       {Fate::kGone, std::nullopt, 0,
        "Строка 12 не найдена: она была строкой 2 модуля " + cm +
            ", а этого модуля больше нет в проекте"}},
      {"a same-length edit in C, a line past the end",
       [&] {
         Module("c", {"c1", "c2", "cX", "c4", "c5"});
       },
       {a, b, cm},
       16,
       {Fate::kPastTheEnd, std::nullopt, 0,
        "Строка 16 не найдена: в колонии 15 строк; модуль " + cm + changed},
       {Fate::kPastTheEnd, std::nullopt, 0, "Строка 16 не найдена: в колонии 15 строк"}},
      {"A shortened, a line after it",
       [&] { Module("a", Numbered("a", 1, 3)); },
       {a, b, cm},
       8,
       {Fate::kSame, Location{b, 3}, 6, moved(8, "", 6, b + ":3", "модули изменены после склейки")},
       {Fate::kSame, Location{b, 3}, 6, moved(8, b + ":3", 6, b + ":3", "модуль " + a + changed)}},
      {"A replaced by a shorter file, a line after it",
       [&] {
         Module("a", {"other 1", "other 2"});
       },
       {a, b, cm},
       8,
       {Fate::kSame, Location{b, 3}, 5, moved(8, "", 5, b + ":3", "модуль " + a + changed)},
       {Fate::kSame, Location{b, 3}, 5, moved(8, b + ":3", 5, b + ":3", "модуль " + a + changed)}},
      {"B emptied, a line after it",
       [&] { Module("b", {}); },
       {a, b, cm},
       12,
       {Fate::kSame, Location{cm, 2}, 7,
        moved(12, "", 7, cm + ":2", "модули изменены после склейки")},
       {Fate::kSame, Location{cm, 2}, 7,
        moved(12, cm + ":2", 7, cm + ":2", "модуль " + b + changed)}},
      {"the line edited",
       [&] {
         Module("b", {"b1", "b2", "bee", "b4", "b5"});
       },
       {a, b, cm},
       8,
       {Fate::kEdited, Location{b, 3}, 8,
        "строка 8 колонии изменена после склейки: теперь это строка 3 модуля " + b},
       {Fate::kEdited, Location{b, 3}, 8,
        "строка 8 колонии (при склейке " + b +
            ":3) изменена после склейки: теперь это строка 3 "
            "модуля " +
            b}},
      {"the line deleted",
       [&] {
         Module("b", {"b1", "b2", "b4", "b5"});
       },
       {a, b, cm},
       8,
       {Fate::kDeleted, Location{b, 3}, 8,
        "строка 8 колонии удалена после склейки из модуля " + b +
            ": следующая за ней теперь его строка 3"},
       {Fate::kDeleted, Location{b, 3}, 8,
        "строка 8 колонии (при склейке " + b + ":3) удалена после склейки из модуля " + b +
            ": следующая за ней теперь его строка 3"}},
      // Deleted at the end of B or at the start of C, or with a module
      // removed: the colony alone cannot tell; the record can.
      {"B's last line deleted",
       [&] { Module("b", Numbered("b", 1, 4)); },
       {a, b, cm},
       10,
       {Fate::kGone, std::nullopt, 0,
        "Строка 10 не найдена: после склейки её нет ни в одном модуле проекта, перед ней была "
        "строка 4 модуля " +
            b},
       {Fate::kDeleted, Location{b, 4}, 9,
        "строка 10 колонии (при склейке " + b + ":5) удалена после склейки из модуля " + b +
            ": после неё в нём ничего нет, его последняя строка теперь 4"}},
      {"nothing changed",
       [] {},
       {a, b, cm},
       8,
       {Fate::kSame, Location{b, 3}, 8, ""},
       {Fate::kSame, Location{b, 3}, 8, ""}},
      {"a change after the line only",
       [&] { Module("c", {"changed"}); },
       {a, b, cm},
       8,
       {Fate::kSame, Location{b, 3}, 8, ""},
       {Fate::kSame, Location{b, 3}, 8, ""}},
      // The bytes the same, the module boundary moved: only the record
      // shows it, and the line is followed in its own module, where it is
      // no more.
      {"B's first line moved to the end of A",
       [&] {
         Module("a", {"a1", "a2", "a3", "a4", "a5", "b1"});
         Module("b", Numbered("b", 2, 5));
       },
       {a, b, cm},
       6,
       {Fate::kSame, Location{a, 6}, 6, ""},
       {Fate::kDeleted, Location{b, 1}, 7,
        "строка 6 колонии (при склейке " + b + ":1) удалена после склейки из модуля " + b +
            ": следующая за ней теперь его строка 1"}},
  };
  // Past the first difference the bytes are kept 64 KiB past the last
  // difference; kept only a few, every change here is found too late and
  // both rests are read again, whole: the answers are the same.
  for (std::uint64_t kept : {0, 4}) {
    for (const auto& c : cases) {
      for (bool known : {false, true}) {
        SCOPED_TRACE(::testing::Message() << c.what << (known ? ", the list glued known" : "")
                                          << (kept ? ", read again whole" : ""));
        for (const char* name : {"a", "b", "c"}) Module(name, Numbered(name, 1, 5));
        Glue(std::vector<std::string>{a, b, cm});
        c.change();
        const FollowedLine f = Follow(c.list, c.line, known, kept);
        const Expect& e = known ? c.known : c.fresh;
        EXPECT_EQ(f.fate, e.fate);
        EXPECT_EQ(f.now, e.now);
        EXPECT_EQ(f.nowLine, e.nowLine);
        EXPECT_EQ(Said(f), e.said);
      }
    }
  }
}

// Changes far apart in large modules: what lies between is more than is
// kept as the bytes pass, and both rests are read again, whole.
TEST_F(FollowTest, ChangesFarApartAreFollowedAllTheSame) {
  std::vector<std::string> big;
  for (int i = 1; i <= 60000; ++i) big.push_back("  on idle: seek food " + std::to_string(i));
  const std::string m = Module("big", big);
  const std::vector<std::string> list = {a_, m, c_};
  Glue(list);
  // A line edited near the top, two added near the end, 1.7 MiB apart.
  big[9] = "  on idle: rest";
  big.insert(big.end() - 10, {"  new one", "  new two"});
  Module("big", big);
  for (bool known : {false, true}) {
    SCOPED_TRACE(known ? "with the record" : "without the record");
    FollowedLine f = Follow(list, 5 + 10, known);
    EXPECT_EQ(f.fate, Fate::kEdited);
    EXPECT_EQ(f.now, (Location{m, 10}));
    f = Follow(list, 5 + 59995, known);
    EXPECT_EQ(f.fate, Fate::kSame);
    EXPECT_EQ(f.now, (Location{m, 59997}));
    f = Follow(list, 5 + 60000 + 3, known);
    EXPECT_EQ(f.fate, Fate::kSame);
    EXPECT_EQ(f.now, (Location{c_, 3}));
    EXPECT_EQ(f.nowLine, 5 + 60002 + 3);
  }
}

// A colony not there, or not to be read: the modules as they are count the
// line, and that is said; nothing found, the same cause.
TEST_F(FollowTest, WithoutAColonyTheModulesCountTheLineAndSaySo) {
  namespace fs = std::filesystem;
  const std::vector<std::string> list = {a_, b_, c_};
  FollowedLine f = Follow(list, 8);
  EXPECT_EQ(f.fate, Fate::kNoColony);
  EXPECT_EQ(f.now, (Location{b_, 3}));
  EXPECT_EQ(Said(f), "колонии " + colony_ + " нет, номер строки мог устареть");
  f = Follow(list, 16);
  EXPECT_EQ(f.now, std::nullopt);
  EXPECT_EQ(Said(f), "Строка 16 не найдена: колонии " + colony_ + " нет");
  fs::create_directory(colony_);
  f = Follow(list, 8);
  EXPECT_EQ(f.fate, Fate::kColonyUnreadable);
  EXPECT_EQ(f.now, (Location{b_, 3}));
  EXPECT_EQ(Said(f), "не удалось прочитать колонию " + colony_ +
                         " (это папка, а не файл), номер строки мог устареть");
  // Line 0 or less: nothing is looked at.
  EXPECT_EQ(Follow(list, 0).fate, Fate::kNoLine);
  EXPECT_EQ(Follow(list, INT32_MIN).fate, Fate::kNoLine);
}

// The player's loop, three times over: glue, mend B (a line added at its
// top), look the lines up: each found where it went, said as moved from
// where it was; glue again, and nothing has moved.
TEST_F(FollowTest, EachMendIsFollowedAndEachGlueStartsAfresh) {
  const std::vector<std::string> list = {a_, b_, c_};
  std::vector<std::string> lines = Numbered("b", 1, 5);
  for (int pass = 1; pass <= 3; ++pass) {
    SCOPED_TRACE(::testing::Message() << "pass " << pass);
    Module("b", lines);
    Glue(list);
    const std::int32_t last = static_cast<std::int32_t>(5 + lines.size());
    EXPECT_FALSE(Follow(list, last).Moved());
    lines.insert(lines.begin(), "mend " + std::to_string(pass));
    Module("b", lines);
    for (bool known : {false, true}) {
      const FollowedLine f = Follow(list, last, known);
      EXPECT_EQ(f.fate, Fate::kSame);
      EXPECT_EQ(f.now, (Location{b_, static_cast<std::int32_t>(lines.size())}));
      EXPECT_TRUE(f.Moved());
      EXPECT_EQ(f.change, (Change{Change::Kind::kModuleChanged, b_}));
      EXPECT_EQ(f.then.has_value(), known);
      // A's lines, before the mend, stay where they were.
      EXPECT_FALSE(Follow(list, 3, known).Moved());
    }
  }
}

// The record tells only of the colony its glue made: the colony made again
// by another program, or the record broken, the colony is followed alone.
TEST_F(FollowTest, TheRecordCountsOnlyForTheColonyItDescribes) {
  namespace fs = std::filesystem;
  const std::vector<std::string> list = {a_, b_, c_};
  const std::string record = RecordPath(colony_);
  const struct {
    const char* what;
    std::function<void()> spoil;
  } cases[] = {
      {"the colony rewritten with its own bytes",
       [&] {
         const std::string bytes = testing_support::ReadFile(colony_);
         fs::remove(colony_);
         dir_.Write("army.txc", bytes);
       }},
      {"the record cut short", [&] { fs::resize_file(record, fs::file_size(record) - 3); }},
      {"the record removed", [&] { fs::remove(record); }},
      {"another file in its place", [&] { dir_.Write(record, "ColonyGlue glue record 9\n"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Glue(list);
    ASSERT_TRUE(fs::exists(record));
    EXPECT_TRUE(Follow(list, 8).recorded);
    c.spoil();
    const FollowedLine f = Follow(list, 8);
    EXPECT_EQ(f.fate, Fate::kSame);
    EXPECT_EQ(f.now, (Location{b_, 3}));
    EXPECT_FALSE(f.recorded);
    EXPECT_FALSE(f.then);
  }
}

// Lines as the count has them: a line shared by two modules (the first
// ends without a line break) is the second's; a module listed twice is
// followed at each place; lines ended by CR alone are lines.
TEST_F(FollowTest, LinesAreTheCountsLinesWhereverTheyLie) {
  const std::string half = dir_.Write("half.txm", "h1\r\nh2\r\nhalf");
  const std::string rest = dir_.Write("rest.txm", " rest\r\nr2\r\n");
  const std::string cr = dir_.Write("cr.txm", "x1\rx2\rx3\r");
  const std::vector<std::string> list = {half, rest, a_, cr, a_};
  Glue(list);
  // Lines added at the top of the first module.
  dir_.Write("half.txm", "new\r\nh1\r\nh2\r\nhalf");
  dir_.Write("cr.txm", "x0\rx1\rx2\rx3\r");
  const struct {
    std::int32_t line;
    Location now;
  } cases[] = {
      {3, {rest, 1}}, {4, {rest, 2}}, {5, {a_, 1}},  {10, {cr, 2}},
      {12, {cr, 4}},  {13, {a_, 1}},  {17, {a_, 5}},
  };
  for (const auto& c : cases) {
    for (bool known : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "line " << c.line << (known ? ", recorded" : ""));
      const FollowedLine f = Follow(list, c.line, known);
      EXPECT_EQ(f.fate, Fate::kSame);
      EXPECT_EQ(f.now, c.now);
    }
  }
}

// A module listed twice and changed since the glue: without the record
// the bytes read on from its first listing come to its second, one file,
// which Windows lets no one open twice at once, this program included.
TEST_F(FollowTest, AModuleListedTwiceAndChangedIsFollowedAtEachPlace) {
  const std::vector<std::string> list = {a_, b_, a_};
  Glue(list);
  Module("a", {"mended", "a1", "a2", "a3", "a4", "a5"});
  const struct {
    std::int32_t line;
    std::int64_t nowLine;
    Location now;
  } cases[] = {{1, 2, {a_, 2}}, {7, 8, {b_, 2}}, {12, 14, {a_, 3}}};
  for (const auto& c : cases) {
    for (bool known : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "line " << c.line << (known ? ", recorded" : ""));
      const FollowedLine f = Follow(list, c.line, known);
      EXPECT_EQ(f.fate, Fate::kSame);
      EXPECT_EQ(f.nowLine, c.nowLine);
      EXPECT_EQ(f.now, c.now);
    }
  }
}

// Without the record, once the bytes differ every module is read: one that
// cannot be is named, wherever it is in the list. With it, only the line's
// module and those before it are read.
TEST_F(FollowTest, AModuleThatCannotBeReadIsNamedOnceTheBytesDiffer) {
  const std::vector<std::string> list = {a_, b_, c_};
  Glue(list);
  Module("a", {"mended", "a1", "a2", "a3", "a4", "a5"});
  std::filesystem::remove(c_);
  EXPECT_EQ(Follow(list, 2).now, (Location{a_, 3}));
  FollowOptions whole;
  whole.useRecord = false;
  auto followed = FollowLine(colony_, list, 2, whole);
  ASSERT_FALSE(followed);
  EXPECT_EQ(followed.error().file, c_);
  EXPECT_EQ(followed.error().what, "Не удалось прочитать модуль");
  // While they agree up to the line, the modules after it are not opened.
  Module("a", Numbered("a", 1, 5));
  followed = FollowLine(colony_, list, 2, whole);
  ASSERT_TRUE(followed);
  EXPECT_EQ(followed->now, (Location{a_, 2}));
}

// The follow's stages, each handing on a plain value: the difference
// found between a colony and the modules, and the fate judged from it
// alone.
class FollowStagesTest : public ::testing::Test {
 protected:
  using Kind = detail::Difference::Kind;
  detail::Difference Find(const std::vector<std::string>& list, std::int32_t line,
                          bool recorded = false, FollowOptions options = {}) {
    auto opened = platform::File::OpenReadShared(colony_);
    EXPECT_TRUE(opened) << testing_support::RenderBytes(opened.error());
    if (!opened) return {};
    std::optional<GlueRecord> record;
    if (recorded) record = ReadRecord(colony_, *opened);
    EXPECT_EQ(record.has_value(), recorded);
    detail::ColonyReader reader(colony_, std::move(*opened));
    auto found = detail::FindDifference(reader, list, line, record ? &*record : nullptr, options);
    EXPECT_TRUE(found) << testing_support::RenderBytes(found.error());
    return found ? std::move(*found) : detail::Difference{};
  }
  static std::vector<std::string> Texts(const std::vector<std::string_view>& lines) {
    return {lines.begin(), lines.end()};
  }

  TempDir dir_;
  const std::string project_ = dir_.Path("p.txp");
  const std::string colony_ = GluedColonyPath(project_);
  const std::string a_ = dir_.Write("a.txm", "head\r\nA\r\nend\r\n");
  const std::string b_ = dir_.Write("b.txm", "head\r\nB\r\nend\r\n");
};

TEST_F(FollowStagesTest, TheDifferenceSaysWhatDiffersUpToTheLine) {
  ASSERT_TRUE(GlueList(project_, {a_, b_}));
  FollowOptions little;
  little.mostHeld = 4;  // fewer bytes than differ
  const struct Case {
    const char* name;
    const char* aNow;  // a.txm's text now
    bool swapped;      // listed b, a now
    bool recorded;
    std::int32_t line;
    FollowOptions options;
    Kind kind;
    std::int64_t crs;                             // walked through while the bytes agree
    std::vector<std::string> oldLines, newLines;  // kStretch
  } cases[] = {
      {"unchanged", nullptr, false, false, 5, {}, Kind::kNone, 5, {}, {}},
      {"past the end", nullptr, false, false, 7, {}, Kind::kEnded, 6, {}, {}},
      {"edited", "head\r\nX\r\nend\r\n", false, false, 3, {}, Kind::kStretch, 1, {"A\r"}, {"X\r"}},
      {"edited after the line",
       "head\r\nA\r\nend\r\nmore\r\n",
       false,
       false,
       2,
       {},
       Kind::kNone,
       2,
       {},
       {}},
      // (the common end begins after its first CR)
      {"a line added",
       "head\r\nnew\r\nA\r\nend\r\n",
       false,
       false,
       2,
       {},
       Kind::kStretch,
       1,
       {"A\r"},
       {"new\r", "\nA\r"}},
      {"swapped",
       nullptr,
       true,
       false,
       2,
       {},
       Kind::kStretch,
       1,
       {"A\r", "\nend\r", "\nhead\r", "\nB\r"},
       {"B\r", "\nend\r", "\nhead\r", "\nA\r"}},
      {"swapped, more than is held", nullptr, true, false, 2, little, Kind::kTooMuch, 1, {}, {}},
      {"swapped, recorded", nullptr, true, true, 2, {}, Kind::kPlaces, 1, {}, {}},
      {"edited, recorded", "head\r\nX\r\nend\r\n", false, true, 3, {}, Kind::kPlaces, 1, {}, {}},
      {"unchanged, recorded", nullptr, false, true, 5, {}, Kind::kNone, 5, {}, {}},
  };
  const std::string glued = testing_support::ReadFile(a_);
  for (const Case& c : cases) {
    dir_.Write("a.txm", c.aNow ? c.aNow : glued);
    const std::vector<std::string> list =
        c.swapped ? std::vector<std::string>{b_, a_} : std::vector<std::string>{a_, b_};
    const detail::Difference d = Find(list, c.line, c.recorded, c.options);
    EXPECT_EQ(d.kind, c.kind) << c.name;
    EXPECT_EQ(d.crs, c.crs) << c.name;
    if (c.kind == Kind::kNone) {
      EXPECT_EQ(d.module, c.line <= 3 ? 0u : 1u) << c.name;
      EXPECT_EQ(d.local, c.line <= 3 ? c.line : c.line - 3) << c.name;
    }
    if (c.kind != Kind::kStretch) continue;
    EXPECT_EQ(Texts(d.oldLines), c.oldLines) << c.name;
    EXPECT_EQ(Texts(d.newLines), c.newLines) << c.name;
    EXPECT_EQ(d.colonyLines, 6) << c.name;
    EXPECT_EQ(d.modulesLines, 6 + static_cast<std::int64_t>(c.newLines.size()) -
                                  static_cast<std::int64_t>(c.oldLines.size()))
        << c.name;
    EXPECT_EQ(d.match.size(), d.oldLines.size()) << c.name;
    EXPECT_EQ(d.newMatched.size(), d.newLines.size()) << c.name;
  }
}

TEST_F(FollowStagesTest, TheFateIsJudgedFromTheDifferenceAloneReadingNothing) {
  ASSERT_TRUE(GlueList(project_, {a_, b_}));
  dir_.Write("a.txm", "head\r\nX\r\nend\r\n");
  // Found, then judged against the same list under names no file has: the
  // judge reads nothing, so the answers name them as they stand.
  const std::vector<std::string> absent = {dir_.Path("gone/a.txm"), dir_.Path("gone/b.txm")};
  const struct Case {
    std::int32_t line;
    FollowedLine::Fate fate;
    std::int32_t nowLine;
    std::size_t module;
    std::int32_t local;
  } cases[] = {
      {1, FollowedLine::Fate::kSame, 1, 0, 1},       {2, FollowedLine::Fate::kEdited, 2, 0, 2},
      {3, FollowedLine::Fate::kSame, 3, 0, 3},       {5, FollowedLine::Fate::kSame, 5, 1, 2},
      {7, FollowedLine::Fate::kPastTheEnd, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const detail::Difference d = Find({a_, b_}, c.line);
    FollowedLine asked;
    asked.line = c.line;
    asked.colony = colony_;
    const FollowedLine f = detail::JudgeFate(d, absent, asked);
    EXPECT_EQ(f.fate, c.fate) << c.line;
    EXPECT_EQ(f.nowLine, c.nowLine) << c.line;
    if (c.fate == FollowedLine::Fate::kPastTheEnd) {
      EXPECT_EQ(f.colonyLines, 6) << c.line;
      continue;
    }
    EXPECT_EQ(f.now, (Location{absent[c.module], c.local})) << c.line;
    // The whole follow gives the same answer, in the files that are.
    auto whole = FollowLine(colony_, {a_, b_}, c.line);
    ASSERT_TRUE(whole) << c.line;
    EXPECT_EQ(whole->fate, f.fate) << c.line;
    EXPECT_EQ(whole->now, (Location{c.module ? b_ : a_, c.local})) << c.line;
  }
}

TEST(FollowReaders, EachReadsItsFilesThroughOneBufferInPiecesOfTheSizesAsked) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "one\r\ntwo\r\n"), e = dir.Write("e.txm", "");
  const std::string b =
      dir.Write("b.txm", std::string(platform::ChunkReader::kBufferBytes + 3, 'b'));
  // A module listed twice is read at each listing: one module is open at a
  // time (Windows shares a module's file with no one, this program too).
  const std::vector<std::string> list = {a, e, b, a};
  detail::ModuleReader modules(list);
  ASSERT_TRUE(modules.Open(0));
  std::vector<std::string> read(list.size());
  for (;;) {
    auto piece = modules.Next(4);
    ASSERT_TRUE(piece) << testing_support::RenderBytes(piece.error());
    if (piece->empty()) break;
    EXPECT_LE(piece->size(), 4u);
    read[modules.module()] += *piece;
  }
  EXPECT_EQ(modules.module(), list.size());
  for (std::size_t i = 0; i < list.size(); ++i)
    EXPECT_TRUE(read[i] == testing_support::ReadFile(list[i])) << i;
  auto size = modules.SizeOf(2);
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, platform::ChunkReader::kBufferBytes + 3);
  detail::Bytes rest;
  ASSERT_TRUE(modules.ReadRestAgain(0, 5, rest));
  ASSERT_TRUE(modules.ReadRestAgain(3, 9, rest));
  EXPECT_EQ(rest.view(), "two\r\n\n");
  const std::vector<std::string> none = {dir.Path("none.txm")};
  auto missing = detail::ModuleReader(none).Open(0);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().file, dir.Path("none.txm"));

  auto opened = platform::File::OpenReadShared(b);
  ASSERT_TRUE(opened);
  detail::ColonyReader colony(b, std::move(*opened));
  EXPECT_EQ(colony.Next(2), std::optional<std::string_view>("bb"));
  const auto whole = colony.Next(platform::ChunkReader::kBufferBytes + 100);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->size(), platform::ChunkReader::kBufferBytes);
  EXPECT_EQ(colony.Next(100), std::optional<std::string_view>("b"));
  EXPECT_EQ(colony.Next(100), std::optional<std::string_view>(""));
  EXPECT_EQ(colony.read(), colony.size());
  detail::Bytes tail;
  ASSERT_TRUE(colony.ReadRestAgain(platform::ChunkReader::kBufferBytes, tail));
  EXPECT_EQ(tail.view(), "bbb");
  EXPECT_FALSE(colony.failure());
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

TEST(ChangeWords, EachChangeNamesItsFile) {
  const Words words;
  using Kind = Change::Kind;
  EXPECT_EQ(words.Describe({Kind::kModuleChanged, "b.txm"}), "модуль b.txm изменён после склейки");
  EXPECT_EQ(words.Describe({Kind::kModuleAdded, "d.txm"}),
            "модуль d.txm добавлен в проект после склейки");
  EXPECT_EQ(words.Describe({Kind::kModuleRemoved, "c.txm"}),
            "модуль c.txm убран из проекта после склейки");
  EXPECT_EQ(words.Describe({Kind::kListEmptied, "a.txc"}),
            "колония a.txc склеена из других модулей");
}

}  // namespace
}  // namespace colony

namespace colony {
namespace {

// Colonies written as players write them: every module with the same
// header, begin and end, a line of its own between. The list changed
// since the glue in the ways players change it; every line of the colony
// looked up with the glue's record (inside its own module) and without it
// (through the whole colony, where a look-alike is never taken silently).
class LookAlikeTest : public ::testing::Test {
 protected:
  using Fate = FollowedLine::Fate;
  static std::string Text(const std::string& work, const char* end = "\r\n") {
    return std::string("// colony of the north") + end + "begin" + end + "  " + work + end + "end" +
           end;
  }
  std::string Module(const std::string& name, const std::string& text) {
    return dir_.Write(name + ".txm", text);
  }
  void Glue(const std::vector<std::string>& list) {
    auto glued = GlueList(project_, list);
    ASSERT_TRUE(glued) << testing_support::RenderBytes(glued.error());
  }
  FollowedLine Follow(const std::vector<std::string>& list, std::int32_t line, bool recorded,
                      FollowOptions options = {}) {
    options.useRecord = recorded;
    auto followed = FollowLine(colony_, list, line, options);
    EXPECT_TRUE(followed) << testing_support::RenderBytes(followed.error());
    return followed ? *followed : FollowedLine{};
  }
  // Silent: found the same and opened with no question.
  static bool Silent(const FollowedLine& f) { return f.fate == Fate::kSame && !f.lookAlike; }

  TempDir dir_;
  const std::string project_ = dir_.Path("north.txp");
  const std::string colony_ = GluedColonyPath(project_);
  const std::string a_ = Module("a", Text("gather food")), b_ = Module("b", Text("build walls")),
                    c_ = Module("c", Text("train guards"));
};

TEST_F(LookAlikeTest, AReorderedListOpensEveryLineInItsOwnModuleOrAsks) {
  const std::vector<std::string> glued = {a_, b_, c_};
  const struct {
    const char* what;
    std::vector<std::string> now;
  } lists[] = {
      {"b moved above a", {b_, a_, c_}},
      {"the list reversed", {c_, b_, a_}},
      {"c moved to the top", {c_, a_, b_}},
  };
  for (const auto& l : lists) {
    Glue(glued);
    for (std::int32_t line = 1; line <= 12; ++line) {
      SCOPED_TRACE(::testing::Message() << l.what << ", line " << line);
      const std::string& own = glued[static_cast<std::size_t>((line - 1) / 4)];
      const std::int32_t local = (line - 1) % 4 + 1;
      const FollowedLine recorded = Follow(l.now, line, true);
      EXPECT_EQ(recorded.fate, Fate::kSame);
      EXPECT_EQ(recorded.now, (Location{own, local}));
      EXPECT_FALSE(recorded.lookAlike);
      // No module changed: none is named as changed.
      if (recorded.change) {
        EXPECT_NE(recorded.change->kind, Change::Kind::kModuleChanged);
      }
      const FollowedLine whole = Follow(l.now, line, false);
      if (Silent(whole) && whole.now != (Location{own, local})) {
        // Only where the bytes up to the line are the same as they were:
        // the count's place.
        EXPECT_EQ(whole.nowLine, line) << "silently another module's line";
      }
      if (whole.change) {
        EXPECT_NE(whole.change->kind, Change::Kind::kModuleChanged);
      }
    }
  }
}

TEST_F(LookAlikeTest, AModuleListedTwiceKeepsItsLines) {
  Glue({a_, b_, a_, c_});
  const struct {
    const char* what;
    std::vector<std::string> now;
    std::int32_t line;
    std::optional<Location> at;
  } cases[] = {
      // One listing removed: the lines of either are a's lines still.
      {"the second listing removed", {a_, b_, c_}, 11, Location{a_, 3}},
      {"the first listing removed", {b_, a_, c_}, 3, Location{a_, 3}},
      // Listed twice and moved: each listing to its own place.
      {"both moved to the end", {b_, c_, a_, a_}, 9, Location{a_, 1}},
      {"both moved to the end, the second", {b_, c_, a_, a_}, 12, Location{a_, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FollowedLine f = Follow(c.now, c.line, true);
    EXPECT_EQ(f.fate, Fate::kSame);
    EXPECT_EQ(f.now, c.at);
  }
  // The second listing's line, with both still listed, at the second.
  const FollowedLine f = Follow({b_, c_, a_, a_}, 11, true);
  EXPECT_EQ(f.nowLine, 15);
}

TEST_F(LookAlikeTest, AModuleRemovedOrEmptiedIsNamedAndOthersAreNot) {
  const std::string d = Module("d", Text("scout"));
  const Words words;
  Glue({a_, b_, c_, d});
  // c removed: its lines are nowhere, and it is named.
  FollowedLine f = Follow({a_, b_, d}, 10, true);
  EXPECT_EQ(f.fate, Fate::kGone);
  EXPECT_EQ(words.NotFound(f), "Строка 10 не найдена: она была строкой 2 модуля " + c_ +
                                   ", а этого модуля больше нет в проекте");
  // d's lines moved up: c named as removed.
  f = Follow({a_, b_, d}, 14, true);
  EXPECT_EQ(f.now, (Location{d, 2}));
  EXPECT_EQ(f.change, (Change{Change::Kind::kModuleRemoved, c_}));
  // c emptied: c named, not d.
  Module("c", "");
  f = Follow({a_, b_, c_, d}, 14, true);
  EXPECT_EQ(f.now, (Location{d, 2}));
  EXPECT_EQ(f.change, (Change{Change::Kind::kModuleChanged, c_}));
  // Without the record: no module is named, as none is known; d's header
  // and begin, paired with c's by their place, are asked about.
  f = Follow({a_, b_, c_, d}, 15, false);
  EXPECT_EQ(f.now, (Location{d, 3}));
  EXPECT_EQ(f.change, (Change{Change::Kind::kModulesChanged, ""}));
  EXPECT_EQ(words.Moved(f), "строка 15 колонии сдвинулась на строку 11 (" + d +
                                ":3): модули изменены после склейки");
  f = Follow({a_, b_, c_, d}, 14, false);
  EXPECT_FALSE(Silent(f) && f.now != (Location{d, 2}));
}

TEST_F(LookAlikeTest, ARenamedModuleIsFollowedIntoItsNewName) {
  Glue({a_, b_, c_});
  const std::string renamed = Module("b-walls", Text("build walls"));
  std::filesystem::remove(b_);
  const FollowedLine f = Follow({a_, renamed, c_}, 7, true);
  EXPECT_EQ(f.fate, Fate::kSame);
  EXPECT_EQ(f.now, (Location{renamed, 3}));
  EXPECT_EQ(f.renamedFrom, b_);
  EXPECT_EQ(Words().Moved(f), "строка 7 колонии (при склейке " + b_ + ":3) теперь " + renamed +
                                  ":3: модуль " + b_ + " теперь называется " + renamed);
  // Its folder moved: found by its name first.
  std::filesystem::create_directory(dir_.Path("moved"));
#ifdef _WIN32
  const std::string moved = dir_.Write("moved\\b.txm", Text("build walls"));
#else
  const std::string moved = dir_.Write("moved/b.txm", Text("build walls"));
#endif
  const FollowedLine m = Follow({a_, moved, c_}, 7, true);
  EXPECT_EQ(m.now, (Location{moved, 3}));
  EXPECT_EQ(m.renamedFrom, b_);
  // Another text under the new name: not taken for it.
  Module("b-walls", "// colony of the north\r\nstart\r\n  dig a moat\r\nstop\r\n");
  EXPECT_EQ(Follow({a_, renamed, c_}, 7, true).fate, Fate::kGone);
}

// Line ends an editor changed since the glue: the lines are followed as
// the editor shows them, and the answer says what the game will see.
TEST_F(LookAlikeTest, LineEndsChangedSinceTheGlueAreNamedWithWhatTheGameSees) {
  Glue({a_, b_, c_});
  Module("b", Text("build walls", "\n"));
  FollowedLine f = Follow({a_, b_, c_}, 7, true);
  EXPECT_EQ(f.fate, Fate::kSame);
  EXPECT_EQ(f.now, (Location{b_, 3}));
  ASSERT_TRUE(f.lineEnds);
  EXPECT_EQ(*f.lineEnds,
            (FollowedLine::LineEnds{b_, FollowedLine::Ends::kCr, FollowedLine::Ends::kLf, false}));
  EXPECT_EQ(
      Words().LineEnds(f, false),
      "в модуле " + b_ +
          " после склейки сменились концы строк: были Windows (CR LF), стали Unix (LF) — игра "
          "не увидит в нём строк, его текст сольётся со следующим модулем");
  // A line of c, after b: found, and b named as the change that moved it.
  f = Follow({a_, b_, c_}, 11, true);
  EXPECT_EQ(f.now, (Location{c_, 3}));
  EXPECT_EQ(f.change, (Change{Change::Kind::kModuleChanged, b_}));
  EXPECT_FALSE(f.lineEnds);
  // The last line's end lost: its own line looked up.
  Module("b", Text("build walls").substr(0, Text("build walls").size() - 2));
  f = Follow({a_, b_, c_}, 8, true);
  ASSERT_TRUE(f.lineEnds);
  EXPECT_TRUE(f.lineEnds->lastLineOpen);
}

// Too much changed to compare, or more than may be held: the line is not
// said edited, but where the count puts it, with the doubt.
TEST_F(LookAlikeTest, ALineNeverComparedIsNotCalledEdited) {
  std::string rows, shuffled;
  for (int i = 0; i < 1500; ++i) rows += i % 3 ? "| x |\r\n" : "| o |\r\n";
  for (int i = 0; i < 1500; ++i) shuffled += i % 2 ? "| x |\r\n" : "| o |\r\n";
  const std::string table = Module("table", rows);
  Glue({a_, table});
  Module("table", shuffled);
  for (bool recorded : {true, false}) {
    SCOPED_TRACE(recorded);
    const FollowedLine f = Follow({a_, table}, 4 + 700, recorded);
    EXPECT_NE(f.fate, Fate::kEdited);
    EXPECT_NE(f.fate, Fate::kDeleted);
    if (f.fate == Fate::kNotFollowed) {
      EXPECT_TRUE(f.now);
      EXPECT_NE(Words().Doubt(f, false).find("не удалось проследить"), std::string::npos);
    }
  }
  // Past what may be held: not followed, counted.
  Module("table", rows + "| new |\r\n");
  Module("a", Text("gather more food"));
  FollowOptions small;
  small.mostHeld = 1024;
  const FollowedLine f = Follow({a_, table}, 200, false, small);
  EXPECT_EQ(f.fate, Fate::kNotFollowed);
  EXPECT_EQ(f.now, (Location{table, 196}));
  EXPECT_EQ(Words().Doubt(f, false),
            "строку 200 колонии не удалось проследить после склейки: по счёту строк это строка 196 "
            "модуля " +
                table);
}

}  // namespace
}  // namespace colony
