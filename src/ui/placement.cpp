#include "ui/placement.h"

#include <algorithm>
#include <cstdint>

namespace ui {

POINT CentredOnScreen(int width, int height) {
  return POINT{(GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2};
}

project::Geometry WindowGeometry(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return project::Geometry{rect.bottom - rect.top, rect.right - rect.left, rect.left, rect.top};
}

void SetGeometryStepwise(HWND window, const project::Geometry& wanted) {
  for (std::int32_t project::Geometry::*value :
       {&project::Geometry::height, &project::Geometry::width, &project::Geometry::left,
        &project::Geometry::top}) {
    project::Geometry g = WindowGeometry(window);
    g.*value = wanted.*value;
    SetWindowPos(window, nullptr, g.left, g.top, g.width, g.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

RECT OntoWorkArea(const RECT& window, const RECT& area) {
  const LONG width = std::min(window.right - window.left, area.right - area.left);
  const LONG height = std::min(window.bottom - window.top, area.bottom - area.top);
  const LONG left = std::clamp(window.left, area.left, area.right - width);
  const LONG top = std::clamp(window.top, area.top, area.bottom - height);
  return RECT{left, top, left + width, top + height};
}

void BringOnScreen(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  if (MonitorFromRect(&rect, MONITOR_DEFAULTTONULL)) return;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  const RECT placed = OntoWorkArea(rect, monitor.rcWork);
  SetWindowPos(window, nullptr, placed.left, placed.top, placed.right - placed.left,
               placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ui
