#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <vector>

#include "game/watcher.h"

namespace game {
using platform::Desktop;
using platform::WindowId;
namespace {

// Top-level windows in the system's order; a title of nullopt cannot be read.
class FakeDesktop : public Desktop {
 public:
  void EnumTopLevel(const std::function<bool(WindowId)>& visit) override {
    ++walks;
    for (const auto& [id, title] : windows)
      if (!visit(id)) return;
  }
  std::optional<std::string> Title(WindowId w) override {
    for (const auto& [id, title] : windows)
      if (id == w) return title;
    return std::nullopt;
  }
  void SendF2(WindowId w) override { events.push_back("F2 " + std::to_string(w)); }
  void ShowMaximized(WindowId w) override { events.push_back("max " + std::to_string(w)); }

  std::vector<std::pair<WindowId, std::optional<std::string>>> windows;
  std::vector<std::string> events;
  int walks = 0;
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

TEST(FindGameWindow, TakesTheFirstMatchInSystemOrderAndStopsTheWalk) {
  FakeDesktop d;
  d.windows = {{1, "Far"}, {2, std::nullopt}, {3, "Garnovex old"}, {4, "Garnovex new"}, {5, "x"}};
  EXPECT_EQ(FindGameWindow(d), std::optional<WindowId>(3));
  d.windows = {{1, "Far"}, {2, std::nullopt}, {3, ""}};
  EXPECT_EQ(FindGameWindow(d), std::nullopt);
}

TEST(Watcher, PollsUntilTheGameWindowAppearsThenSendsF2AndMaximises) {
  FakeDesktop d;
  Watcher w;
  EXPECT_FALSE(w.polling());
  EXPECT_EQ(w.Start(), TimerChange::kStart);  // idle: the timer must be enabled
  EXPECT_EQ(w.Tick(d), TimerChange::kNone);
  EXPECT_EQ(w.Tick(d), TimerChange::kNone);
  EXPECT_TRUE(w.polling());
  EXPECT_TRUE(d.events.empty());

  d.windows = {{7, "Notes"}, {9, "Garnovex"}};
  EXPECT_EQ(w.Tick(d), TimerChange::kStop);  // found: the timer must be disabled
  EXPECT_EQ(d.events, (std::vector<std::string>{"F2 9", "max 9"}));
  EXPECT_FALSE(w.polling());
  EXPECT_EQ(w.game_window(), std::optional<WindowId>(9));

  // A tick already queued when the timer stopped does nothing.
  const int walks = d.walks;
  EXPECT_EQ(w.Tick(d), TimerChange::kStop);
  EXPECT_EQ(d.walks, walks);
  EXPECT_EQ(d.events.size(), 2u);
}

TEST(Watcher, SecondStartWhilePollingKeepsTheRunningTimer) {
  FakeDesktop d;
  Watcher w;
  EXPECT_EQ(w.Start(), TimerChange::kStart);
  EXPECT_EQ(w.Tick(d), TimerChange::kNone);
  EXPECT_EQ(w.Start(), TimerChange::kNone);  // polling already: no new timer, no restart
  EXPECT_TRUE(w.polling());
  d.windows = {{4, "Garnovex"}};
  EXPECT_EQ(w.Tick(d), TimerChange::kStop);
  // After a find, the next Glue and run forgets the old window and polls anew.
  EXPECT_EQ(w.Start(), TimerChange::kStart);
  EXPECT_EQ(w.game_window(), std::nullopt);
  EXPECT_EQ(w.Tick(d), TimerChange::kStop);  // a window that is still there is found at once
  EXPECT_EQ(d.events.size(), 4u);
}

using std::chrono::milliseconds;

// Time that passes only when the code under test sleeps or a search says so.
class FakeClock : public Clock {
 public:
  Time Now() override { return now; }
  void SleepUntil(Time t) override {
    sleeps.push_back(Since(t));
    if (t > now) now = t;
  }
  milliseconds Since(Time t) const { return std::chrono::duration_cast<milliseconds>(t - origin); }

  const Time origin = Time(std::chrono::hours(5));  // no special moment of the clock
  Time now = origin;
  std::vector<milliseconds> sleeps;
};

// A game started just now: its window comes up at a given search (never,
// at 0), and every search takes a given time.
class StartingGame : public FakeDesktop {
 public:
  StartingGame(FakeClock& clock, milliseconds searchTakes, int appearsOnWalk)
      : clock_(clock), searchTakes_(searchTakes), appearsOnWalk_(appearsOnWalk) {}
  void EnumTopLevel(const std::function<bool(WindowId)>& visit) override {
    if (walks + 1 == appearsOnWalk_) windows.push_back({9, "Garnovex"});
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
    const std::optional<WindowId> found = WatchFor(watcher, desktop, c.wait, clock);
    EXPECT_EQ(found, c.found ? std::optional<WindowId>(9) : std::nullopt);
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
  desktop.windows = {{1, "Far"}, {4, "Garnovex old"}};
  Watcher watcher;
  EXPECT_EQ(WatchFor(watcher, desktop, milliseconds(0), clock), std::optional<WindowId>(4));
  EXPECT_EQ(clock.sleeps, (std::vector<milliseconds>{kWatcherInterval}));
  EXPECT_EQ(desktop.events, (std::vector<std::string>{"F2 4", "max 4"}));
}

}  // namespace
}  // namespace game
