#include "game/watcher.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace game {
namespace {

using platform::ProcessId;
using platform::WindowId;

bool Holds(const std::vector<std::unique_ptr<platform::Process>>& processes, ProcessId id) {
  return std::any_of(processes.begin(), processes.end(),
                     [id](const auto& p) { return p->Id() == id; });
}

}  // namespace

bool IsGameTitle(std::string_view title) {
  return title.substr(0, kGameTitlePrefix.size()) == kGameTitlePrefix;
}

std::vector<WindowId> WindowsNow(platform::Desktop& desktop) {
  std::vector<WindowId> windows;
  desktop.EnumTopLevel([&](WindowId window) {
    windows.push_back(window);
    return true;
  });
  return windows;
}

TimerChange Watcher::Start(std::unique_ptr<platform::Process> game, std::vector<WindowId> before,
                           Done done) {
  Watch watch;
  watch.knowsItsProcess = game != nullptr;
  if (game) watch.processes.push_back(std::move(game));
  std::sort(before.begin(), before.end());
  watch.before = std::move(before);
  watch.done = std::move(done);
  const bool idle = watches_.empty();
  watches_.push_back(std::move(watch));
  return idle ? TimerChange::kStart : TimerChange::kNone;
}

void Watcher::FollowProcesses(Watch& watch) {
  std::vector<ProcessId> known;
  for (const auto& process : watch.processes) known.push_back(process->Id());
  std::vector<std::unique_ptr<platform::Process>> held;
  for (auto& process : watch.processes) {
    // Whether it has ended is asked before its children are: every child
    // of a process that has ended is in the list that comes after.
    const bool ended = process->Ended();
    for (auto& child : process->Children()) {
      if (std::find(known.begin(), known.end(), child->Id()) != known.end()) continue;
      known.push_back(child->Id());
      held.push_back(std::move(child));
    }
    if (!ended) held.push_back(std::move(process));
  }
  watch.processes = std::move(held);
}

std::optional<WindowId> Watcher::WindowOf(const Watch& watch,
                                          const std::vector<GameWindow>& games) const {
  for (const GameWindow& game : games) {
    if (Holds(watch.processes, game.process)) return game.window;
  }
  for (const GameWindow& game : games) {
    if (std::binary_search(watch.before.begin(), watch.before.end(), game.window)) continue;
    const bool shown = std::any_of(shown_.begin(), shown_.end(), [&](const GameWindow& s) {
      return s.window == game.window || s.process == game.process;
    });
    if (shown) continue;
    const bool another = std::any_of(watches_.begin(), watches_.end(), [&](const Watch& w) {
      return &w != &watch && Holds(w.processes, game.process);
    });
    if (!another) return game.window;
  }
  return std::nullopt;
}

TimerChange Watcher::Tick(platform::Desktop& desktop) {
  // A tick already queued when the timer was stopped finds nothing to do.
  if (watches_.empty()) return TimerChange::kStop;
  for (Watch& watch : watches_) FollowProcesses(watch);

  std::vector<WindowId> all;
  std::vector<GameWindow> games;
  desktop.EnumTopLevel([&](WindowId window) {
    all.push_back(window);
    auto title = desktop.Title(window);
    if (title && IsGameTitle(*title)) games.push_back({window, desktop.ProcessOf(window)});
    return true;
  });
  std::sort(all.begin(), all.end());
  std::erase_if(shown_, [&](const GameWindow& s) {
    return !std::binary_search(all.begin(), all.end(), s.window);
  });

  for (std::size_t i = 0; i < watches_.size();) {
    const std::optional<WindowId> window = WindowOf(watches_[i], games);
    if (window) {
      desktop.SendF2(*window);
      desktop.ShowMaximized(*window);
      shown_.push_back({*window, desktop.ProcessOf(*window)});
    } else if (!watches_[i].knowsItsProcess || !watches_[i].processes.empty()) {
      ++i;
      continue;
    }
    Done done = std::move(watches_[i].done);
    watches_.erase(watches_.begin() + static_cast<std::ptrdiff_t>(i));
    if (done) done(window);
  }
  return watches_.empty() ? TimerChange::kStop : TimerChange::kNone;
}

Clock::Time SteadyClock::Now() { return std::chrono::steady_clock::now(); }

void SteadyClock::SleepUntil(Time t) { std::this_thread::sleep_until(t); }

Watched WatchFor(Watcher& watcher, platform::Desktop& desktop,
                 std::unique_ptr<platform::Process> game, std::vector<WindowId> before,
                 std::chrono::milliseconds wait, Clock& clock) {
  std::optional<Watched> result;
  watcher.Start(std::move(game), std::move(before), [&](std::optional<WindowId> window) {
    result = window ? Watched{Watched::End::kShown, *window}
                    : Watched{Watched::End::kGameEnded, platform::kNoWindow};
  });
  const Clock::Time start = clock.Now();
  Clock::Time beat = start;
  for (;;) {
    beat += kWatcherInterval;
    for (const Clock::Time now = clock.Now(); beat < now;) beat += kWatcherInterval;
    if (wait.count() != 0 && beat - start > wait) {
      watcher.Stop();
      return Watched{Watched::End::kWaitRanOut};
    }
    clock.SleepUntil(beat);
    watcher.Tick(desktop);
    if (result) {
      watcher.Stop();
      return *result;
    }
  }
}

}  // namespace game
