#pragma once
// Files dropped on the window: the paths a dropped-files handle holds, and
// what the drop asks for, the whole drop looked at before anything changes.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace ui {

// The paths in the handle, in the order the shell gives them.
std::vector<std::wstring> DroppedPaths(HDROP drop);

// What a drop asks for. Exactly one project file (.txp, in any case) is
// opened; anything else is appended to the module list. A dropped shortcut
// stands for its target. A folder, or a path the ANSI code page cannot
// hold, refuses the whole drop: nothing is added.
struct DropRequest {
  enum class Act { kAppendModules, kOpenProject, kRefuse };
  Act act = Act::kAppendModules;
  std::vector<std::string> paths;  // ANSI code page bytes; kOpenProject: the project alone
  std::wstring refusal;            // kRefuse: what the error box says, naming the first refused
};
DropRequest ReadDrop(const std::vector<std::wstring>& paths);

}  // namespace ui
