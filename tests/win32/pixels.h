#pragma once
// Reading back what a piece of the window draws: draw paints into a bitmap
// of the given size filled with magenta, so any pixel left magenta is one
// the drawing left transparent.
#include <windows.h>

#include <functional>

namespace testing_support {

inline COLORREF PixelAfter(int width, int height, int x, int y,
                           const std::function<void(HDC, const RECT&)>& draw) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all{0, 0, width, height};
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  FillRect(dc, &all, magenta);
  draw(dc, all);
  const COLORREF colour = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteObject(magenta);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return colour;
}

}  // namespace testing_support
