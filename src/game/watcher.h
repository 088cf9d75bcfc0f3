#pragma once
// The window watcher: after the game is started, a 100 ms timer looks for
// the first top-level window whose title starts with "Garnovex", sends it
// F2, shows it maximised and stops. The windowing system is behind
// platform::Desktop, so the logic runs and is tested without one.
#include <optional>
#include <string_view>

#include "platform/desktop.h"

namespace game {

inline constexpr std::string_view kGameTitlePrefix = "Garnovex";
inline constexpr unsigned kWatcherIntervalMs = 100;

// The first 8 characters of the title equal "Garnovex", case-sensitively.
bool IsGameTitle(std::string_view title);

// The first game window in the system's order, if any.
std::optional<platform::WindowId> FindGameWindow(platform::Desktop& desktop);

class Watcher {
 public:
  // Glue and run has started the game: forget any earlier game window and
  // poll. Returns true when the timer must be enabled (it was idle); when
  // it is polling already its running schedule is kept.
  bool Start();
  // One tick: search, and on a find send F2, maximise and stop polling.
  // Returns true when the timer must be disabled.
  bool Tick(platform::Desktop& desktop);
  // The timer could not be started or was stopped from outside.
  void Stop() { polling_ = false; }

  bool polling() const { return polling_; }
  std::optional<platform::WindowId> game_window() const { return game_; }

 private:
  bool polling_ = false;
  std::optional<platform::WindowId> game_;
};

}  // namespace game
