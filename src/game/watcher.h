#pragma once
// The window watcher: each game started gets a watch, and while any watch
// waits a 100 ms timer looks for each one's window among the top-level
// windows whose title starts with "Garnovex", sends it F2, shows it
// maximised and ends that watch. The windowing system is behind
// platform::Desktop, so the logic runs and is tested without one.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/desktop.h"
#include "platform/process.h"

namespace game {

inline constexpr std::string_view kGameTitlePrefix = "Garnovex";
inline constexpr unsigned kWatcherIntervalMs = 100;
inline constexpr std::chrono::milliseconds kWatcherInterval{kWatcherIntervalMs};

// The first 8 characters of the title equal "Garnovex", case-sensitively.
bool IsGameTitle(std::string_view title);

// The top-level windows there are now: taken just before a game is
// started, so that the watcher knows which windows came after.
std::vector<platform::WindowId> WindowsNow(platform::Desktop& desktop);

// What the owner of the watcher's timer must do with it after a call.
enum class TimerChange {
  kNone,   // leave it as it is
  kStart,  // enable it: the watcher has begun to poll
  kStop,   // disable it: the watcher polls no more
};

// The game's window of a watch is, in the system's order of the windows
// whose title starts with "Garnovex":
//   1. the first that belongs to the game's process, or to a process the
//      game started (a launcher's child: it is taken over while it runs,
//      so it stays known after the launcher has ended);
//   2. failing that, the first that was not there when the game was
//      started, has not been shown already and belongs to no other watch's
//      game (a launcher that leaves the window to a process it did not
//      start).
// Watches are served in the order they were started. A watch whose game
// and every process it started have ended without a window is dropped;
// a watch without a process (the shell started none) waits until a window
// comes.
class Watcher {
 public:
  // Called once when a watch ends: with the window it showed, or with
  // nullopt when its game ended without one.
  using Done = std::function<void(std::optional<platform::WindowId>)>;

  // Glue and run has started a game: game is its process (nullptr when the
  // shell started none), before is WindowsNow taken just before the start.
  // kStart when no watch waited; kNone when the watcher polls already, so
  // that the timer keeps its running schedule.
  TimerChange Start(std::unique_ptr<platform::Process> game, std::vector<platform::WindowId> before,
                    Done done = {});
  // One tick: looks for each waiting watch's window; each found gets F2,
  // then is shown maximised. kStop once no watch waits any more (and for a
  // tick already queued when the timer was stopped); otherwise kNone.
  TimerChange Tick(platform::Desktop& desktop);
  // The timer could not be started or was stopped from outside: every
  // watch is forgotten.
  void Stop() { watches_.clear(); }

  bool polling() const { return !watches_.empty(); }
  std::size_t waiting() const { return watches_.size(); }

 private:
  struct Watch {
    // The game and the processes it started that were taken over, each
    // while it runs.
    std::vector<std::unique_ptr<platform::Process>> processes;
    bool knowsItsProcess = false;
    std::vector<platform::WindowId> before;  // sorted
    Done done;
  };
  struct GameWindow {
    platform::WindowId window;
    platform::ProcessId process;
  };

  static void FollowProcesses(Watch& watch);
  std::optional<platform::WindowId> WindowOf(const Watch& watch,
                                             const std::vector<GameWindow>& games) const;

  std::vector<Watch> watches_;
  // The windows shown so far that are still there, with their processes:
  // none of them is a later game's.
  std::vector<GameWindow> shown_;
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

// How WatchFor's watch ended.
struct Watched {
  enum class End {
    kShown,       // window got F2 and was maximised
    kGameEnded,   // the game ended without a window
    kWaitRanOut,  // no window within the wait
  };
  End end;
  platform::WindowId window = platform::kNoWindow;
};

// The window's timer without a window, for a program that has nothing else
// to do meanwhile: starts a watch for game (as Watcher::Start) on an idle
// watcher and ticks it every kWatcherInterval, counted from the start so a
// slow search does not push the beats back (like WM_TIMER, a beat missed
// while searching is dropped, not caught up), until the watch has ended or
// the last beat within wait has found nothing. A wait of zero never runs
// out. The watcher is idle afterwards either way.
Watched WatchFor(Watcher& watcher, platform::Desktop& desktop,
                 std::unique_ptr<platform::Process> game, std::vector<platform::WindowId> before,
                 std::chrono::milliseconds wait, Clock& clock);

}  // namespace game
