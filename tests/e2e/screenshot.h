#pragma once
// Pictures of the screen for people to look at: the pixels inside a
// rectangle, written as a PNG file with no library, and a count of their
// colours to tell a drawn window from a blank one.
#include <windows.h>

#include <cstddef>
#include <string>

namespace e2e {

// Writes the screen's pixels inside rect to pngPath, making its folder.
bool SaveScreenshot(const RECT& rect, const std::wstring& pngPath);
// Distinct colours among the pixels of rect (a blank capture has one).
std::size_t DistinctColours(const RECT& rect);

}  // namespace e2e
