#include "platform/desktop_win32.h"

#include <windows.h>

#include "platform/window_win32.h"

#include <exception>

namespace platform {
namespace {

struct EnumState {
  const std::function<bool(WindowId)>* visit;
  std::exception_ptr failure;
};

BOOL CALLBACK VisitWindow(HWND hwnd, LPARAM param) {
  auto* state = reinterpret_cast<EnumState*>(param);
  // EnumWindows is C: an exception must not unwind through it.
  try {
    return (*state->visit)(WindowIdOf(hwnd)) ? TRUE : FALSE;
  } catch (...) {
    state->failure = std::current_exception();
    return FALSE;
  }
}

}  // namespace

void Win32Desktop::EnumTopLevel(const std::function<bool(WindowId)>& visit) {
  EnumState state{&visit, nullptr};
  EnumWindows(VisitWindow, reinterpret_cast<LPARAM>(&state));
  if (state.failure) std::rethrow_exception(state.failure);
}

std::optional<std::string> Win32Desktop::Title(WindowId window) {
  char buffer[kTitleBufferBytes];
  SetLastError(ERROR_SUCCESS);
  const int length = GetWindowTextA(HwndOf(window), buffer, static_cast<int>(sizeof buffer));
  if (length <= 0) {
    // 0 is an empty title or a window that went away meanwhile.
    if (GetLastError() != ERROR_SUCCESS) return std::nullopt;
    return std::string();
  }
  return std::string(buffer, static_cast<std::size_t>(length));
}

ProcessId Win32Desktop::ProcessOf(WindowId window) {
  DWORD process = 0;
  if (GetWindowThreadProcessId(HwndOf(window), &process) == 0) return kNoProcess;
  return process;
}

void Win32Desktop::SendF2(WindowId window) { SendMessageA(HwndOf(window), WM_KEYDOWN, VK_F2, 0); }

void Win32Desktop::ShowMaximized(WindowId window) { ShowWindow(HwndOf(window), SW_SHOWMAXIMIZED); }

}  // namespace platform
