#include "ui/watcher_timer.h"

namespace ui {

bool WindowTicker::Start(std::chrono::milliseconds interval) {
  return window_ && SetTimer(window_, id_, static_cast<UINT>(interval.count()), nullptr) != 0;
}

void WindowTicker::Stop() {
  if (window_) KillTimer(window_, id_);
}

}  // namespace ui
