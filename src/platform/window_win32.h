#pragma once
// HWND and WindowId, one to the other.
#include <windows.h>

#include "platform/window.h"

namespace platform {

inline WindowId WindowIdOf(HWND window) { return reinterpret_cast<WindowId>(window); }
inline HWND HwndOf(WindowId window) { return reinterpret_cast<HWND>(window); }

}  // namespace platform
