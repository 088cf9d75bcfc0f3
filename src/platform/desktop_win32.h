#pragma once
// The real desktop: EnumWindows, GetWindowTextA, GetWindowThreadProcessId;
// the F2 by SendNotifyMessageW and the maximise (or a hidden window shown)
// by ShowWindowAsync, neither waiting on the game; the game's answer asked with
// SendMessageCallbackW; the processes from a Toolhelp32 snapshot.
#include <cstdint>
#include <map>

#include "platform/desktop.h"

namespace platform {

class Win32Desktop final : public Desktop {
 public:
  void EnumTopLevel(const std::function<bool(WindowId)>& visit) override;
  std::optional<std::string> Title(WindowId window) override;
  ProcessId ProcessOf(WindowId window) override;
  void SendF2(WindowId window) override;
  void ShowMaximized(WindowId window) override;
  // Read from the window's style and place as the system keeps them, no
  // message sent.
  bool Hidden(WindowId window) override;
  // ShowWindowAsync, twice: see desktop_win32.cpp.
  void ShowNormal(WindowId window) override;
  // Asked first, WM_NULL is sent to the window with a callback, behind the
  // F2 and the maximise; the callback runs while this thread reads its
  // messages, which each call does.
  Answer AnswerOf(WindowId window) override;
  std::vector<ProcessEntry> Processes() override;
  std::unique_ptr<Process> Open(ProcessId id) override;

 private:
  std::map<WindowId, std::uintptr_t> asked_;  // the number of each window's question
};

}  // namespace platform
