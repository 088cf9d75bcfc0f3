#pragma once
// The real desktop: EnumWindows, GetWindowTextA, GetWindowThreadProcessId,
// SendMessageA, ShowWindow.
#include "platform/desktop.h"

namespace platform {

class Win32Desktop final : public Desktop {
 public:
  void EnumTopLevel(const std::function<bool(WindowId)>& visit) override;
  std::optional<std::string> Title(WindowId window) override;
  ProcessId ProcessOf(WindowId window) override;
  void SendF2(WindowId window) override;
  void ShowMaximized(WindowId window) override;
};

}  // namespace platform
