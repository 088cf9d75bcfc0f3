#pragma once
// The toolbar's and the pickers' pictures. They are kept as pixel maps in
// the source and turned into image lists at start, so there is no binary to
// redraw by hand and every picture can be changed as text.
#include <windows.h>
#include <commctrl.h>

#include "platform/owners_win32.h"

namespace ui {

inline constexpr int kPictureSize = 16;
inline constexpr int kToolBarPictureCount = 10;

// The ten toolbar pictures, numbered as the toolbar uses them; empty when
// the system refuses.
platform::UniqueImageList CreateToolBarImages();

// The pickers' hand pointing right: image kPickerNormal, and a greyed
// outline of it, kPickerDisabled.
inline constexpr int kPickerNormal = 0;
inline constexpr int kPickerDisabled = 1;
platform::UniqueImageList CreatePickerImages();

// Picture index of pictures centred in rect, as a button face shows it:
// one pixel down and to the right while the button is pressed in.
void DrawCentredPicture(HDC dc, const RECT& rect, HIMAGELIST pictures, int index, bool pressed);

}  // namespace ui
