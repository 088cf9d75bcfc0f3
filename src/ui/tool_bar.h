#pragma once
// The toolbar, the row of command buttons along the top of the main window,
// made from the commands' table (ui/commands.h): each command with a
// picture is a button, with its hint; a pressed button sends WM_COMMAND
// with its IDM_ id to the parent.
#include <windows.h>

#include <optional>

namespace ui {

inline constexpr int kToolBarHeight = 29;

// Creates the toolbar across the top of parent's client area, with its
// pictures, which live as long as it does. nullptr when the system refuses.
HWND CreateToolBar(HWND parent);

// The parent's answer to a notification of the toolbar or of its tooltip:
// the buttons' drawing and their hints. nullopt: the notification is not
// the toolbar's.
std::optional<LRESULT> ToolBarNotify(HWND toolBar, NMHDR* header);

}  // namespace ui
