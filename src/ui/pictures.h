#pragma once
// The toolbar's and the pickers' pictures. They are kept as pixel maps in
// the source and turned into image lists at start, so there is no binary to
// redraw by hand and every picture can be changed as text.
#include <windows.h>
#include <commctrl.h>

#include "platform/owners_win32.h"

namespace ui {

inline constexpr int kPictureSize = 16;

// The toolbar's pictures, named for what they show: the names of the one
// table of pictures.cpp, which draws each in this order (the compiler
// checks it). The toolbar's image list holds them in this order, each once:
// a picture's index there is its value.
enum class Picture {
  kNewPage,
  kTextPage,
  kSaveToDiskette,
  kAddToList,
  kRemoveFromList,
  kArrowUp,
  kArrowDown,
  kLightBulb,
  kHandRight,
  kNone,  // no picture: a command the keys alone give
};
inline constexpr int kToolBarPictureCount = static_cast<int>(Picture::kNone);

// The toolbar's pictures, every Picture but kNone; empty when the system
// refuses.
platform::UniqueImageList CreateToolBarImages();

// The pickers' hand pointing right: image kPickerNormal, and a greyed
// outline of it, kPickerDisabled.
inline constexpr int kPickerNormal = 0;
inline constexpr int kPickerDisabled = 1;
platform::UniqueImageList CreatePickerImages();

// Picture index of pictures centred in rect, as a button face shows it:
// one pixel down and to the right while the button is pressed in.
void DrawCentredPicture(HDC dc, const RECT& rect, HIMAGELIST pictures, int index, bool pressed);
inline void DrawCentredPicture(HDC dc, const RECT& rect, HIMAGELIST toolBarPictures,
                               Picture picture, bool pressed) {
  DrawCentredPicture(dc, rect, toolBarPictures, static_cast<int>(picture), pressed);
}

}  // namespace ui
