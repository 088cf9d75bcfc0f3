#pragma once
// Reading back what a piece of the window draws: draw paints into a bitmap
// of the given size filled with magenta, so any pixel left magenta is one
// the drawing left transparent.
#include <windows.h>

#include <functional>

#include "platform/owners_win32.h"

namespace testing_support {

inline COLORREF PixelAfter(int width, int height, int x, int y,
                           const std::function<void(HDC, const RECT&)>& draw) {
  const auto screen = platform::WindowDc::Client(nullptr);
  const platform::UniqueDc dc(CreateCompatibleDC(screen.get()));
  const platform::UniqueGdi<HBITMAP> bitmap(CreateCompatibleBitmap(screen.get(), width, height));
  const platform::Selected selected(dc.get(), bitmap.get());
  const RECT all{0, 0, width, height};
  const platform::UniqueGdi<HBRUSH> magenta(CreateSolidBrush(RGB(255, 0, 255)));
  FillRect(dc.get(), &all, magenta.get());
  draw(dc.get(), all);
  return GetPixel(dc.get(), x, y);
}

}  // namespace testing_support
