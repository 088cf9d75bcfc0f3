#include "ui/watcher_timer.h"

namespace ui {
namespace {

class Win32Timer final : public WatcherTimer {
 public:
  bool Start(HWND window, UINT_PTR id, UINT intervalMs) override {
    return SetTimer(window, id, intervalMs, nullptr) != 0;
  }
  void Stop(HWND window, UINT_PTR id) override { KillTimer(window, id); }
};

}  // namespace

WatcherTimer& SystemTimer() {
  static Win32Timer timer;
  return timer;
}

}  // namespace ui
