#include "game/watcher.h"

#include <algorithm>
#include <map>
#include <thread>
#include <utility>

namespace game {
namespace {

using platform::CreationTime;
using platform::ProcessEntry;
using platform::ProcessId;
using platform::WindowId;

}  // namespace

// One snapshot of the processes for a tick, and the processes looked at
// more closely, each opened once.
class Watcher::Snapshot {
 public:
  explicit Snapshot(platform::Desktop& desktop) : desktop_(desktop), entries_(desktop.Processes()) {
    for (const ProcessEntry& entry : entries_) running_.push_back(entry.id);
    std::sort(running_.begin(), running_.end());
  }

  const std::vector<ProcessEntry>& entries() const { return entries_; }
  bool Runs(ProcessId id) const { return std::binary_search(running_.begin(), running_.end(), id); }

  // When the process with that id was created, looked at once (it is
  // opened then); nullopt when it cannot be opened (gone, or not ours).
  std::optional<CreationTime> CreatedOf(ProcessId id) {
    auto [at, added] = opened_.try_emplace(id);
    if (added) {
      at->second.process = desktop_.Open(id);
      if (at->second.process) at->second.created = at->second.process->Created();
    }
    return at->second.created;
  }
  // A process looked at, held from now on by the caller.
  std::unique_ptr<platform::Process> Take(ProcessId id) {
    return std::move(opened_.at(id).process);
  }

 private:
  platform::Desktop& desktop_;
  std::vector<ProcessEntry> entries_;
  std::vector<ProcessId> running_;  // sorted
  struct Opened {
    std::unique_ptr<platform::Process> process;
    std::optional<CreationTime> created;
  };
  std::map<ProcessId, Opened> opened_;
};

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
                           Done done, std::string name) {
  Watch watch;
  watch.knowsItsProcess = game != nullptr;
  if (game) {
    watch.started = game->Created();
    watch.processes.push_back(Held{std::move(game)});
  }
  watch.serial = ++serial_;
  std::sort(before.begin(), before.end());
  watch.before = std::move(before);
  watch.done = std::move(done);
  watch.name = std::move(name);
  const bool idle = watches_.empty();
  watches_.push_back(std::move(watch));
  return idle ? TimerChange::kStart : TimerChange::kNone;
}

std::vector<Watcher::Left> Watcher::Stop(platform::Desktop& desktop) {
  const std::vector<Watch> dropped = std::move(watches_);
  watches_.clear();
  std::vector<Left> left;
  for (const Watch& watch : dropped) {
    Left game{watch.name, {}, {}};
    for (const Held& held : watch.processes)
      if (!held.process->Ended()) game.hidden.push_back(held.process->Id());
    if (!game.hidden.empty()) left.push_back(std::move(game));
  }
  if (left.empty()) return left;
  // The windows are looked at first and shown after: showing one changes
  // nothing of the walk.
  std::vector<std::pair<WindowId, Left*>> hidden;
  desktop.EnumTopLevel([&](WindowId window) {
    const ProcessId process = desktop.ProcessOf(window);
    for (Left& game : left) {
      if (std::find(game.hidden.begin(), game.hidden.end(), process) == game.hidden.end()) continue;
      if (desktop.Hidden(window)) hidden.emplace_back(window, &game);
      break;
    }
    return true;
  });
  for (auto& [window, game] : hidden) {
    desktop.ShowNormal(window);
    game->shown.push_back(window);
  }
  for (Left& game : left)
    if (!game.shown.empty()) game.hidden.clear();
  return left;
}

bool Watcher::Holds(ProcessId id) const {
  auto in = [id](const std::vector<Held>& processes) {
    return std::any_of(processes.begin(), processes.end(),
                       [id](const Held& h) { return h.process->Id() == id; });
  };
  return in(served_) || in(released_) ||
         std::any_of(watches_.begin(), watches_.end(),
                     [&](const Watch& w) { return in(w.processes); });
}

void Watcher::FollowChildren(std::vector<Held>& processes, Snapshot& snapshot) {
  // Grows as children are found, so their children are found too.
  for (std::size_t i = 0; i < processes.size(); ++i) {
    const ProcessId parent = processes[i].process->Id();
    const CreationTime parentCreated = processes[i].process->Created();
    const std::uint64_t serial = processes[i].serial;
    for (const ProcessEntry& entry : snapshot.entries()) {
      if (entry.parent != parent || entry.id == parent || Holds(entry.id)) continue;
      const std::optional<CreationTime> created = snapshot.CreatedOf(entry.id);
      // An id is a number the system hands out again: a process whose
      // parent ended before this one began only bears this one's id as its
      // parent's.
      if (!created || parentCreated == 0 || *created < parentCreated) continue;
      processes.push_back(Held{snapshot.Take(entry.id), false, serial});
    }
  }
}

bool Watcher::Broken(const Watch& watch) const {
  return watch.knowsItsProcess && std::all_of(watch.processes.begin(), watch.processes.end(),
                                              [](const Held& h) { return h.ended; });
}

std::optional<Watcher::Held> Watcher::Orphan(const Watch& watch, Snapshot& snapshot) {
  // A game of ours whose watch took another game's window comes first: it
  // surely is one of the games pressed for.
  for (auto it = released_.begin(); it != released_.end(); ++it) {
    if (it->ended || it->serial < watch.serial) continue;
    Held taken = std::move(*it);
    released_.erase(it);
    return taken;
  }
  // Processes begun after this watch's game, or after the game of a watch
  // that ended on another game's window while this one waited.
  CreationTime since = watch.started;
  for (const Crossed& crossed : crossed_) {
    if (crossed.serial >= watch.serial && crossed.started != 0 && crossed.started < since)
      since = crossed.started;
  }
  if (since == 0) return std::nullopt;
  std::optional<ProcessId> earliest;
  CreationTime earliestCreated = 0;
  for (const ProcessEntry& entry : snapshot.entries()) {
    if (entry.id == platform::kNoProcess || Holds(entry.id)) continue;
    const std::optional<CreationTime> created = snapshot.CreatedOf(entry.id);
    if (!created || *created <= since) continue;
    // A process whose parent is there, and began before it, is that
    // parent's; a parent gone since the snapshot was taken is gone.
    if (entry.parent != entry.id && snapshot.Runs(entry.parent)) {
      const std::optional<CreationTime> parentCreated = snapshot.CreatedOf(entry.parent);
      if (parentCreated && *parentCreated <= *created) continue;
    }
    if (!earliest || *created < earliestCreated) {
      earliest = entry.id;
      earliestCreated = *created;
    }
  }
  if (!earliest) return std::nullopt;
  return Held{snapshot.Take(*earliest)};
}

std::optional<WindowId> Watcher::WindowOf(const Watch& watch,
                                          const std::vector<GameWindow>& games) const {
  auto holdsProcess = [](const std::vector<Held>& processes, ProcessId id) {
    return std::any_of(processes.begin(), processes.end(),
                       [id](const Held& h) { return h.process->Id() == id; });
  };
  for (const GameWindow& game : games) {
    if (holdsProcess(watch.processes, game.process)) return game.window;
  }
  for (const GameWindow& game : games) {
    if (std::binary_search(watch.before.begin(), watch.before.end(), game.window)) continue;
    const bool shown = std::any_of(shown_.begin(), shown_.end(), [&](const GameWindow& s) {
      return s.window == game.window || s.process == game.process;
    });
    if (shown || holdsProcess(served_, game.process)) continue;
    const bool another = std::any_of(watches_.begin(), watches_.end(), [&](const Watch& w) {
      return &w != &watch && holdsProcess(w.processes, game.process);
    });
    if (!another) return game.window;
  }
  return std::nullopt;
}

void Watcher::End(std::size_t index, std::optional<WindowId> window, bool itsOwn) {
  Watch watch = std::move(watches_[index]);
  watches_.erase(watches_.begin() + static_cast<std::ptrdiff_t>(index));
  if (!itsOwn && watch.knowsItsProcess) crossed_.push_back({watch.started, serial_});
  for (Held& held : watch.processes) {
    if (held.ended) continue;
    if (itsOwn) {
      served_.push_back(std::move(held));
    } else {
      // This game's window may still come: a watch waiting now may take it.
      held.serial = serial_;
      released_.push_back(std::move(held));
    }
  }
  if (watch.done) watch.done(window);
}

TimerChange Watcher::Tick(platform::Desktop& desktop) {
  // A tick already queued when the timer was stopped finds nothing to do.
  if (watches_.empty()) return TimerChange::kStop;

  // Whether each process has ended is asked before the snapshot is taken:
  // every child of one that has ended is in it (unless it has ended too).
  for (Watch& watch : watches_) {
    for (Held& held : watch.processes) held.ended = held.process->Ended();
  }
  // What no watch waiting now may take over is forgotten.
  const std::uint64_t firstWaiting = watches_.front().serial;
  std::erase_if(released_, [&](const Held& h) { return h.serial < firstWaiting; });
  std::erase_if(crossed_, [&](const Crossed& c) { return c.serial < firstWaiting; });
  for (Held& held : released_) held.ended = held.process->Ended();
  std::erase_if(served_, [](Held& h) { return h.process->Ended(); });
  Snapshot snapshot(desktop);
  // The list holds this program at least: an empty one is a snapshot that
  // failed, which shows no process ended for good.
  const bool judged = !snapshot.entries().empty();
  for (Watch& watch : watches_) FollowChildren(watch.processes, snapshot);
  FollowChildren(released_, snapshot);
  std::erase_if(released_, [](const Held& h) { return h.ended; });
  for (Watch& watch : watches_) {
    if (!judged || !Broken(watch)) continue;
    std::optional<Held> orphan = Orphan(watch, snapshot);
    if (!orphan) continue;
    watch.processes.push_back(std::move(*orphan));
    FollowChildren(watch.processes, snapshot);
  }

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
      const ProcessId process = desktop.ProcessOf(*window);
      shown_.push_back({*window, process});
      const bool itsOwn = std::any_of(watches_[i].processes.begin(), watches_[i].processes.end(),
                                      [&](const Held& h) { return h.process->Id() == process; });
      End(i, window, itsOwn);
    } else if (judged && Broken(watches_[i])) {
      End(i, std::nullopt, true);
    } else {
      ++i;
    }
  }
  return watches_.empty() ? TimerChange::kStop : TimerChange::kNone;
}

Clock::Time SteadyClock::Now() { return std::chrono::steady_clock::now(); }

void SteadyClock::SleepUntil(Time t) { std::this_thread::sleep_until(t); }

Watched WatchFor(Watcher& watcher, platform::Desktop& desktop,
                 std::unique_ptr<platform::Process> game, std::vector<WindowId> before,
                 Clock::Time started, std::chrono::milliseconds wait, Clock& clock) {
  const bool bounded = wait.count() != 0;
  const Clock::Time until = started + wait;
  std::optional<Watched> result;
  watcher.Start(std::move(game), std::move(before), [&](std::optional<WindowId> window) {
    result = window ? Watched{Watched::End::kShown, *window}
                    : Watched{Watched::End::kGameEnded, platform::kNoWindow};
  });
  const Clock::Time start = clock.Now();
  Clock::Time beat = start;
  while (!result) {
    beat += kWatcherInterval;
    for (const Clock::Time now = clock.Now(); beat < now;) beat += kWatcherInterval;
    if (bounded && beat > until) {
      std::vector<Watcher::Left> left = watcher.Stop(desktop);
      Watched ranOut{Watched::End::kWaitRanOut};
      if (!left.empty()) ranOut.left = std::move(left.front());
      return ranOut;
    }
    clock.SleepUntil(beat);
    watcher.Tick(desktop);
  }
  // Its one watch has ended: nothing is dropped.
  watcher.Stop(desktop);
  if (result->end != Watched::End::kShown) return *result;
  // The F2 and the maximise are on their way: the game has them once it
  // answers.
  for (;;) {
    const platform::Desktop::Answer answer = desktop.AnswerOf(result->window);
    if (answer == platform::Desktop::Answer::kAnswered) return *result;
    if (answer == platform::Desktop::Answer::kGone)
      return Watched{Watched::End::kClosed, result->window};
    const Clock::Time now = clock.Now();
    if (bounded && now >= until) return Watched{Watched::End::kNoAnswer, result->window};
    Clock::Time next = now + kAnswerPoll;
    if (bounded && next > until) next = until;
    clock.SleepUntil(next);
  }
}

}  // namespace game
