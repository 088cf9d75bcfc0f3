#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/watcher.h"
#include "fake_desktop.h"

namespace game {
namespace {

// How each watch ended, in the order they ended: "<its name> <the window
// shown>", or "<its name> none" for a game that ended without one.
struct Recorder {
  std::vector<std::string> ends;
  // The end of the watch of that name, for Watcher::Start.
  auto Record(const char* name) {
    return [this, name](std::optional<WindowId> window) {
      ends.push_back(std::string(name) + (window ? " " + std::to_string(*window) : " none"));
    };
  }
};

TEST(IsGameTitle, MatchesTheExactPrefixOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"Garnovex", true},
      {"Garnovex 3.1 - battle", true},
      {"GarnovexX", true},
      {"garnovex", false},
      {"GARNOVEX arena", false},
      {"Garnove", false},
      {"", false},
      {" Garnovex", false},
      {"The Garnovex", false},
  };
  for (const auto& [title, match] : cases) EXPECT_EQ(IsGameTitle(title), match) << title;
}

TEST(WindowsNow, ListsEveryTopLevelWindow) {
  FakeDesktop d;
  d.windows = {{1, "Far", 10}, {2, std::nullopt, 11}, {3, "Garnovex", 12}};
  EXPECT_EQ(WindowsNow(d), (std::vector<WindowId>{1, 2, 3}));
}

// The player's loop: glue and run, read the error while that game stays
// open, glue and run again. Each press's game gets F2 and is maximised,
// never an older one, however many are open.
TEST(Watcher, EachPressShowsTheGameItStartedWhileTheOlderOnesStayOpen) {
  FakeDesktop d;
  Watcher w;
  EXPECT_FALSE(w.polling());
  d.windows = {{1, "Far", 5}, {2, "Garnovex by hand", 6}};  // a game not started by us
  for (ProcessId game = 100; game <= 300; game += 100) {
    SCOPED_TRACE(game);
    d.events.clear();
    const WindowId window = game + 1;
    EXPECT_EQ(w.Start(d.Start(game), WindowsNow(d)), TimerChange::kStart);
    EXPECT_EQ(w.Tick(d), TimerChange::kNone);  // not yet there
    EXPECT_TRUE(d.events.empty());
    // The new game's window comes last in the system's order, after every
    // older game's.
    d.windows.push_back({window, "Garnovex", game});
    EXPECT_EQ(w.Tick(d), TimerChange::kStop);
    EXPECT_EQ(d.events, (std::vector<std::string>{"F2 " + std::to_string(window),
                                                  "max " + std::to_string(window)}));
    EXPECT_FALSE(w.polling());
  }
}

TEST(Watcher, OfSeveralWindowsTheFirstOfTheGamesOwnIsTaken) {
  FakeDesktop d;
  Watcher w;
  w.Start(d.Start(100), WindowsNow(d));
  d.windows = {{1, "Garnovex other", 7},
               {2, "Setup", 100},
               {3, std::nullopt, 100},
               {4, "Garnovex main", 100},
               {5, "Garnovex second", 100}};
  EXPECT_EQ(w.Tick(d), TimerChange::kStop);
  EXPECT_EQ(d.events, (std::vector<std::string>{"F2 4", "max 4"}));
}

TEST(Watcher, APressBeforeTheLastGamesWindowCameWatchesForBothGames) {
  // Whichever window comes first, each game gets its own F2, once.
  for (const bool secondFirst : {false, true}) {
    SCOPED_TRACE(secondFirst ? "second game's window first" : "first game's window first");
    FakeDesktop d;
    Watcher w;
    EXPECT_EQ(w.Start(d.Start(100), WindowsNow(d)), TimerChange::kStart);
    EXPECT_EQ(w.Tick(d), TimerChange::kNone);
    EXPECT_EQ(w.Start(d.Start(200), WindowsNow(d)), TimerChange::kNone);  // schedule kept
    EXPECT_EQ(w.waiting(), 2u);
    const FakeDesktop::Window first{11, "Garnovex", 100}, second{22, "Garnovex", 200};
    d.windows.push_back(secondFirst ? second : first);
    EXPECT_EQ(w.Tick(d), TimerChange::kNone);
    const std::string one = secondFirst ? "22" : "11", other = secondFirst ? "11" : "22";
    EXPECT_EQ(d.events, (std::vector<std::string>{"F2 " + one, "max " + one}));
    EXPECT_EQ(w.waiting(), 1u);
    d.windows.push_back(secondFirst ? first : second);
    EXPECT_EQ(w.Tick(d), TimerChange::kStop);
    EXPECT_EQ(d.events,
              (std::vector<std::string>{"F2 " + one, "max " + one, "F2 " + other, "max " + other}));
  }
}

TEST(Watcher, ALaunchersWindowIsTheOneOfTheProcessItStarted) {
  struct Case {
    const char* name;
    bool launcherEndsFirst;  // before its child opens the window
  };
  for (const Case& c : {Case{"the launcher stays", false}, Case{"the launcher ends", true}}) {
    SCOPED_TRACE(c.name);
    FakeDesktop d;
    Watcher w;
    // An older game stays open; a second press comes before the launched
    // game's window, and that second game is slow.
    d.windows = {{1, "Garnovex old", 50}};
    w.Start(d.Start(100), WindowsNow(d));
    d.Start(101, 100);
    w.Start(d.Start(200), WindowsNow(d));
    EXPECT_EQ(w.Tick(d), TimerChange::kNone);
    if (c.launcherEndsFirst) {
      d.End(100);
      EXPECT_EQ(w.Tick(d), TimerChange::kNone);  // the child is taken over
      EXPECT_EQ(w.waiting(), 2u);
    }
    d.windows.push_back({7, "Garnovex launched", 101});
    EXPECT_EQ(w.Tick(d), TimerChange::kNone);
    EXPECT_EQ(d.events, (std::vector<std::string>{"F2 7", "max 7"}));
    d.windows.push_back({8, "Garnovex", 200});
    EXPECT_EQ(w.Tick(d), TimerChange::kStop);
    EXPECT_EQ(d.events, (std::vector<std::string>{"F2 7", "max 7", "F2 8", "max 8"}));
  }
}

TEST(Watcher, AWindowLeftToAProcessTheGameDidNotStartIsANewOneOfNoOtherGame) {
  FakeDesktop d;
  Watcher w;
  // Already there: an old game's window, and one a later game would open.
  d.windows = {{1, "Garnovex old", 50}};
  w.Start(d.Start(100), WindowsNow(d));
  // The launcher asks a program already running (70) to open the window;
  // meanwhile a second press starts a game of its own.
  w.Start(d.Start(200), WindowsNow(d));
  d.windows.push_back({3, "Garnovex", 200});  // the second game's: not the first's
  d.windows.push_back({4, "Garnovex", 70});
  EXPECT_EQ(w.Tick(d), TimerChange::kStop);
  EXPECT_EQ(d.events, (std::vector<std::string>{"F2 4", "max 4", "F2 3", "max 3"}));

  // A window shown already is no later game's, nor another of its process.
  d.events.clear();
  w.Start(d.Start(300), WindowsNow(d));
  d.windows.push_back({5, "Garnovex dialog", 70});
  EXPECT_EQ(w.Tick(d), TimerChange::kNone);
  d.windows.push_back({6, "Garnovex", 300});
  EXPECT_EQ(w.Tick(d), TimerChange::kStop);
  EXPECT_EQ(d.events, (std::vector<std::string>{"F2 6", "max 6"}));
}

TEST(Watcher, AGameThatEndsWithoutAWindowDropsItsWatchAlone) {
  FakeDesktop d;
  Watcher w;
  Recorder done;
  w.Start(d.Start(100), WindowsNow(d), done.Record("first"));
  w.Start(d.Start(200), WindowsNow(d), done.Record("second"));
  // A launcher whose child ends without a window too.
  w.Start(d.Start(300), WindowsNow(d), done.Record("launcher"));
  d.Start(301, 300);
  EXPECT_EQ(w.Tick(d), TimerChange::kNone);
  d.End(100);
  d.End(300);
  EXPECT_EQ(w.Tick(d), TimerChange::kNone);
  EXPECT_EQ(done.ends, (std::vector<std::string>{"first none"}));
  d.End(301);
  EXPECT_EQ(w.Tick(d), TimerChange::kNone);
  EXPECT_EQ(done.ends, (std::vector<std::string>{"first none", "launcher none"}));
  EXPECT_EQ(w.waiting(), 1u);
  d.windows.push_back({9, "Garnovex", 200});
  EXPECT_EQ(w.Tick(d), TimerChange::kStop);
  EXPECT_EQ(done.ends, (std::vector<std::string>{"first none", "launcher none", "second 9"}));
  EXPECT_TRUE(d.events.size() == 2u);

  // A start the shell handed to a running program has no process: it waits
  // for a new window, however long.
  w.Start(nullptr, WindowsNow(d), done.Record("no process"));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(w.Tick(d), TimerChange::kNone);
  d.windows.push_back({12, "Garnovex", 70});
  EXPECT_EQ(w.Tick(d), TimerChange::kStop);
  EXPECT_EQ(done.ends.back(), "no process 12");
}

TEST(Watcher, TheTimerStartsWithTheFirstWatchAndStopsWithTheLast) {
  FakeDesktop d;
  Watcher w;
  EXPECT_EQ(w.Tick(d), TimerChange::kStop);  // a tick queued before: nothing to do
  EXPECT_EQ(d.walks, 0);
  EXPECT_EQ(w.Start(d.Start(100), WindowsNow(d)), TimerChange::kStart);
  EXPECT_EQ(w.Start(d.Start(200), WindowsNow(d)), TimerChange::kNone);
  EXPECT_EQ(w.Tick(d), TimerChange::kNone);
  EXPECT_EQ(w.Start(d.Start(300), WindowsNow(d)), TimerChange::kNone);
  d.End(200);
  d.windows.push_back({1, "Garnovex", 100});
  EXPECT_EQ(w.Tick(d), TimerChange::kNone);  // 300 still waits
  d.windows.push_back({3, "Garnovex", 300});
  EXPECT_EQ(w.Tick(d), TimerChange::kStop);
  EXPECT_FALSE(w.polling());
  const int walks = d.walks;
  EXPECT_EQ(w.Tick(d), TimerChange::kStop);
  EXPECT_EQ(d.walks, walks);
  // Stopped from outside, every watch is forgotten.
  EXPECT_EQ(w.Start(d.Start(400), WindowsNow(d)), TimerChange::kStart);
  w.Stop(d);
  EXPECT_FALSE(w.polling());
  EXPECT_EQ(w.Start(d.Start(500), WindowsNow(d)), TimerChange::kStart);
}

// A watch dropped before it found its window (the window closed, the
// timer refused, run's wait ran out): every hidden window of its game's
// processes that still run is shown, else those processes are named; a
// watch that found its window, or whose game ended, leaves all as it is.
TEST(Watcher, ADroppedWatchShowsItsGamesHiddenWindowsOrNamesItsProcesses) {
  struct Case {
    const char* what;
    std::function<void(FakeDesktop&, Watcher&)> before;  // the starts and ticks
    std::vector<std::string> shown;                      // what Stop did
    std::vector<std::string> left;                       // what it tells
  };
  const Case cases[] = {
      {"its window under another title",
       [](FakeDesktop& d, Watcher& w) {
         w.Start(d.Start(100), WindowsNow(d), {}, "game.exe");
         w.Tick(d);
         d.windows.push_back({7, "Velmoran 2", 100, true});
         w.Tick(d);
       },
       {"show 7"},
       {"game.exe: shown 7"}},
      {"every hidden window of its own, none of another program's, none shown already",
       [](FakeDesktop& d, Watcher& w) {
         d.windows = {{1, "Report", 5, true}};
         w.Start(d.Start(100), WindowsNow(d), {}, "game.exe");
         d.windows.push_back({7, "Crash", 100, true});
         d.windows.push_back({8, "Tool", 100, false});
         d.windows.push_back({9, "Velmoran", 100, true});
         w.Tick(d);
       },
       {"show 7", "show 9"},
       {"game.exe: shown 7 9"}},
      {"no window yet",
       [](FakeDesktop& d, Watcher& w) {
         w.Start(d.Start(100), WindowsNow(d), {}, "game.exe");
         w.Tick(d);
       },
       {},
       {"game.exe: hidden 100"}},
      {"not ticked yet",
       [](FakeDesktop& d, Watcher& w) { w.Start(d.Start(100), WindowsNow(d), {}, "game.exe"); },
       {},
       {"game.exe: hidden 100"}},
      {"the game a launcher that ended started",
       [](FakeDesktop& d, Watcher& w) {
         w.Start(d.Start(100), WindowsNow(d), {}, "launcher.exe");
         d.Start(101, 100);
         w.Tick(d);
         d.End(100);
         d.windows.push_back({7, "Velmoran 2", 101, true});
         w.Tick(d);
       },
       {"show 7"},
       {"launcher.exe: shown 7"}},
      {"a launcher waiting for its game, neither with a window",
       [](FakeDesktop& d, Watcher& w) {
         w.Start(d.Start(100), WindowsNow(d), {}, "launcher.exe");
         d.Start(101, 100);
         w.Tick(d);
       },
       {},
       {"launcher.exe: hidden 100 101"}},
      {"a game that ended before the tick saw it",
       [](FakeDesktop& d, Watcher& w) {
         w.Start(d.Start(100), WindowsNow(d), {}, "game.exe");
         w.Tick(d);
         d.End(100);
       },
       {},
       {}},
      {"a game that found its window keeps its hidden ones",
       [](FakeDesktop& d, Watcher& w) {
         w.Start(d.Start(100), WindowsNow(d), {}, "game.exe");
         d.windows = {{7, "Other", 100, true}, {8, "Garnovex", 100}};
         w.Tick(d);
         d.events.clear();
       },
       {},
       {}},
      {"a start with no process",
       [](FakeDesktop& d, Watcher& w) {
         d.Start(100);
         w.Start(nullptr, WindowsNow(d), {}, "game.exe");
         d.windows = {{7, "Other", 100, true}};
         w.Tick(d);
       },
       {},
       {}},
      {"two games, in the order started",
       [](FakeDesktop& d, Watcher& w) {
         w.Start(d.Start(100), WindowsNow(d), {}, "first.exe");
         w.Start(d.Start(200), WindowsNow(d), {}, "second.exe");
         d.windows = {{7, "Other", 200, true}};
         w.Tick(d);
       },
       {"show 7"},
       {"first.exe: hidden 100", "second.exe: shown 7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDesktop d;
    Watcher w;
    c.before(d, w);
    ASSERT_TRUE(d.events.empty());
    std::vector<std::string> told;
    for (const Watcher::Left& left : w.Stop(d)) {
      std::string line = left.name + ":";
      if (!left.shown.empty()) line += " shown";
      for (WindowId window : left.shown) line += " " + std::to_string(window);
      if (!left.hidden.empty()) line += " hidden";
      for (ProcessId process : left.hidden) line += " " + std::to_string(process);
      told.push_back(line);
    }
    EXPECT_EQ(d.events, c.shown);
    EXPECT_EQ(told, c.left);
    EXPECT_FALSE(w.polling());
    for (const std::string& event : c.shown) {
      const WindowId window = std::stoul(event.substr(5));
      EXPECT_FALSE(d.Hidden(window)) << window;
    }
    // Dropped once: a second stop finds nothing to do.
    d.events.clear();
    EXPECT_TRUE(w.Stop(d).empty());
    EXPECT_TRUE(d.events.empty());
  }
}

// Ten games waiting for their windows, each through a launcher still
// running: every tick looks at the processes once, and each process is
// opened once, when it is found.
TEST(Watcher, OneSnapshotOfTheProcessesATickServesEveryWatch) {
  FakeDesktop d;
  Watcher w;
  for (ProcessId game = 100; game <= 1000; game += 100) {
    w.Start(d.Start(game), WindowsNow(d));
    d.Start(game + 1, game);
  }
  for (int tick = 1; tick <= 5; ++tick) {
    EXPECT_EQ(w.Tick(d), TimerChange::kNone);
    EXPECT_EQ(d.snapshots, tick);
  }
  EXPECT_EQ(d.opens, 10);
  EXPECT_EQ(w.waiting(), 10u);
}

// A launcher may start the game through a process that lives only between
// two ticks: the game's parent is never seen, yet its window is this
// game's, and an older game stays as it is.
TEST(Watcher, AGameWhoseLauncherChainEndedUnseenIsShown) {
  struct Case {
    const char* name;
    std::function<void(FakeDesktop&)> chain;  // the game's start, after the press of 100
    ProcessId game;
  };
  const Case cases[] = {
      {"a launcher that hands over to a second one",
       [](FakeDesktop& d) {
         d.Start(101, 100);
         d.Start(102, 101);
         d.End(101);
         d.End(100);
       },
       102},
      {"the second launcher ends between the snapshot and its look",
       [](FakeDesktop& d) {
         d.Start(101, 100);
         d.Start(102, 101);
         d.End(100);
         d.onOpen = [&d](ProcessId id) {
           if (id == 101) d.End(101);
         };
       },
       102},
      {"cmd /c start: its console outlives it, start ends unseen",
       [](FakeDesktop& d) {
         d.Start(101, 100);  // the console
         d.Start(102, 100);  // start
         d.Start(103, 102);
         d.End(102);
         d.End(100);
       },
       103},
      {"the same with the console gone too",
       [](FakeDesktop& d) {
         d.Start(101, 100);
         d.Start(102, 100);
         d.Start(103, 102);
         d.End(102);
         d.End(100);
         d.End(101);
       },
       103},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDesktop d;
    Watcher w;
    d.Start(50);
    d.windows = {{1, "Garnovex old", 50}};
    std::optional<WindowId> shown;
    w.Start(d.Start(100), WindowsNow(d), [&](std::optional<WindowId> window) { shown = window; });
    c.chain(d);
    for (int tick = 0; tick < 3; ++tick) EXPECT_EQ(w.Tick(d), TimerChange::kNone);
    d.windows.push_back({9, "Garnovex", c.game});
    EXPECT_EQ(w.Tick(d), TimerChange::kStop);
    EXPECT_EQ(shown, std::optional<WindowId>(9));
    EXPECT_EQ(d.events, (std::vector<std::string>{"F2 9", "max 9"}));
  }
}

// What is taken over when a game's chain has ended must be a process that
// may be its game: a process begun before the game, a child of a process
// that runs, or a game shown already is none, and the watch is dropped.
TEST(Watcher, AProcessThatCannotBeTheGameIsNeverTakenOver) {
  struct Case {
    const char* name;
    std::function<void(FakeDesktop&, Watcher&)> other;  // before the press of 100
    std::function<void(FakeDesktop&, Watcher&)> after;  // after it, before 100 ends
  };
  const Case cases[] = {
      {"begun before the game, its parent gone",
       [](FakeDesktop& d, Watcher&) {
         d.Start(60);
         d.Start(61, 60);
         d.End(60);
         d.windows.push_back({61, "Garnovex", 61});
       },
       [](FakeDesktop&, Watcher&) {}},
      {"begun after it by a program that runs", [](FakeDesktop& d, Watcher&) { d.Start(60); },
       [](FakeDesktop& d, Watcher&) { d.Start(61, 60); }},
      {"a later game shown already, its launcher ended", [](FakeDesktop&, Watcher&) {},
       [](FakeDesktop& d, Watcher& w) {
         w.Start(d.Start(200), WindowsNow(d));
         d.Start(201, 200);
         EXPECT_EQ(w.Tick(d), TimerChange::kNone);
         d.End(200);
         d.windows.push_back({21, "Garnovex", 201});
         EXPECT_EQ(w.Tick(d), TimerChange::kNone);  // shown; 100 waits
         EXPECT_EQ(d.events, (std::vector<std::string>{"F2 21", "max 21"}));
         d.events.clear();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDesktop d;
    Watcher w;
    c.other(d, w);
    std::vector<std::optional<WindowId>> done;
    w.Start(d.Start(100), WindowsNow(d),
            [&](std::optional<WindowId> window) { done.push_back(window); });
    c.after(d, w);
    d.End(100);
    EXPECT_EQ(w.Tick(d), TimerChange::kStop);
    EXPECT_EQ(done, (std::vector<std::optional<WindowId>>{std::nullopt}));
    EXPECT_TRUE(d.events.empty());
  }
}

// The second game's parent ended unseen and its window comes first: the
// first watch takes it (a new window of no other watch's game), and the
// second watch, once its own chain has ended, takes over the first game,
// begun before the second press, whether its parent ended unseen too or its
// launcher still runs.
TEST(Watcher, GamesWhoseWindowsAreTakenCrosswiseAreEachShownOnce) {
  for (const bool launcherRuns : {false, true}) {
    SCOPED_TRACE(launcherRuns ? "the first game's launcher runs" : "its parent ended unseen");
    FakeDesktop d;
    Watcher w;
    Recorder done;
    w.Start(d.Start(100), WindowsNow(d), done.Record("first"));
    if (launcherRuns) {
      d.Start(103, 100);
    } else {
      d.Start(101, 100);  // a console that stays a while
      d.Start(102, 100);
      d.Start(103, 102);
      d.End(102);
    }
    w.Start(d.Start(200), WindowsNow(d), done.Record("second"));
    d.Start(201, 200);
    d.Start(202, 200);
    d.Start(203, 202);
    d.End(202);
    EXPECT_EQ(w.Tick(d), TimerChange::kNone);
    d.windows.push_back({23, "Garnovex", 203});
    EXPECT_EQ(w.Tick(d), TimerChange::kNone);
    EXPECT_EQ(done.ends, (std::vector<std::string>{"first 23"}));
    for (ProcessId ending : {101, 200, 201}) d.End(ending);
    if (!launcherRuns) d.End(100);
    EXPECT_EQ(w.Tick(d), TimerChange::kNone);
    EXPECT_EQ(w.waiting(), 1u) << "the second watch waits for the first game";
    d.windows.push_back({13, "Garnovex", 103});
    EXPECT_EQ(w.Tick(d), TimerChange::kStop);
    EXPECT_EQ(done.ends, (std::vector<std::string>{"first 23", "second 13"}));
    EXPECT_EQ(d.events, (std::vector<std::string>{"F2 23", "max 23", "F2 13", "max 13"}));
  }
}

// The player presses six times in quick succession; each game starts
// through a chain of short-lived processes, and the ticks fall anywhere
// between the steps of the six chains. Whatever the order, every game's
// window gets F2 and is maximised exactly once and no watch is dropped.
TEST(Watcher, FastPressesThroughShortLivedLaunchersShowEachGameOnce) {
  struct Step {
    enum Kind { kPress, kStart, kEnd, kWindow } kind;
    ProcessId id;
    ProcessId parent = 0;
  };
  // The steps of game k's chain, in their order; ids k*10 + n.
  using Chain = std::vector<Step> (*)(ProcessId);
  const std::pair<const char*, Chain> chains[] = {
      {"a launcher that starts a second one",
       [](ProcessId k) {
         const ProcessId l = k * 10, m = l + 1, g = l + 2;
         return std::vector<Step>{{Step::kPress, l},    {Step::kStart, m, l}, {Step::kEnd, l},
                                  {Step::kStart, g, m}, {Step::kEnd, m},      {Step::kWindow, g}};
       }},
      {"cmd /c start",
       [](ProcessId k) {
         const ProcessId c = k * 10, h = c + 1, s = c + 2, g = c + 3;
         return std::vector<Step>{{Step::kPress, c},    {Step::kStart, h, c}, {Step::kStart, s, c},
                                  {Step::kStart, g, s}, {Step::kEnd, s},      {Step::kEnd, c},
                                  {Step::kEnd, h},      {Step::kWindow, g}};
       }},
  };
  constexpr ProcessId kGames = 6;
  for (const auto& [name, chain] : chains) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
      SCOPED_TRACE(testing::Message() << name << ", seed " << seed);
      std::minstd_rand random(seed);
      std::vector<std::vector<Step>> left;
      for (ProcessId k = 1; k <= kGames; ++k) left.push_back(chain(k));
      // Presses come in order; the other steps of the chains interleave.
      std::size_t pressed = 0;
      FakeDesktop d;
      Watcher w;
      std::vector<std::optional<WindowId>> done;
      std::vector<std::size_t> next(kGames, 0);
      for (;;) {
        std::vector<std::size_t> ready;
        for (std::size_t k = 0; k < kGames; ++k) {
          if (next[k] == left[k].size()) continue;
          if (left[k][next[k]].kind == Step::kPress && k != pressed) continue;
          ready.push_back(k);
        }
        if (ready.empty()) break;
        const std::size_t k = ready[random() % ready.size()];
        const Step step = left[k][next[k]++];
        switch (step.kind) {
          case Step::kPress:
            w.Start(d.Start(step.id), WindowsNow(d),
                    [&](std::optional<WindowId> window) { done.push_back(window); });
            ++pressed;
            break;
          case Step::kStart: d.Start(step.id, step.parent); break;
          case Step::kEnd: d.End(step.id); break;
          case Step::kWindow: d.windows.push_back({step.id, "Garnovex", step.id}); break;
        }
        if (random() % 3 == 0) w.Tick(d);
      }
      for (int tick = 0; tick < 3 && w.polling(); ++tick) w.Tick(d);
      EXPECT_FALSE(w.polling());
      std::map<std::string, int> seen;
      for (const std::string& event : d.events) ++seen[event];
      for (const FakeDesktop::Window& window : d.windows) {
        EXPECT_EQ(seen["F2 " + std::to_string(window.id)], 1) << window.id;
        EXPECT_EQ(seen["max " + std::to_string(window.id)], 1) << window.id;
      }
      EXPECT_EQ(d.events.size(), 2 * kGames);
      EXPECT_EQ(std::count(done.begin(), done.end(), std::nullopt), 0) << "a watch was dropped";
      if (HasFailure()) return;
    }
  }
}

using std::chrono::milliseconds;

// A game started just now: its window comes up at a given search (never,
// at 0), and every search takes a given time.
class StartingGame : public FakeDesktop {
 public:
  StartingGame(FakeClock& clock, milliseconds searchTakes, int appearsOnWalk)
      : clock_(clock), searchTakes_(searchTakes), appearsOnWalk_(appearsOnWalk) {}
  void EnumTopLevel(const std::function<bool(WindowId)>& visit) override {
    if (walks + 1 == appearsOnWalk_) windows.push_back({9, "Garnovex", 100});
    FakeDesktop::EnumTopLevel(visit);
    clock_.now += searchTakes_;
  }

 private:
  FakeClock& clock_;
  milliseconds searchTakes_;
  int appearsOnWalk_;
};

TEST(WatchFor, PollsEveryIntervalOnAFixedScheduleUntilFoundOrTheWaitRunsOut) {
  struct Case {
    const char* name;
    milliseconds wait, searchTakes;
    int appearsOnWalk;  // 0: never
    int walks;
    bool found;
    milliseconds endsAt;
  };
  const Case cases[] = {
      {"found at the third beat", milliseconds(1000), milliseconds(0), 3, 3, true,
       milliseconds(300)},
      {"found at the last beat of the wait", milliseconds(1000), milliseconds(0), 10, 10, true,
       milliseconds(1000)},
      {"one beat too late", milliseconds(1000), milliseconds(0), 11, 10, false, milliseconds(1000)},
      {"never, a minute", milliseconds(60000), milliseconds(0), 0, 600, false, milliseconds(60000)},
      {"zero waits past any minute", milliseconds(0), milliseconds(0), 5000, 5000, true,
       milliseconds(500000)},
      // Beats at 100, 400, 700 and 1000 ms: the ones missed while searching
      // are dropped, and the schedule stays on multiples of the interval;
      // then the last look for the game's hidden windows.
      {"slow searches, never", milliseconds(1000), milliseconds(250), 0, 4, false,
       milliseconds(1500)},
      {"slow searches, found", milliseconds(1000), milliseconds(250), 3, 3, true,
       milliseconds(950)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    StartingGame desktop(clock, c.searchTakes, c.appearsOnWalk);
    Watcher watcher;
    const Watched watched =
        WatchFor(watcher, desktop, desktop.Start(100), {}, clock.now, c.wait, clock);
    EXPECT_EQ(watched.end, c.found ? Watched::End::kShown : Watched::End::kWaitRanOut);
    EXPECT_EQ(watched.window, c.found ? 9u : platform::kNoWindow);
    // A wait that runs out looks once more, for the game's hidden windows.
    EXPECT_EQ(desktop.walks, c.walks + (c.found ? 0 : 1));
    EXPECT_EQ(clock.Since(clock.now), c.endsAt);
    EXPECT_EQ(desktop.events,
              c.found ? (std::vector<std::string>{"F2 9", "max 9"}) : std::vector<std::string>{});
    EXPECT_FALSE(watcher.polling());
    ASSERT_EQ(clock.sleeps.size(), static_cast<std::size_t>(c.walks));
    for (std::size_t i = 0; i < clock.sleeps.size(); ++i) {
      EXPECT_EQ(clock.sleeps[i] % kWatcherInterval, milliseconds(0)) << clock.sleeps[i].count();
      if (i > 0) {
        EXPECT_GT(clock.sleeps[i], clock.sleeps[i - 1]);
      }
    }
    EXPECT_EQ(clock.sleeps.front(), kWatcherInterval);
  }
}

TEST(WatchFor, AWindowThereAlreadyIsTakenAtTheFirstBeatNotBefore) {
  FakeClock clock;
  FakeDesktop desktop;
  auto game = desktop.Start(100);
  desktop.windows = {{1, "Far", 5}, {3, "Garnovex old", 50}, {4, "Garnovex", 100}};
  Watcher watcher;
  const Watched watched =
      WatchFor(watcher, desktop, std::move(game), {1, 3}, clock.now, milliseconds(0), clock);
  EXPECT_EQ(watched.end, Watched::End::kShown);
  EXPECT_EQ(watched.window, 4u);
  EXPECT_EQ(clock.sleeps, (std::vector<milliseconds>{kWatcherInterval}));
  EXPECT_EQ(desktop.events, (std::vector<std::string>{"F2 4", "max 4"}));
}

// A game that ends without its window ends the wait at the next beat, even
// a wait that never runs out.
class EndingGame : public FakeDesktop {
 public:
  void EnumTopLevel(const std::function<bool(WindowId)>& visit) override {
    if (walks == 2) End(100);
    FakeDesktop::EnumTopLevel(visit);
  }
};

TEST(WatchFor, AGameThatEndsWithoutAWindowEndsTheWait) {
  FakeClock clock;
  EndingGame desktop;
  desktop.windows = {{3, "Garnovex old", 50}};
  Watcher watcher;
  const Watched watched =
      WatchFor(watcher, desktop, desktop.Start(100), {3}, clock.now, milliseconds(0), clock);
  EXPECT_EQ(watched.end, Watched::End::kGameEnded);
  EXPECT_EQ(clock.Since(clock.now),
            milliseconds(400));  // ended at the third walk, seen at the fourth
  EXPECT_TRUE(desktop.events.empty());
  EXPECT_FALSE(watcher.polling());
}

// The wait bounds the whole: it counts from the start of the command, and
// a window found is waited for until its game has answered.
TEST(WatchFor, AShownWindowIsWaitedForUntilItsGameAnswersWithinTheWait) {
  struct Case {
    const char* name;
    milliseconds wait, before;             // the wait; how much of it glue and start took
    std::vector<Desktop::Answer> answers;  // what the window answers, in turn; then as the last
    Watched::End end;
    milliseconds endsAt;  // since the command began
  };
  using A = Desktop::Answer;
  const Case cases[] = {
      {"answered at once",
       milliseconds(3000),
       milliseconds(0),
       {A::kAnswered},
       Watched::End::kShown,
       milliseconds(100)},
      {"answered at the third look",
       milliseconds(3000),
       milliseconds(0),
       {A::kNotYet, A::kNotYet, A::kAnswered},
       Watched::End::kShown,
       milliseconds(120)},
      {"busy past the wait",
       milliseconds(3000),
       milliseconds(0),
       {A::kNotYet},
       Watched::End::kNoAnswer,
       milliseconds(3000)},
      {"glue and start took most of the wait",
       milliseconds(3000),
       milliseconds(2850),
       {A::kNotYet},
       Watched::End::kNoAnswer,
       milliseconds(3000)},
      {"closed unanswered",
       milliseconds(3000),
       milliseconds(0),
       {A::kNotYet, A::kGone},
       Watched::End::kClosed,
       milliseconds(110)},
      {"no end to the wait",
       milliseconds(0),
       milliseconds(0),
       {A::kNotYet, A::kNotYet, A::kNotYet, A::kNotYet, A::kAnswered},
       Watched::End::kShown,
       milliseconds(140)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    class Answering : public FakeDesktop {
     public:
      explicit Answering(std::vector<Answer> a) : answers_(std::move(a)) {}
      Answer AnswerOf(WindowId) override {
        ++questions;
        return answers_[std::min(static_cast<std::size_t>(questions), answers_.size()) - 1];
      }

     private:
      std::vector<Answer> answers_;
    } desktop(c.answers);
    auto game = desktop.Start(100);
    desktop.windows = {{4, "Garnovex", 100}};
    const Clock::Time began = clock.now;
    clock.now += c.before;
    Watcher watcher;
    const Watched watched = WatchFor(watcher, desktop, std::move(game), {}, began, c.wait, clock);
    // Found at the first beat after the glue and the start.
    EXPECT_EQ(watched.end, c.end);
    EXPECT_EQ(watched.window, 4u);
    EXPECT_EQ(clock.Since(clock.now), c.endsAt);
    EXPECT_EQ(desktop.events, (std::vector<std::string>{"F2 4", "max 4"}));
    EXPECT_FALSE(watcher.polling());
  }
}

TEST(WatchFor, TheWaitCountsFromTheStartOfTheCommand) {
  FakeClock clock;
  FakeDesktop desktop;
  const Clock::Time began = clock.now;
  clock.now += milliseconds(600);  // the glue and the start
  Watcher watcher;
  const Watched watched =
      WatchFor(watcher, desktop, desktop.Start(100), {}, began, milliseconds(1000), clock);
  EXPECT_EQ(watched.end, Watched::End::kWaitRanOut);
  EXPECT_EQ(desktop.walks, 5);  // beats at 700, 800, 900 and 1000 ms, then the last look
  EXPECT_EQ(clock.Since(clock.now), milliseconds(1000));
}

// A wait that runs out leaves the game as a dropped watch does: its
// hidden window shown, or its process named; a window found, or a game
// ended, leaves nothing.
TEST(WatchFor, AWaitThatRunsOutShowsTheGamesHiddenWindowOrNamesItsProcess) {
  struct Case {
    const char* what;
    std::vector<FakeDesktop::Window> windows;
    bool ends;
    Watched::End end;
    std::vector<std::string> events;
    std::vector<WindowId> shown;
    std::vector<ProcessId> hidden;
    bool left;
  };
  const Case cases[] = {
      {"a hidden window under another title",
       {{7, "Velmoran 2", 100, true}},
       false,
       Watched::End::kWaitRanOut,
       {"show 7"},
       {7},
       {},
       true},
      {"no window", {}, false, Watched::End::kWaitRanOut, {}, {}, {100}, true},
      {"its window found, unanswered, beside a hidden one",
       {{7, "Other", 100, true}, {8, "Garnovex", 100}},
       false,
       Watched::End::kNoAnswer,
       {"F2 8", "max 8"},
       {},
       {},
       false},
      {"ended without a window",
       {{7, "Other", 100, true}},
       true,
       Watched::End::kGameEnded,
       {},
       {},
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClock clock;
    FakeDesktop desktop;
    auto game = desktop.Start(100);
    desktop.windows = c.windows;
    desktop.answers[8] = Desktop::Answer::kNotYet;
    if (c.ends) desktop.End(100);
    Watcher watcher;
    const Watched watched =
        WatchFor(watcher, desktop, std::move(game), {}, clock.now, milliseconds(1000), clock);
    EXPECT_EQ(watched.end, c.end);
    EXPECT_EQ(desktop.events, c.events);
    ASSERT_EQ(watched.left.has_value(), c.left);
    if (!watched.left) continue;
    EXPECT_EQ(watched.left->shown, c.shown);
    EXPECT_EQ(watched.left->hidden, c.hidden);
  }
}

}  // namespace
}  // namespace game
