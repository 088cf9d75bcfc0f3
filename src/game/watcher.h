#pragma once
// The window watcher: after the game is started, a 100 ms timer looks for
// the first top-level window whose title starts with "Garnovex", sends it
// F2, shows it maximised and stops. The windowing system is behind
// platform::Desktop, so the logic runs and is tested without one.
#include <chrono>
#include <optional>
#include <string_view>

#include "platform/desktop.h"

namespace game {

inline constexpr std::string_view kGameTitlePrefix = "Garnovex";
inline constexpr unsigned kWatcherIntervalMs = 100;
inline constexpr std::chrono::milliseconds kWatcherInterval{kWatcherIntervalMs};

// The first 8 characters of the title equal "Garnovex", case-sensitively.
bool IsGameTitle(std::string_view title);

// The first game window in the system's order, if any.
std::optional<platform::WindowId> FindGameWindow(platform::Desktop& desktop);

// What the owner of the watcher's timer must do with it after a call.
enum class TimerChange {
  kNone,   // leave it as it is
  kStart,  // enable it: the watcher has begun to poll
  kStop,   // disable it: the watcher polls no more
};

class Watcher {
 public:
  // Glue and run has started the game: forget any earlier game window and
  // poll. kStart when the watcher was idle; kNone when it is polling
  // already, so that the timer keeps its running schedule.
  TimerChange Start();
  // One tick: search, and on a find send F2, maximise and stop polling
  // (kStop). kNone while nothing is found.
  TimerChange Tick(platform::Desktop& desktop);
  // The timer could not be started or was stopped from outside.
  void Stop() { polling_ = false; }

  bool polling() const { return polling_; }
  std::optional<platform::WindowId> game_window() const { return game_; }

 private:
  bool polling_ = false;
  std::optional<platform::WindowId> game_;
};

// Time as WatchFor spends it. SteadyClock is the real one; tests bring one
// whose sleeping only moves its hands.
class Clock {
 public:
  using Time = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual Time Now() = 0;
  // Returns at once when t has passed.
  virtual void SleepUntil(Time t) = 0;
};

class SteadyClock final : public Clock {
 public:
  Time Now() override;
  void SleepUntil(Time t) override;
};

// The window's timer without a window, for a program that has nothing else
// to do meanwhile: starts watcher and ticks it every kWatcherInterval,
// counted from the start so a slow search does not push the beats back
// (like WM_TIMER, a beat missed while searching is dropped, not caught up),
// until it has found and handled the game window or the last beat within
// wait has found nothing. A wait of zero never runs out. Returns the game
// window, or nullopt when the wait ran out; the watcher is idle either way.
std::optional<platform::WindowId> WatchFor(Watcher& watcher, platform::Desktop& desktop,
                                           std::chrono::milliseconds wait, Clock& clock);

}  // namespace game
