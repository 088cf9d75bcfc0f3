#pragma once
// The watcher's view of the real desktop: the top-level windows in the
// system's order, their ANSI titles, and the two messages to the game.
#include "build/watcher.h"

namespace platform {

class Win32Desktop final : public build::Desktop {
 public:
  void EnumTopLevel(const std::function<bool(build::WindowId)>& visit) override;
  std::optional<std::string> Title(build::WindowId window) override;
  void SendF2(build::WindowId window) override;
  void ShowMaximized(build::WindowId window) override;
};

}  // namespace platform
