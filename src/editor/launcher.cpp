#include "editor/launcher.h"

#include "platform/shell.h"
#include "platform/shortcut.h"

namespace editor {

const Editor& EditorAt(const std::string& editorPath) {
  // A shortcut the shell cannot read is told by its own name ("Far.lnk").
  const std::optional<std::string> target = platform::ShortcutTarget(editorPath);
  return EditorFor(target ? *target : editorPath);
}

platform::Status OpenInEditor(platform::WindowId owner, const std::string& editorPath,
                              const std::string& module, std::optional<std::int32_t> line) {
  const platform::Result<std::string> parameters =
      EditorParameters(EditorAt(editorPath), module, line);
  if (!parameters) return parameters.error();
  const platform::Status started =
      platform::ShellOpen(owner, "Open", editorPath, *parameters, platform::kShowNormal);
  if (!started) return started.error().As(kCannotStartEditor);
  return platform::Ok{};
}

}  // namespace editor
