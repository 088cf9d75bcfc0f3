#pragma once
// Small pieces the window is built from: the font every control uses and
// the panel class that holds controls.
#include <windows.h>

namespace ui {

// "MS Sans Serif", height -11, created once and kept for the whole run.
HFONT UiFont();
void SetFontOfChildren(HWND parent, HFONT font);

// The panel window class. A panel paints the button face, and a raised
// bevel one pixel wide when created with kPanelRaised in its extra style
// bits; it passes its children's notifications on to the main window, so
// the controls may sit in panels and still be handled in one place.
inline constexpr const wchar_t* kPanelClass = L"TPanel";
inline constexpr DWORD kPanelRaised = 0x0001;  // low word of the window style
bool RegisterPanelClass(HINSTANCE instance);

}  // namespace ui
