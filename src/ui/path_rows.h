#pragma once
// The path panel's three rows, one for each path the project keeps: a picker
// (SpeedButtonN, a button with a hand on it) and the edit field it fills in
// (EditN). The pickers are owner-drawn and report to the main window as its
// other controls do: WM_COMMAND with their IDB_SPEEDBUTTONn ids.
#include <windows.h>
#include <commctrl.h>

#include <array>

namespace ui {

// The rows' edit fields from the top (opponent colony, game, editor); null where the
// system refused one.
using PathEdits = std::array<HWND, 3>;

// Creates the rows in panel, and the pickers' hints in a tooltip owned by
// the panel's top-level window.
PathEdits CreatePathRows(HWND panel);

// A picker's face: a raised button with the hand on it, pressed in while
// held down, greyed when disabled. pictures: those of CreatePickerImages.
void DrawPicker(const DRAWITEMSTRUCT& item, HIMAGELIST pictures);

}  // namespace ui
