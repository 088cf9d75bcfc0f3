#pragma once
// Small pieces the window is built from: the font every control uses, the
// window classes (the main window's, and the panel that holds controls), and
// reading a control's text.
#include <windows.h>

#include <string>

namespace ui {

// The id a child window is created with, in the type CreateWindowEx wants.
inline HMENU ChildId(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

// The whole text of a window or control.
std::wstring WindowText(HWND window);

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

// The main window's class, name, with the program's icon (IDI_APP) and the
// button face for its background; procedure answers its messages.
bool RegisterMainWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure);

}  // namespace ui
