#pragma once
// Starting Far's editor on a module, for the window's double click on a
// module and for Find error line. Windows only.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/window.h"

namespace editor {

inline constexpr char kCannotStartEditor[] = "Не удалось запустить редактор";

// Opens module in the editor through the shell, shown normally: at line
// when one is given. editorPath is used as it stands (a shortcut is
// followed by the shell); owner is the window starting it. A module path
// the parameters cannot carry comes back as EditorParameters refuses it; a
// failed start as kCannotStartEditor, naming editorPath and the reason.
platform::Status OpenInEditor(platform::WindowId owner, const std::string& editorPath,
                              const std::string& module,
                              std::optional<std::int32_t> line = std::nullopt);

}  // namespace editor
