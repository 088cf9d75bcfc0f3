#pragma once
// The window watcher: each game started gets a watch, and while any watch
// waits a 100 ms timer looks for each one's window among the top-level
// windows whose title starts with "Garnovex", sends it F2, shows it
// maximised and ends that watch. The windowing system is behind
// platform::Desktop, so the logic runs and is tested without one.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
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
//      game started, or one of those did (a launcher's child or grandchild:
//      each is taken over while it runs, so it stays known after its
//      launcher has ended);
//   2. failing that, the first that was not there when the game was
//      started, has not been shown already and belongs to no other watch's
//      game nor to a game shown already (a launcher that leaves the window
//      to a process it did not start).
// Watches are served in the order they were started. Each tick takes one
// snapshot of the processes for all of them.
//
// A launcher may start a process that starts the game and ends, all
// between two ticks: the game's parent was never seen. So a watch whose
// game and every process it started have ended takes over a process that
// may be its game: one that began after its game did and whose parent has
// ended unseen, or one of a game whose watch ended on another game's window
// meanwhile (pressed fast, two games' windows may be taken crosswise). Only
// when there is none is the watch dropped, the game ended without a window.
// A watch without a process (the shell started none) waits until a window
// comes.
//
// The games are started hidden and shown by their watch. A watch dropped
// before it found its window (Stop) shows every hidden window of its
// game's processes that still run, such as a window under a title of its
// own (another version of the game, a crash report), so that no game goes
// on hidden holding its colony; where there is none yet, it says which
// processes run on hidden (Left).
class Watcher {
 public:
  // Called once when a watch ends: with the window it showed, or with
  // nullopt when its game ended without one.
  using Done = std::function<void(std::optional<platform::WindowId>)>;

  // A game whose watch was dropped while it ran: the hidden windows of its
  // processes, shown again; or, when it had none, its processes that go on
  // running hidden, in the order they were found (the game first).
  struct Left {
    std::string name;  // as Start was given it
    std::vector<platform::WindowId> shown;
    std::vector<platform::ProcessId> hidden;  // empty when a window was shown
  };

  // Glue and run has started a game: game is its process (nullptr when the
  // shell started none), before is WindowsNow taken just before the start,
  // name how the player knows the game, for Left. kStart when no watch
  // waited; kNone when the watcher polls already, so that the timer keeps
  // its running schedule.
  TimerChange Start(std::unique_ptr<platform::Process> game, std::vector<platform::WindowId> before,
                    Done done = {}, std::string name = {});
  // One tick: looks for each waiting watch's window; each found gets F2,
  // then is shown maximised, neither waited for. kStop once no watch waits
  // any more (and for a tick already queued when the timer was stopped);
  // otherwise kNone.
  TimerChange Tick(platform::Desktop& desktop);
  // The timer could not be started, was stopped from outside, or the wait
  // ran out: every watch is dropped, and the games of those that still run
  // are left as Left tells, in the order they were started (a watch without
  // a process knows no game to show). Nothing waits on a game: the windows
  // are shown as it next reads its messages.
  std::vector<Left> Stop(platform::Desktop& desktop);

  bool polling() const { return !watches_.empty(); }
  std::size_t waiting() const { return watches_.size(); }

 private:
  // A process held, and whether it had ended when last asked. serial: for
  // a process of a game whose watch ended on another window, the last
  // watch started by then; a watch started up to then may take it over.
  struct Held {
    std::unique_ptr<platform::Process> process;
    bool ended = false;
    std::uint64_t serial = 0;
  };
  struct Watch {
    // The game and the processes found to descend from it, each held from
    // when it was found, ended or not.
    std::vector<Held> processes;
    bool knowsItsProcess = false;
    platform::CreationTime started = 0;      // the game's creation
    std::uint64_t serial = 0;                // the order of the starts
    std::vector<platform::WindowId> before;  // sorted
    Done done;
    std::string name;
  };
  struct GameWindow {
    platform::WindowId window;
    platform::ProcessId process;
  };
  class Snapshot;

  bool Holds(platform::ProcessId id) const;
  void FollowChildren(std::vector<Held>& processes, Snapshot& snapshot);
  std::optional<Held> Orphan(const Watch& watch, Snapshot& snapshot);
  bool Broken(const Watch& watch) const;
  std::optional<platform::WindowId> WindowOf(const Watch& watch,
                                             const std::vector<GameWindow>& games) const;
  void End(std::size_t index, std::optional<platform::WindowId> window, bool itsOwn);

  std::vector<Watch> watches_;
  std::uint64_t serial_ = 0;
  // The windows shown so far that are still there, with their processes:
  // none of them is a later game's.
  std::vector<GameWindow> shown_;
  // The processes of games shown by their own windows, while they run:
  // none of them is a later game's.
  std::vector<Held> served_;
  // The processes of games whose watch ended on another game's window,
  // while they run, with the processes they start.
  std::vector<Held> released_;
  // For each watch that ended on another game's window: when its game
  // began, and the last watch started by then. Its own game may be one
  // whose parent ended unseen: a watch started up to then may take over a
  // process begun since.
  struct Crossed {
    platform::CreationTime started;
    std::uint64_t serial;
  };
  std::vector<Crossed> crossed_;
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
    kShown,       // window got F2 and was maximised, and its game answered
    kGameEnded,   // the game ended without a window
    kWaitRanOut,  // no window within the wait
    kNoAnswer,    // the window got F2 and the maximise but did not answer
                  // within the wait (they still reach a game that wakes)
    kClosed,      // the window was closed before it answered
  };
  End end;
  platform::WindowId window = platform::kNoWindow;
  // kWaitRanOut: the game as its watch left it, when it runs on.
  std::optional<Watcher::Left> left = std::nullopt;
};

// How often WatchFor asks whether the game's window has answered.
inline constexpr std::chrono::milliseconds kAnswerPoll{10};

// The window's timer without a window, for a program that has nothing else
// to do meanwhile: starts a watch for game (as Watcher::Start) on an idle
// watcher and ticks it every kWatcherInterval, counted from the start so a
// slow search does not push the beats back (like WM_TIMER, a beat missed
// while searching is dropped, not caught up), until the watch has ended or
// the last beat within the wait has found nothing; then, for a window shown,
// waits until its game has answered. The wait is counted from started (the
// moment the command began, before the glue and the start): it bounds the
// whole; a wait of zero never runs out. The watcher is idle afterwards
// either way; a wait that ran out has dropped the watch (Watcher::Stop).
Watched WatchFor(Watcher& watcher, platform::Desktop& desktop,
                 std::unique_ptr<platform::Process> game, std::vector<platform::WindowId> before,
                 Clock::Time started, std::chrono::milliseconds wait, Clock& clock);

}  // namespace game
