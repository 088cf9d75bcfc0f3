#include <gtest/gtest.h>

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
      {"Garnovex", true},         {"Garnovex 3.1 - battle", true}, {"GarnovexX", true},
      {"garnovex", false},        {"GARNOVEX arena", false},       {"Garnove", false},
      {"", false},                {" Garnovex", false},            {"The Garnovex", false},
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
  EXPECT_TRUE(w.Start());  // idle: the timer must be enabled
  EXPECT_FALSE(w.Tick(d));
  EXPECT_FALSE(w.Tick(d));
  EXPECT_TRUE(w.polling());
  EXPECT_TRUE(d.events.empty());

  d.windows = {{7, "Notes"}, {9, "Garnovex"}};
  EXPECT_TRUE(w.Tick(d));  // found: the timer must be disabled
  EXPECT_EQ(d.events, (std::vector<std::string>{"F2 9", "max 9"}));
  EXPECT_FALSE(w.polling());
  EXPECT_EQ(w.game_window(), std::optional<WindowId>(9));

  // A tick already queued when the timer stopped does nothing.
  const int walks = d.walks;
  EXPECT_TRUE(w.Tick(d));
  EXPECT_EQ(d.walks, walks);
  EXPECT_EQ(d.events.size(), 2u);
}

TEST(Watcher, SecondStartWhilePollingKeepsTheRunningTimer) {
  FakeDesktop d;
  Watcher w;
  EXPECT_TRUE(w.Start());
  EXPECT_FALSE(w.Tick(d));
  EXPECT_FALSE(w.Start());  // polling already: no new timer, no restart
  EXPECT_TRUE(w.polling());
  d.windows = {{4, "Garnovex"}};
  EXPECT_TRUE(w.Tick(d));
  // After a find, the next Glue and run forgets the old window and polls anew.
  EXPECT_TRUE(w.Start());
  EXPECT_EQ(w.game_window(), std::nullopt);
  EXPECT_TRUE(w.Tick(d));  // a window that is still there is found at once
  EXPECT_EQ(d.events.size(), 4u);
}

}  // namespace
}  // namespace game
