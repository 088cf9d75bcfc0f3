#pragma once
// The ticker of the window's session::GameRunner: its beats are the
// window's timer of one id, each coming to the window as WM_TIMER with that
// id, which the window hands to the runner. The ticker holds the window it
// is given once the window is made; before that, and after the window is
// gone, it has no beat to give.
#include <windows.h>

#include <chrono>

#include "session/session.h"

namespace ui {

class WindowTicker final : public session::Ticker {
 public:
  explicit WindowTicker(UINT_PTR id) : id_(id) {}
  // The window the beats come to; nullptr once it is destroyed.
  void Attach(HWND window) { window_ = window; }
  // SetTimer: starts, or for a timer already running restarts, the beat;
  // false when the system has no timer to give, or there is no window.
  bool Start(std::chrono::milliseconds interval) override;
  void Stop() override;

 private:
  HWND window_ = nullptr;
  UINT_PTR id_;
};

}  // namespace ui
