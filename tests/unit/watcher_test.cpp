#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "game/watcher.h"
#include "fake_desktop.h"

namespace game {
namespace {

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
  std::vector<std::string> done;
  auto record = [&](const char* name) {
    return [&done, name](std::optional<WindowId> window) {
      done.push_back(std::string(name) + (window ? " " + std::to_string(*window) : " none"));
    };
  };
  w.Start(d.Start(100), WindowsNow(d), record("first"));
  w.Start(d.Start(200), WindowsNow(d), record("second"));
  // A launcher whose child ends without a window too.
  w.Start(d.Start(300), WindowsNow(d), record("launcher"));
  d.Start(301, 300);
  EXPECT_EQ(w.Tick(d), TimerChange::kNone);
  d.End(100);
  d.End(300);
  EXPECT_EQ(w.Tick(d), TimerChange::kNone);
  EXPECT_EQ(done, (std::vector<std::string>{"first none"}));
  d.End(301);
  EXPECT_EQ(w.Tick(d), TimerChange::kNone);
  EXPECT_EQ(done, (std::vector<std::string>{"first none", "launcher none"}));
  EXPECT_EQ(w.waiting(), 1u);
  d.windows.push_back({9, "Garnovex", 200});
  EXPECT_EQ(w.Tick(d), TimerChange::kStop);
  EXPECT_EQ(done, (std::vector<std::string>{"first none", "launcher none", "second 9"}));
  EXPECT_TRUE(d.events.size() == 2u);

  // A start the shell handed to a running program has no process: it waits
  // for a new window, however long.
  w.Start(nullptr, WindowsNow(d), record("no process"));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(w.Tick(d), TimerChange::kNone);
  d.windows.push_back({12, "Garnovex", 70});
  EXPECT_EQ(w.Tick(d), TimerChange::kStop);
  EXPECT_EQ(done.back(), "no process 12");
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
  w.Stop();
  EXPECT_FALSE(w.polling());
  EXPECT_EQ(w.Start(d.Start(500), WindowsNow(d)), TimerChange::kStart);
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
      // are dropped, and the schedule stays on multiples of the interval.
      {"slow searches, never", milliseconds(1000), milliseconds(250), 0, 4, false,
       milliseconds(1250)},
      {"slow searches, found", milliseconds(1000), milliseconds(250), 3, 3, true,
       milliseconds(950)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    StartingGame desktop(clock, c.searchTakes, c.appearsOnWalk);
    Watcher watcher;
    const Watched watched = WatchFor(watcher, desktop, desktop.Start(100), {}, c.wait, clock);
    EXPECT_EQ(watched.end, c.found ? Watched::End::kShown : Watched::End::kWaitRanOut);
    EXPECT_EQ(watched.window, c.found ? 9u : platform::kNoWindow);
    EXPECT_EQ(desktop.walks, c.walks);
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
      WatchFor(watcher, desktop, std::move(game), {1, 3}, milliseconds(0), clock);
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
      WatchFor(watcher, desktop, desktop.Start(100), {3}, milliseconds(0), clock);
  EXPECT_EQ(watched.end, Watched::End::kGameEnded);
  EXPECT_EQ(clock.Since(clock.now),
            milliseconds(400));  // ended at the third walk, seen at the fourth
  EXPECT_TRUE(desktop.events.empty());
  EXPECT_FALSE(watcher.polling());
}

}  // namespace
}  // namespace game
