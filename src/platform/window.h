#pragma once
// A window, as code that does not see <windows.h> names it: the core's
// watcher, the game's and the editor's starts, the shell. On Windows it is
// the HWND's value (platform/window_win32.h converts); 0 is no window.
#include <cstdint>

namespace platform {

using WindowId = std::uintptr_t;
inline constexpr WindowId kNoWindow = 0;

}  // namespace platform
