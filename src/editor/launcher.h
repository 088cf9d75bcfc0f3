#pragma once
// Starting the player's editor on a module, for the window's double click
// on a module, Find error line and colony edit. Windows only.
#include <cstdint>
#include <optional>
#include <string>

#include "editor/editor_command.h"
#include "platform/error.h"
#include "platform/window.h"

namespace editor {

inline constexpr char kCannotStartEditor[] = "Не удалось запустить редактор";

// The editor the path starts: its program's, or for a shortcut its
// target's (COM must be started on the calling thread).
const Editor& EditorAt(const std::string& editorPath);

// Opens module in the editor through the shell, shown normally: at line
// when one is given, each editor in its own way (editor_command.h).
// editorPath is used as it stands (a shortcut is followed by the shell);
// owner is the window starting it. A module path the parameters cannot
// carry comes back as EditorParameters refuses it; a failed start as
// kCannotStartEditor, naming editorPath and the reason.
platform::Status OpenInEditor(platform::WindowId owner, const std::string& editorPath,
                              const std::string& module,
                              std::optional<std::int32_t> line = std::nullopt);

}  // namespace editor
