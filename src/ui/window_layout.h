#pragma once
// The main window's controls below the toolbar, and where each stands: a
// body panel holding the path panel (the three path rows) across the top
// and the module list box under it. The toolbar and the path panel stretch
// with the width, the module list takes what is left; the pickers and edit
// fields keep their place and size.
#include <windows.h>

#include <optional>

namespace ui {

struct WindowBody {
  HWND panel;       // everything below the toolbar
  HWND pathPanel;   // the three path rows
  HWND moduleList;  // the module list box
};

// Creates the body in window, each control where it stands in a window of
// the default size; nullopt when the system refuses any of them.
std::optional<WindowBody> CreateWindowBody(HWND window);

// The UI font on every control of window, then the module list's item
// height, which setting the font measures anew.
void ApplyUiFont(HWND window, const WindowBody& body);

// Places the toolbar and the body for window's client area as it is now.
void LayOut(HWND window, HWND toolBar, const WindowBody& body);

}  // namespace ui
