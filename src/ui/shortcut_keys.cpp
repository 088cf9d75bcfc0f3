#include "ui/shortcut_keys.h"

#include <iterator>
#include <vector>

namespace ui {

const wchar_t* ShortcutName(int command) {
  for (const ShortcutKey& key : kShortcutKeys) {
    if (key.command == command) return key.name;
  }
  return nullptr;
}

platform::UniqueAccelerators CreateShortcuts(bool inModuleList) {
  std::vector<ACCEL> table;
  for (const ShortcutKey& key : kShortcutKeys) {
    if (key.inModuleListOnly && !inModuleList) continue;
    table.push_back(ACCEL{static_cast<BYTE>(FVIRTKEY | key.modifiers), key.key, key.command});
  }
  return platform::UniqueAccelerators(
      CreateAcceleratorTableW(table.data(), static_cast<int>(table.size())));
}

}  // namespace ui
