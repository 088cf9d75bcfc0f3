#include "game/watcher.h"

#include <thread>

namespace game {

bool IsGameTitle(std::string_view title) {
  return title.substr(0, kGameTitlePrefix.size()) == kGameTitlePrefix;
}

std::optional<platform::WindowId> FindGameWindow(platform::Desktop& desktop) {
  std::optional<platform::WindowId> found;
  desktop.EnumTopLevel([&](platform::WindowId window) {
    auto title = desktop.Title(window);
    if (title && IsGameTitle(*title)) {
      found = window;
      return false;
    }
    return true;
  });
  return found;
}

TimerChange Watcher::Start() {
  game_.reset();
  if (polling_) return TimerChange::kNone;
  polling_ = true;
  return TimerChange::kStart;
}

TimerChange Watcher::Tick(platform::Desktop& desktop) {
  // A tick already queued when the timer was stopped finds nothing to do.
  if (!polling_) return TimerChange::kStop;
  game_ = FindGameWindow(desktop);
  if (!game_) return TimerChange::kNone;
  desktop.SendF2(*game_);
  desktop.ShowMaximized(*game_);
  polling_ = false;
  return TimerChange::kStop;
}

Clock::Time SteadyClock::Now() { return std::chrono::steady_clock::now(); }

void SteadyClock::SleepUntil(Time t) { std::this_thread::sleep_until(t); }

std::optional<platform::WindowId> WatchFor(Watcher& watcher, platform::Desktop& desktop,
                                           std::chrono::milliseconds wait, Clock& clock) {
  watcher.Start();
  const Clock::Time start = clock.Now();
  Clock::Time beat = start;
  for (;;) {
    beat += kWatcherInterval;
    for (const Clock::Time now = clock.Now(); beat < now;) beat += kWatcherInterval;
    if (wait.count() != 0 && beat - start > wait) {
      watcher.Stop();
      return std::nullopt;
    }
    clock.SleepUntil(beat);
    if (watcher.Tick(desktop) == TimerChange::kStop) return watcher.game_window();
  }
}

}  // namespace game
