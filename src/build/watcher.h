#pragma once
// The window watcher: after the game is started, a 100 ms timer looks for
// the first top-level window whose title starts with "Garnovex", sends it
// F2, shows it maximised and stops. The windowing system is behind Desktop,
// so the logic runs and is tested without one.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace build {

inline constexpr std::string_view kGameTitlePrefix = "Garnovex";
inline constexpr std::size_t kTitleBufferBytes = 1024;  // at most 1023 characters read
inline constexpr unsigned kWatcherIntervalMs = 100;

// The first 8 characters of the title equal "Garnovex", case-sensitively.
bool IsGameTitle(std::string_view title);

using WindowId = std::uintptr_t;

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Calls visit for each top-level window in the system's order until visit
  // returns false.
  virtual void EnumTopLevel(const std::function<bool(WindowId)>& visit) = 0;
  // The window's title, up to kTitleBufferBytes - 1 bytes; nullopt when it
  // cannot be read.
  virtual std::optional<std::string> Title(WindowId window) = 0;
  // WM_KEYDOWN with VK_F2, sent (not posted): returns when the game has
  // handled it.
  virtual void SendF2(WindowId window) = 0;
  virtual void ShowMaximized(WindowId window) = 0;
};

// The first game window in the system's order, if any.
std::optional<WindowId> FindGameWindow(Desktop& desktop);

class Watcher {
 public:
  // Glue and run has started the game: forget any earlier game window and
  // poll. Returns true when the timer must be enabled (it was idle); when
  // it is polling already its running schedule is kept.
  bool Start();
  // One tick: search, and on a find send F2, maximise and stop polling.
  // Returns true when the timer must be disabled.
  bool Tick(Desktop& desktop);
  // The timer could not be started or was stopped from outside.
  void Stop() { polling_ = false; }

  bool polling() const { return polling_; }
  std::optional<WindowId> game_window() const { return game_; }

 private:
  bool polling_ = false;
  std::optional<WindowId> game_;
};

}  // namespace build
