#include "ui/shortcut_keys.h"

#include <vector>

#include "ui/commands.h"

namespace ui {

const wchar_t* ShortcutName(int command) {
  const Command* found = FindCommand(command);
  return found && found->keys[0].key != 0 ? found->keys[0].name : nullptr;
}

platform::UniqueAccelerators CreateShortcuts(bool inModuleList) {
  // The window's keys first, then the module list's.
  std::vector<ACCEL> table;
  for (KeyScope scope : {KeyScope::kWindow, KeyScope::kModuleList}) {
    if (scope == KeyScope::kModuleList && !inModuleList) continue;
    for (const Command& command : Commands()) {
      for (const ShortcutKey& key : command.keys) {
        if (key.key == 0 || key.scope != scope) continue;
        table.push_back(ACCEL{static_cast<BYTE>(FVIRTKEY | key.modifiers), key.key,
                              static_cast<WORD>(command.id)});
      }
    }
  }
  return platform::UniqueAccelerators(
      CreateAcceleratorTableW(table.data(), static_cast<int>(table.size())));
}

}  // namespace ui
