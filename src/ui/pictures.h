#pragma once
// The toolbar's and the pickers' pictures. They are kept as pixel maps in
// the source and turned into image lists at start, so there is no binary to
// redraw by hand and every picture can be changed as text.
#include <windows.h>
#include <commctrl.h>

namespace ui {

inline constexpr int kPictureSize = 16;
inline constexpr int kToolBarPictureCount = 10;

// ImageList1: the ten toolbar pictures, numbered as the toolbar uses them.
HIMAGELIST CreateToolBarImages();

// The pickers' hand pointing right: image kPickerNormal, and a greyed
// outline of it, kPickerDisabled.
inline constexpr int kPickerNormal = 0;
inline constexpr int kPickerDisabled = 1;
HIMAGELIST CreatePickerImages();

// Picture index of pictures centred in rect, as a button face shows it:
// one pixel down and to the right while the button is pressed in.
void DrawCentredPicture(HDC dc, const RECT& rect, HIMAGELIST pictures, int index, bool pressed);

}  // namespace ui
