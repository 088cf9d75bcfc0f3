#pragma once
// Pictures of the screen for people to look at: the pixels inside a
// rectangle, written as a PNG file with no library, and a count of their
// colours to tell a drawn window from a blank one.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/owners_win32.h"

namespace e2e {

// A 32-bit top-down bitmap selected into a memory DC: what the screen is
// copied into, and what the tests draw on to compare.
class Canvas {
 public:
  Canvas(int width, int height);
  // False when the size is empty or the system refused.
  explicit operator bool() const { return pixels_ != nullptr; }
  HDC dc() const { return dc_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }
  // 0xAARRGGBB, top row first; the alpha byte means nothing.
  std::uint32_t* pixels() const { return pixels_; }
  // Copies the screen's pixels from (left, top) onwards.
  void CopyScreen(int left, int top);

 private:
  int width_, height_;
  std::uint32_t* pixels_ = nullptr;
  platform::UniqueDc dc_;
  platform::UniqueGdi<HBITMAP> bitmap_;
  platform::Selected selected_;
};

// Writes the screen's pixels inside rect to pngPath, making its folder.
bool SaveScreenshot(const RECT& rect, const std::wstring& pngPath);
// Distinct colours among the pixels of rect (a blank capture has one).
std::size_t DistinctColours(const RECT& rect);

}  // namespace e2e
