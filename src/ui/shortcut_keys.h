#pragma once
// The keyboard's shortcuts. Each one sends the WM_COMMAND of a toolbar
// button (or, for Enter, of the module list's double click), so it runs the
// very handler the mouse runs; Save as, which has no button, is keys only.
// None takes a key an edit field needs: the keys that edit text (Insert,
// Delete, Enter, Ctrl+arrows) are shortcuts only while the module list has
// the focus.
#include <windows.h>

#include "platform/owners_win32.h"
#include "ui/ids.h"

namespace ui {

struct ShortcutKey {
  BYTE modifiers;         // 0, FCONTROL or FCONTROL | FSHIFT
  WORD key;               // a virtual key, VK_*
  WORD command;           // the IDM_ id it sends
  bool inModuleListOnly;  // only while the module list has the focus
  const wchar_t* name;    // as the toolbar's hints show it
};

inline constexpr ShortcutKey kShortcutKeys[] = {
    {FCONTROL, 'N', IDM_NEW_PROJECT, false, L"Ctrl+N"},
    {FCONTROL, 'O', IDM_OPEN_PROJECT, false, L"Ctrl+O"},
    {FCONTROL, 'S', IDM_SAVE_PROJECT, false, L"Ctrl+S"},
    {FCONTROL | FSHIFT, 'S', IDM_SAVE_PROJECT_AS, false, L"Ctrl+Shift+S"},
    {0, VK_F12, IDM_SAVE_PROJECT_AS, false, L"F12"},
    {0, VK_F9, IDM_GLUE_AND_RUN, false, L"F9"},
    {FCONTROL, 'F', IDM_FIND_ERROR_LINE, false, L"Ctrl+F"},
    {0, VK_INSERT, IDM_ADD_MODULE, true, L"Insert"},
    {0, VK_DELETE, IDM_REMOVE_MODULE, true, L"Delete"},
    {FCONTROL, VK_UP, IDM_MOVE_UP, true, L"Ctrl+Up"},
    {FCONTROL, VK_DOWN, IDM_MOVE_DOWN, true, L"Ctrl+Down"},
    {0, VK_RETURN, IDM_OPEN_MODULE_IN_EDITOR, true, L"Enter"},
};

// The name of the key that runs command, nullptr when none does.
const wchar_t* ShortcutName(int command);

// The accelerator table of the keys that apply while the module list has
// the focus (all of them), or elsewhere in the window (the others).
platform::UniqueAccelerators CreateShortcuts(bool inModuleList);

}  // namespace ui
