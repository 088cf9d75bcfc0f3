#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "colony/gluer.h"
#include "platform/encoding.h"
#include "project/project_state.h"
#include "session/session.h"
#include "error_text.h"
#include "fake_desktop.h"
#include "project_bytes.h"
#include "temp_dir.h"

namespace session {
namespace {

using game::FakeClock;
using game::FakeDesktop;
using platform::ProcessId;
using testing_support::ReadFile;
using testing_support::TempDir;

// Starts each game as a process of the fake desktop, numbered 100, 200, ...,
// and records what it was handed; or refuses, naming the game.
class FakeLauncher : public Launcher {
 public:
  explicit FakeLauncher(FakeDesktop& desktop) : desktop_(desktop) {}
  platform::Result<std::unique_ptr<platform::Process>> Launch(
      platform::WindowId owner, const std::string& gamePath, const std::string& colonyPath,
      const std::string& opponentPath) override {
    owners.push_back(owner);
    starts.push_back(gamePath + " " + colonyPath + " " + opponentPath + " [" +
                     ReadFile(colonyPath) + "]");
    if (refuse) return platform::Error{"Не удалось запустить игру", gamePath, "нет такого файла"};
    return desktop_.Start(static_cast<ProcessId>(100 * starts.size()));
  }
  std::vector<std::string> starts;         // what each start was handed, the colony's bytes then
  std::vector<platform::WindowId> owners;  // on whose behalf each was started
  bool refuse = false;

 private:
  FakeDesktop& desktop_;
};

// Records what the session asks of its ticker; or refuses to start.
class FakeTicker : public Ticker {
 public:
  bool Start(std::chrono::milliseconds interval) override {
    calls.push_back("start " + std::to_string(interval.count()));
    return !refuse;
  }
  void Stop() override { calls.push_back("stop"); }
  std::vector<std::string> calls;
  bool refuse = false;
};

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() { session_.SetProjectPath(dir_.Path("p.txp")); }
  std::vector<std::string> Modules() {
    return {dir_.Write("a.txm", a_), dir_.Write("b.txm", "b1\r\nb2\r\n")};
  }
  std::string Colony() const { return dir_.Path("p.txc"); }

  TempDir dir_;
  std::string a_ = "a1\r\na2\r\n";
  FakeDesktop desktop_;
  FakeLauncher launcher_{desktop_};
  FakeTicker ticker_;
  Session session_;
  GameRunner games_{session_, desktop_, launcher_, ticker_};
  // On behalf of a window of the fake desktop's numbering.
  static constexpr platform::WindowId kOwner = 77;
  GameStart start_{"game.exe", "e.col", kOwner};
  // Clean modules: nothing to ask before the start.
  StartAnyway unasked_ = [](const colony::GluedList&) {
    ADD_FAILURE() << "asked to start anyway";
    return true;
  };
};

// The player's loop three times: mend a module, glue and run while the
// older games stay open. Each press glues the modules as they are now,
// hands the game that colony, and shows its own game's window, never an
// older one; the ticker is started with the first watch, left on its
// schedule by a press before the last window came, and stopped when no
// watch waits, round after round.
TEST_F(SessionTest, EachRoundGluesTheModulesAsTheyAreAndShowsItsOwnGame) {
  desktop_.windows = {{1, "Garnovex by hand", 5}};
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    a_ = "a1 round " + std::to_string(round) + "\r\na2\r\n";
    const std::vector<std::string> modules = Modules();
    desktop_.events.clear();
    ticker_.calls.clear();
    ASSERT_EQ(games_.GlueAndRun(modules, start_, unasked_).value().watch, Watch::kWatched);
    EXPECT_EQ(launcher_.starts.back(), "game.exe " + Colony() + " e.col [" + a_ + "b1\r\nb2\r\n]");
    EXPECT_EQ(ticker_.calls, std::vector<std::string>{"start 100"});
    games_.Tick();  // its window is not there yet
    EXPECT_EQ(ticker_.calls, std::vector<std::string>{"start 100"});
    const ProcessId game = static_cast<ProcessId>(100 * launcher_.starts.size());
    if (round == 3) {
      // Pressed again before the window came: both are watched for, on the
      // ticker's schedule as it stands.
      ASSERT_EQ(games_.GlueAndRun(modules, start_, unasked_).value().watch, Watch::kWatched);
      EXPECT_EQ(games_.GamesWatched(), 2u);
      EXPECT_EQ(ticker_.calls, std::vector<std::string>{"start 100"});
      desktop_.windows.push_back({game + 2, "Garnovex", game + 100});
    }
    desktop_.windows.push_back({game + 1, "Garnovex", game});
    games_.Tick();
    EXPECT_EQ(ticker_.calls, (std::vector<std::string>{"start 100", "stop"}));
    std::vector<std::string> shown = {"F2 " + std::to_string(game + 1),
                                      "max " + std::to_string(game + 1)};
    // The later game's window, though first in the system's order, goes
    // to the later game.
    if (round == 3)
      shown.insert(shown.end(),
                   {"F2 " + std::to_string(game + 2), "max " + std::to_string(game + 2)});
    EXPECT_EQ(desktop_.events, shown);
    EXPECT_EQ(games_.GamesWatched(), 0u);
  }
  // Every game on behalf of the window that pressed.
  EXPECT_EQ(launcher_.owners, std::vector<platform::WindowId>(launcher_.starts.size(), kOwner));
}

TEST_F(SessionTest, NothingStartsWithoutAColonyAndNothingIsWatchedWithoutAGame) {
  // A module gone: the glue fails, the game is not started.
  const std::vector<std::string> missing = {dir_.Path("gone.txm")};
  ASSERT_FALSE(games_.GlueAndRun(missing, start_, unasked_));
  EXPECT_TRUE(launcher_.starts.empty());
  // The game cannot start: nothing is watched, the error is the launcher's.
  launcher_.refuse = true;
  const auto refused = games_.GlueAndRun(Modules(), start_, unasked_);
  ASSERT_FALSE(refused);
  EXPECT_EQ(testing_support::RenderBytes(refused.error()),
            "Не удалось запустить игру game.exe: нет такого файла");
  EXPECT_EQ(games_.GamesWatched(), 0u);
  EXPECT_TRUE(ticker_.calls.empty());
  // The next press, mended, starts and watches as the first would.
  launcher_.refuse = false;
  EXPECT_EQ(games_.GlueAndRun(Modules(), start_, unasked_).value().watch, Watch::kWatched);
  EXPECT_EQ(games_.GamesWatched(), 1u);
  // The front end goes: the ticker is stopped and the watch dropped.
  EXPECT_EQ(games_.StopWatching().size(), 1u);
  EXPECT_EQ(games_.GamesWatched(), 0u);
  EXPECT_EQ(ticker_.calls, (std::vector<std::string>{"start 100", "stop"}));
}

// A ticker that cannot be started: the game runs on, unwatched, and the
// front end is told; the press after, with a ticker, watches as the first
// would, pass after pass.
TEST_F(SessionTest, AGameIsLeftUnwatchedWhenTheTickerCannotStart) {
  for (int pass = 1; pass <= 3; ++pass) {
    SCOPED_TRACE(pass);
    ticker_.calls.clear();
    ticker_.refuse = true;
    const Running refused = games_.GlueAndRun(Modules(), start_, unasked_).value();
    ASSERT_EQ(refused.watch, Watch::kNoTicker);
    EXPECT_EQ(launcher_.starts.size(), 2u * pass - 1);
    // Started hidden and unwatched, before its window came: the player is
    // told.
    const auto started = static_cast<ProcessId>(100 * launcher_.starts.size());
    ASSERT_EQ(refused.left.size(), 1u);
    EXPECT_EQ(refused.left[0].hidden, std::vector<ProcessId>{started});
    EXPECT_NE(HiddenWords(refused.left[0]).find("(процесс " + std::to_string(started) + ")"),
              std::string::npos);
    EXPECT_EQ(games_.GamesWatched(), 0u);
    EXPECT_EQ(ticker_.calls, std::vector<std::string>{"start 100"});  // never stopped
    ticker_.refuse = false;
    ASSERT_EQ(games_.GlueAndRun(Modules(), start_, unasked_).value().watch, Watch::kWatched);
    EXPECT_EQ(games_.GamesWatched(), 1u);
    const auto game = static_cast<ProcessId>(100 * launcher_.starts.size());
    desktop_.windows.push_back({static_cast<platform::WindowId>(pass), "Garnovex", game});
    games_.Tick();
    EXPECT_EQ(games_.GamesWatched(), 0u);
    EXPECT_EQ(ticker_.calls, (std::vector<std::string>{"start 100", "start 100", "stop"}));
  }
}

// The window's answers to the table of a player's evening: modules
// A, B and C of five lines glued, then changed; each line followed to where
// it is, opened at once when found unchanged, asked about when the line
// itself changed, told when it is nowhere.
TEST_F(SessionTest, TheLineTheGameMeantIsOpenedWhereItIsNow) {
  TempDir dir;
  auto module = [&](const char* name, std::vector<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return dir.Write(name, text);
  };
  auto five = [](const std::string& name) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 5; ++i) lines.push_back(name + std::to_string(i));
    return lines;
  };
  const std::string a = dir.Path("A.txm"), b = dir.Path("B.txm"), cm = dir.Path("C.txm"),
                    d = dir.Path("D.txm");
  using Act = LineAnswer::Act;
  const struct {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> list;
    std::int32_t line;
    Act act;
    std::optional<colony::Location> place;
    std::string words;  // the question, or the error box's text
  } cases[] = {
      {"two lines added at the top of B",
       [&] {
         module("B.txm", {"x1", "x2", "b1", "b2", "b3", "b4", "b5"});
       },
       {a, b, cm},
       8,
       Act::kOpen,
       colony::Location{b, 5},
       ""},
      {"the first line of A deleted",
       [&] {
         module("A.txm", {"a2", "a3", "a4", "a5"});
       },
       {a, b, cm},
       12,
       Act::kOpen,
       colony::Location{cm, 2},
       ""},
      {"the list reordered to B, A, C",
       [] {},
       {b, a, cm},
       2,
       Act::kOpen,
       colony::Location{a, 2},
       ""},
      {"module D added in front",
       [&] { module("D.txm", five("d")); },
       {d, a, b, cm},
       3,
       Act::kOpen,
       colony::Location{a, 3},
       ""},
      {"C removed from the list",
       [] {},
       {a, b},
       12,
       Act::kNotFound,
       std::nullopt,
       "Строка 12 не найдена: она была строкой 2 модуля " + cm +
           ", а этого модуля больше нет в проекте"},
      {"a same-length edit in C, a line past the end",
       [&] {
         module("C.txm", {"c1", "c2", "cX", "c4", "c5"});
       },
       {a, b, cm},
       16,
       Act::kNotFound,
       std::nullopt,
       "Строка 16 не найдена: в колонии 15 строк"},
      {"A shortened, a line after it",
       [&] {
         module("A.txm", {"a1", "a2", "a3"});
       },
       {a, b, cm},
       8,
       Act::kOpen,
       colony::Location{b, 3},
       ""},
      {"the line itself edited",
       [&] {
         module("B.txm", {"b1", "b2", "bee", "b4", "b5"});
       },
       {a, b, cm},
       8,
       Act::kAskThenOpen,
       colony::Location{b, 3},
       "Строка 8 колонии (при склейке " + b +
           ":3) изменена после склейки: теперь это строка 3 "
           "модуля " +
           b + ".\n\nОткрыть модуль всё равно?"},
      {"the line deleted",
       [&] {
         module("B.txm", {"b1", "b2", "b4", "b5"});
       },
       {a, b, cm},
       8,
       Act::kAskThenOpen,
       colony::Location{b, 3},
       "Строка 8 колонии (при склейке " + b + ":3) удалена после склейки из модуля " + b +
           ": следующая за ней теперь его строка 3.\n\nОткрыть модуль всё равно?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDesktop desktop;
    FakeLauncher launcher(desktop);
    FakeTicker ticker;
    Session session;
    GameRunner games(session, desktop, launcher, ticker);
    session.SetProjectPath(dir.Path("army.txp"));
    for (const char* name : {"A", "B", "C"}) {
      std::string lower(1, static_cast<char>(name[0] - 'A' + 'a'));
      module((std::string(name) + ".txm").c_str(), five(lower));
    }
    ASSERT_TRUE(games.GlueAndRun(std::vector<std::string>{a, b, cm}, GameStart{"game.exe", "e.col"},
                                 [](const colony::GluedList&) {
                                   ADD_FAILURE() << "asked to start anyway";
                                   return true;
                                 }));
    c.change();
    const LineAnswer answer = session.FindLine(c.line, c.list);
    EXPECT_EQ(answer.act, c.act);
    if (c.place) {
      EXPECT_EQ(answer.Place(), *c.place);
    }
    if (c.act == Act::kAskThenOpen) {
      EXPECT_EQ(answer.Question(), c.words);
    } else if (c.act == Act::kNotFound) {
      EXPECT_EQ(answer.NotFound(), c.words);
    }
  }
}

// The line lookup over the loop: the answer follows the modules and the
// glue, pass after pass, and its words are the ones the front ends show.
TEST_F(SessionTest, ALineIsOpenedAskedAboutOrToldAsTheModulesAndTheGlueStand) {
  const std::string a = dir_.Path("a.txm");
  using Act = LineAnswer::Act;
  EXPECT_EQ(session_.FindLine(0, Modules()).act, Act::kNoLine);
  EXPECT_EQ(session_.FindLine(-3, Modules()).act, Act::kNoLine);
  // Never glued: nothing to follow the line in; the modules count it, and
  // the window asks, saying why.
  LineAnswer unglued = session_.FindLine(3, Modules());
  ASSERT_EQ(unglued.act, Act::kAskThenOpen);
  EXPECT_EQ(unglued.Place(), (colony::Location{dir_.Path("b.txm"), 1}));
  EXPECT_EQ(
      unglued.Question(),
      "Колонии " + Colony() + " нет, номер строки мог устареть.\n\nОткрыть модуль всё равно?");
  EXPECT_EQ(unglued.Doubt(), "колонии " + Colony() + " нет, номер строки мог устареть");
  for (int pass = 1; pass <= 3; ++pass) {
    SCOPED_TRACE(pass);
    a_ = "a1\r\na2\r\n";
    ASSERT_TRUE(session_.Glue(Modules()));
    const LineAnswer fresh = session_.FindLine(2, Modules());
    EXPECT_EQ(fresh.act, Act::kOpen);
    EXPECT_EQ(fresh.Place(), (colony::Location{a, 2}));
    EXPECT_FALSE(fresh.followed.Moved());
    // Mended after the glue, a line added before it: it moved, and is
    // opened where it went, with no question.
    a_ = "a1\r\nnew " + std::to_string(pass) + "\r\na2\r\n";
    const LineAnswer mended = session_.FindLine(2, Modules());
    EXPECT_EQ(mended.act, Act::kOpen);
    EXPECT_EQ(mended.Place(), (colony::Location{a, 3}));
    EXPECT_EQ(mended.Moved(), "строка 2 колонии (при склейке " + a +
                                  ":2) сдвинулась на строку 3 (" + a + ":3): модуль " + a +
                                  " изменён после склейки");
    const LineAnswer beyond = session_.FindLine(99, Modules());
    EXPECT_EQ(beyond.act, Act::kNotFound);
    // The glue's record counts the colony's lines: past them is past its end,
    // whatever changed in the modules since.
    EXPECT_EQ(beyond.NotFound(), "Строка 99 не найдена: в колонии 4 строки");
  }
  ASSERT_TRUE(session_.Glue(Modules()));
  EXPECT_EQ(session_.FindLine(99, Modules()).NotFound(), "Строка 99 не найдена: в колонии 5 строк");
  // A module that cannot be read before the line: said as it failed.
  const LineAnswer failed = session_.FindLine(2, {dir_.Path("gone.txm")});
  EXPECT_EQ(failed.act, Act::kFailed);
  ASSERT_TRUE(failed.error);
  EXPECT_NE(testing_support::RenderBytes(*failed.error).find(dir_.Path("gone.txm")),
            std::string::npos);
}

// Saved under a new name after the glue: the game ran the colony glued
// before, which the session still knows; the lookup follows the line in
// it and says which colony that is. Another project opened: its own colony.
TEST_F(SessionTest, AfterSaveAsTheColonyGluedBeforeIsFollowedAndNamed) {
  const std::string a = dir_.Path("a.txm");
  ASSERT_TRUE(session_.Glue(Modules()));
  const project::ProjectData state{{480, 326, 0, 0}, "e.col", "g.exe", "Far.lnk", Modules()};
  const std::string renamed = dir_.Path("renamed.txp");
  ASSERT_TRUE(session_.SaveAs(state, [&] { return std::optional(renamed); }));
  ASSERT_EQ(session_.ProjectName(), renamed);
  LineAnswer answer = session_.FindLine(2, Modules());
  EXPECT_EQ(answer.act, LineAnswer::Act::kAskThenOpen);
  EXPECT_EQ(answer.Place(), (colony::Location{a, 2}));
  EXPECT_EQ(answer.followed.colony, Colony());
  EXPECT_EQ(answer.Question(),
            "Строка взята из колонии " + Colony() +
                ", склеенной до сохранения проекта под новым именем.\n\nОткрыть модуль?");
  // A doubt of its own comes first.
  a_ = "a1\r\nA2\r\n";
  answer = session_.FindLine(2, Modules());
  EXPECT_EQ(answer.followed.fate, colony::FollowedLine::Fate::kEdited);
  EXPECT_EQ(answer.Doubt(), "строка 2 колонии (при склейке " + a +
                                ":2) изменена после склейки: теперь это строка 2 "
                                "модуля " +
                                a + "; строка взята из колонии " + Colony() +
                                ", склеенной до сохранения проекта под новым именем");
  // The window asks it in sentences, each with its capital.
  EXPECT_EQ(answer.Question(), "Строка 2 колонии (при склейке " + a +
                                   ":2) изменена после склейки: теперь это строка 2 "
                                   "модуля " +
                                   a + ". Строка взята из колонии " + Colony() +
                                   ", склеенной до сохранения проекта под новым именем.\n\n"
                                   "Открыть модуль всё равно?");
  // Glued under the new name: that colony, and no word of the earlier one.
  ASSERT_TRUE(session_.Glue(Modules()));
  answer = session_.FindLine(2, Modules());
  EXPECT_EQ(answer.act, LineAnswer::Act::kOpen);
  EXPECT_EQ(answer.followed.colony, dir_.Path("renamed.txc"));
  // Another project opened: the colony glued for this one counts no more.
  testing_support::ProjectBytes bytes;
  bytes.modules = {a};
  ASSERT_TRUE(session_.Open(dir_.Write("other.txp", bytes.Encode())));
  answer = session_.FindLine(2, Modules());
  EXPECT_EQ(answer.followed.fate, colony::FollowedLine::Fate::kNoColony);
  EXPECT_EQ(answer.followed.colony, dir_.Path("other.txc"));
}

// colony run: one game, waited for on the clock, its own watch alone, the
// ticker never asked; the colony handed by its full path.
TEST_F(SessionTest, RunWaitsForItsOwnGameOnTheClock) {
  FakeClock clock;
  const GameStart start = start_;
  desktop_.windows = {{1, "Garnovex", 100}};  // the game's window is up at the first beat
  const auto ran = session_.GlueRunAndWait(desktop_, launcher_, Modules(), start,
                                           std::chrono::seconds(60), clock, unasked_);
  ASSERT_TRUE(ran);
  EXPECT_EQ(ran->colony, Colony());
  EXPECT_EQ(ran->watched.end, game::Watched::End::kShown);
  EXPECT_EQ(ran->watched.window, 1u);
  EXPECT_EQ(launcher_.starts.size(), 1u);
  EXPECT_EQ(launcher_.owners, std::vector<platform::WindowId>{kOwner});
  // No window within the wait.
  const auto ranOut = session_.GlueRunAndWait(desktop_, launcher_, Modules(), start,
                                              std::chrono::seconds(1), clock, unasked_);
  ASSERT_TRUE(ranOut);
  EXPECT_EQ(ranOut->watched.end, game::Watched::End::kWaitRanOut);
  // Its game runs on hidden, named as the project names it.
  ASSERT_TRUE(ranOut->watched.left);
  EXPECT_EQ(HiddenWords(*ranOut->watched.left),
            "Игра game.exe (процесс 200) всё ещё работает скрыто: её окно не найдено. Завершите "
            "её в диспетчере задач: пока она работает, колония может быть занята");
  EXPECT_EQ(games_.GamesWatched(), 0u);
  EXPECT_TRUE(ticker_.calls.empty());
}

// The window closed while games are watched for: each game with a hidden
// window of its own has it shown, and only a game with none is told, in
// the order they were started; a game whose window was found is left
// alone.
TEST_F(SessionTest, ClosingShowsTheHiddenGamesAndTellsOfThoseWithNoWindow) {
  start_.game = "C:\\Игры\\Velmoran.exe";
  ASSERT_EQ(games_.GlueAndRun(Modules(), start_, unasked_).value().watch,
            Watch::kWatched);  // 100
  ASSERT_EQ(games_.GlueAndRun(Modules(), start_, unasked_).value().watch,
            Watch::kWatched);  // 200
  desktop_.Start(201, 200);    // a game that hands over: its child has no window either
  ASSERT_EQ(games_.GlueAndRun(Modules(), start_, unasked_).value().watch,
            Watch::kWatched);  // 300
  ASSERT_EQ(games_.GlueAndRun(Modules(), start_, unasked_).value().watch,
            Watch::kWatched);  // 400
  desktop_.windows = {{3, "Velmoran crash", 300, true}, {4, "Garnovex", 400}};
  games_.Tick();
  desktop_.windows.push_back({5, "Velmoran", 400, true});
  desktop_.events.clear();
  ticker_.calls.clear();

  const std::vector<LeftGame> left = games_.StopWatching();
  EXPECT_EQ(ticker_.calls, std::vector<std::string>{"stop"});
  EXPECT_EQ(desktop_.events, std::vector<std::string>{"show 3"});
  std::vector<std::string> words;
  for (const LeftGame& game : left) words.push_back(HiddenWords(game));
  // The path as the project holds it, in code page 1251 on a Russian
  // system, told in UTF-8.
  const std::string game = platform::AnsiToUtf8(start_.game);
  EXPECT_EQ(words,
            (std::vector<std::string>{
                "Игра " + game +
                    " (процесс 100) всё ещё работает скрыто: её окно не найдено. Завершите её в "
                    "диспетчере задач: пока она работает, колония может быть занята",
                "Игра " + game +
                    " (процессы 200, 201) всё ещё работает скрыто: её окно не найдено. Завершите "
                    "эти процессы в диспетчере задач: пока они работают, колония может быть занята",
                ""}));
  EXPECT_EQ(games_.GamesWatched(), 0u);
  EXPECT_TRUE(games_.StopWatching().empty());
}

// Modules the game will read otherwise than written: the front end is
// handed the glue before the start and decides; no starts nothing and
// watches nothing, the colony glued all the same.
TEST_F(SessionTest, WhatTheGlueFoundIsHandedOverBeforeTheGameStarts) {
  const std::vector<std::string> modules = {dir_.Write("a.txm", "a1\na2\n"),
                                            dir_.Write("b.txm", "b1\r\n")};
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    std::vector<std::string> handed;
    const auto ran = games_.GlueAndRun(modules, start_, [&](const colony::GluedList& glued) {
      handed = glued.FoundWords();
      // Glued before the question.
      EXPECT_EQ(ReadFile(Colony()), "a1\na2\nb1\r\n");
      EXPECT_TRUE(launcher_.starts.empty());
      return yes;
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(handed, colony::ModuleWords(modules[0], colony::LookAt("a1\na2\n"), false));
    EXPECT_EQ(ran->watch, yes ? Watch::kWatched : Watch::kNotStarted);
    EXPECT_EQ(launcher_.starts.size(), yes ? 1u : 0u);
    EXPECT_EQ(games_.GamesWatched(), yes ? 1u : 0u);
  }
  // colony run: the same hand-over, before the wait.
  FakeClock clock;
  desktop_.windows = {{1, "Garnovex", 200}};
  int asked = 0;
  const auto ran =
      session_.GlueRunAndWait(desktop_, launcher_, modules, start_, std::chrono::seconds(60), clock,
                              [&](const colony::GluedList&) {
                                ++asked;
                                return true;
                              });
  ASSERT_TRUE(ran);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(ran->watched.end, game::Watched::End::kShown);
  const auto declined =
      session_.GlueRunAndWait(desktop_, launcher_, modules, start_, std::chrono::seconds(60), clock,
                              [](const colony::GluedList&) { return false; });
  ASSERT_TRUE(declined);
  EXPECT_EQ(declined->colony, "");
  EXPECT_EQ(launcher_.starts.size(), 2u);
}

// The window's question names a few modules and counts the rest.
TEST_F(SessionTest, TheQuestionNamesAFewModulesAndCountsTheRest) {
  colony::GluedList glued;
  const colony::ModuleLook lf = colony::LookAt("x\n");
  const colony::ModuleLook clean = colony::LookAt("x\r\n");
  glued.modules = {"1.txm", "2.txm", "3.txm", "4.txm", "5.txm", "6.txm"};
  glued.looks = {lf, clean, lf, lf, lf, lf};
  const std::string said = colony::ModuleWords("1.txm", lf, false)[0];
  const std::string question = StartAnywayQuestion(glued);
  EXPECT_TRUE(question.starts_with("Игра прочтёт модули не так, как они написаны:\n\n" + said +
                                   "\n\nМодуль 3.txm: "))
      << question;
  EXPECT_NE(question.find("Модуль 4.txm: "), std::string::npos);
  EXPECT_EQ(question.find("Модуль 5.txm"), std::string::npos);
  EXPECT_EQ(question.find("Модуль 2.txm"), std::string::npos);
  EXPECT_TRUE(question.ends_with(
      "\n\nИ ещё модулей с тем, чего игра не ждёт: 2.\n\nВсё равно запустить игру?"))
      << question;
  glued.looks = {clean, clean, clean, clean, clean, lf};
  EXPECT_EQ(StartAnywayQuestion(glued), "Игра прочтёт модули не так, как они написаны:\n\n" +
                                            colony::ModuleWords("6.txm", lf, true)[0] +
                                            "\n\nВсё равно запустить игру?");
}

// A project named relative to the current folder: the game is handed the
// colony by a path that holds wherever the game goes to run.
TEST_F(SessionTest, TheGameIsHandedTheColonyByItsFullPath) {
  const std::vector<std::string> modules = Modules();
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir_.Path(""));
  session_.SetProjectPath("p.txp");
  FakeClock clock;
  desktop_.windows = {{1, "Garnovex", 100}};
  const auto ran = session_.GlueRunAndWait(desktop_, launcher_, modules, start_,
                                           std::chrono::seconds(60), clock, unasked_);
  std::filesystem::current_path(before);
  ASSERT_TRUE(ran);
  EXPECT_NE(ran->colony, "p.txc");
  EXPECT_TRUE(ran->colony.ends_with("p.txc")) << ran->colony;
  EXPECT_EQ(ReadFile(ran->colony), a_ + "b1\r\nb2\r\n");
}

// A colony whose full path the code page cannot hold (its folder named in
// letters outside it) is glued, but the game is not handed a path it could
// not open: nothing is started nor watched, and the words say why; in the
// window's glue and run and in colony run alike.
TEST_F(SessionTest, AColonyWhoseFullPathTheCodePageCannotHoldIsGluedAndNothingStarts) {
#ifndef _WIN32
  GTEST_SKIP() << "a path outside the ANSI code page is a Windows matter";
#else
  const std::vector<std::string> modules = Modules();
  // Japanese: letters neither code page 1251 nor 1252 holds.
  const std::filesystem::path folder =
      std::filesystem::path(platform::AnsiToWide(dir_.Path(""))) / L"\u65E5\u672C";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  session_.SetProjectPath("p.txp");
  FakeClock clock;
  const struct {
    const char* what;
    std::function<std::optional<platform::Error>()> press;
  } fronts[] = {
      {"the window's glue and run",
       [&]() -> std::optional<platform::Error> {
         auto run = games_.GlueAndRun(modules, start_, unasked_);
         if (run) return std::nullopt;
         return run.error();
       }},
      {"colony run",
       [&]() -> std::optional<platform::Error> {
         auto ran = session_.GlueRunAndWait(desktop_, launcher_, modules, start_,
                                            std::chrono::seconds(60), clock, unasked_);
         if (ran) return std::nullopt;
         return ran.error();
       }},
  };
  std::vector<std::string> said, glued;
  for (const auto& front : fronts) {
    std::filesystem::remove(folder / L"p.txc");
    const std::optional<platform::Error> refused = front.press();
    said.push_back(refused ? testing_support::RenderBytes(*refused) : front.what);
    glued.push_back(ReadFile("p.txc"));
  }
  std::filesystem::current_path(before);
  const std::string words =
      "Нельзя передать путь p.txc: его полный путь не записать в кодовой странице системы";
  EXPECT_EQ(said, (std::vector<std::string>{words, words}));
  const std::string colony = a_ + "b1\r\nb2\r\n";
  EXPECT_EQ(glued, (std::vector<std::string>{colony, colony}));
  EXPECT_TRUE(launcher_.starts.empty());
  EXPECT_EQ(games_.GamesWatched(), 0u);
  EXPECT_TRUE(ticker_.calls.empty());
#endif
}

// The project file is the one opened or saved last; before any, the
// caption is the default title and Save asks for a name (a session of its
// own, which nothing that starts a program is given: the fixture's has
// been given p.txp).
TEST_F(SessionTest, TheProjectFileIsTheOneOpenedOrSavedLast) {
  TempDir dir;
  Session session;
  EXPECT_FALSE(session.ProjectPath());
  EXPECT_EQ(session.ProjectName(), project::kDefaultTitle);
  const std::string bad = dir.Write("bad.txp", "not a project");
  EXPECT_FALSE(session.Open(bad));
  EXPECT_EQ(session.ProjectName(), project::kDefaultTitle);
  const std::string saved = dir.Path("saved.txp");
  int asked = 0;
  auto ask = [&]() -> std::optional<std::string> {
    ++asked;
    return saved;
  };
  const project::ProjectData state{{480, 326, 0, 0}, "e.col", "g.exe", "Far.lnk", {"m.txm"}};
  ASSERT_TRUE(session.Save(state, ask));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(session.ProjectName(), saved);
  ASSERT_TRUE(session.Save(state, ask));  // saved where it is
  EXPECT_EQ(asked, 1);
  testing_support::ProjectBytes bytes;
  bytes.opponent = "x.col";
  const std::string other = dir.Write("other.txp", bytes.Encode());
  const auto opened = session.Open(other);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->opponent, "x.col");
  EXPECT_EQ(session.ProjectPath(), other);
  EXPECT_EQ(ReadFile(saved).empty(), false);
}

}  // namespace
}  // namespace session

namespace session {
namespace {

// The module to open holds what the game reads otherwise than written:
// the window's question says it after the doubt; a clean module, nothing.
TEST_F(SessionTest, TheModuleToOpenIsSaidAsTheGameWillReadIt) {
  a_ = "a1\r\na2\r\na3\r\n";
  ASSERT_TRUE(session_.Glue(Modules()));
  const std::string a = dir_.Path("a.txm");
  EXPECT_TRUE(session_.FindLine(2, Modules()).moduleWords.empty());
  // Saved again by an editor "UTF-8 with BOM", a line edited.
  a_ = "\xEF\xBB\xBF"
       "a1\r\nmended\r\na3\r\n";
  const LineAnswer answer = session_.FindLine(2, Modules());
  EXPECT_EQ(answer.act, LineAnswer::Act::kAskThenOpen);
  ASSERT_EQ(answer.moduleWords.size(), 1u);
  EXPECT_TRUE(answer.moduleWords[0].starts_with("Модуль " + a + ": в начале метка UTF-8"))
      << answer.moduleWords[0];
  EXPECT_TRUE(answer.Question().ends_with(".\n\n" + answer.moduleWords[0] +
                                          "\n\nОткрыть модуль всё равно?"))
      << answer.Question();
}

}  // namespace
}  // namespace session
