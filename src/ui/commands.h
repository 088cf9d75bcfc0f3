#pragma once
// The window's commands as data. Each row names a command once: its id, its
// toolbar button's picture and hint, its keys, and the MainWindow member
// that handles it. The toolbar (tool_bar.cpp), the keyboard's shortcuts
// (shortcut_keys.cpp), the hints and MainWindow::OnCommand are made from
// the rows, so adding a command is adding a row (commands.cpp) and a
// handler.
#include <windows.h>

#include <span>

#include "ui/pictures.h"

namespace ui {

class MainWindow;

// Where a key is a shortcut. The keys that edit text (Insert, Delete, Enter,
// Ctrl+arrows) are shortcuts only while the module list has the focus, so
// the edit fields keep them.
enum class KeyScope { kWindow, kModuleList };

struct ShortcutKey {
  BYTE modifiers = 0;             // 0, FCONTROL or FCONTROL | FSHIFT
  WORD key = 0;                   // a virtual key, VK_*; 0: none
  const wchar_t* name = nullptr;  // as the toolbar's hints show it
  KeyScope scope = KeyScope::kWindow;
};

struct Command {
  int id = 0;  // the IDM_ id its WM_COMMAND carries (ui/ids.h); 0: a gap on the toolbar
  Picture picture = Picture::kNone;         // its toolbar button's; kNone: no button
  const wchar_t* hint = nullptr;            // its button's hint, without the key; nullptr: none
  ShortcutKey keys[2] = {};                 // the first is the one the hint names
  void (MainWindow::*handler)() = nullptr;  // nullptr: pressing it does nothing
};

// The window's commands in the toolbar's order, left to right; a command
// without a button stands where its keys come among the shortcuts.
std::span<const Command> Commands();

// The command with this id, nullptr when none has it (or for 0).
const Command* FindCommand(int id);

}  // namespace ui
