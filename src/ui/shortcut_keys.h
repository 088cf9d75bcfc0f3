#pragma once
// The keyboard's shortcuts, made from the commands' keys (ui/commands.h).
// Each one sends the WM_COMMAND of its command, as its toolbar button (or,
// for Enter, the module list's double click) does, so it runs the very
// handler the mouse runs; Save as, which has no button, is keys only.
#include <windows.h>

#include "platform/owners_win32.h"

namespace ui {

// The name of the key that runs command, nullptr when none does.
const wchar_t* ShortcutName(int command);

// The accelerator table of the keys that apply while the module list has
// the focus (all of them), or elsewhere in the window (the others).
platform::UniqueAccelerators CreateShortcuts(bool inModuleList);

}  // namespace ui
