#pragma once
// The desktop as the game's window watcher sees it: the top-level windows in
// the system's order, their ANSI titles and processes, and the two things
// done to the game's window. Win32Desktop is the real one; tests bring their own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/process.h"
#include "platform/window.h"

namespace platform {

// Titles are read into a buffer of this size: at most 1023 characters.
inline constexpr std::size_t kTitleBufferBytes = 1024;

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Calls visit for each top-level window in the system's order until visit
  // returns false.
  virtual void EnumTopLevel(const std::function<bool(WindowId)>& visit) = 0;
  // The window's title, up to kTitleBufferBytes - 1 bytes; nullopt when it
  // cannot be read.
  virtual std::optional<std::string> Title(WindowId window) = 0;
  // The process the window belongs to; kNoProcess when it is gone.
  virtual ProcessId ProcessOf(WindowId window) = 0;
  // WM_KEYDOWN with VK_F2, sent (not posted): returns when the game has
  // handled it.
  virtual void SendF2(WindowId window) = 0;
  virtual void ShowMaximized(WindowId window) = 0;
};

}  // namespace platform
