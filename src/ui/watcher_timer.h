#pragma once
// The window's watcher timer, as the window starts and stops it: the
// system's SetTimer and KillTimer on the window, or, in the tests, a
// recorder of what the window asked for.
#include <windows.h>

namespace ui {

class WatcherTimer {
 public:
  virtual ~WatcherTimer() = default;
  // Starts (or, for an id already running, restarts) the window's timer id
  // every intervalMs; false when the system has no timer to give.
  virtual bool Start(HWND window, UINT_PTR id, UINT intervalMs) = 0;
  virtual void Stop(HWND window, UINT_PTR id) = 0;
};

// SetTimer and KillTimer.
WatcherTimer& SystemTimer();

}  // namespace ui
